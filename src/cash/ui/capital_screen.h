#pragma once

#include <QDialog>

class AccountingService;
class CapitalSnapshotPage;

// The capital snapshot in a window of its own: the page with the working
// capital, its cash and stock split, the recorded totals, the operating net
// and the zakat estimate, opened from the cash screen.
class CapitalScreen : public QDialog {
    Q_OBJECT
public:
    CapitalScreen(AccountingService& service, QWidget* parent);
    // Opens over the parent's window and returns at once; the window deletes
    // itself once closed. Refused in a snack bar over the parent (and null)
    // without the financial-reports right (a guest may look).
    static CapitalScreen* open(AccountingService& service, QWidget* parent);

    CapitalSnapshotPage* page() const { return _page; }

private:
    CapitalSnapshotPage* _page = nullptr;
};
