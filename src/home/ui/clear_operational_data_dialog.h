#pragma once

#include <QDialog>

class QPushButton;

// Asks before the working branch's invoices, expenses, cash movements and
// stock movements are cleared: "Cancel" or the filled "Yes, clear".
class ClearOperationalDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClearOperationalDataDialog(QWidget* parent);
    QPushButton* yesButton() const { return _yes; }
    QPushButton* cancelButton() const { return _cancel; }

    // True when the user chose to clear.
    static bool confirm(QWidget* parent);

private:
    QPushButton* _yes = nullptr;
    QPushButton* _cancel = nullptr;
};
