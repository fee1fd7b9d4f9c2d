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
    // Refused in a snack bar over the parent without the financial-reports
    // right (a guest may look).
    static void open(AccountingService& service, QWidget* parent);

    CapitalSnapshotPage* page() const { return _page; }

private:
    CapitalSnapshotPage* _page = nullptr;
};
