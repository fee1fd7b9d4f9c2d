#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

// Asks before the working branch's invoices, expenses, cash movements and
// stock movements are cleared: "Cancel" or the filled "Yes, clear".
class ClearOperationalDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClearOperationalDataDialog(QWidget* parent);
    QPushButton* yesButton() const { return _yes; }
    QPushButton* cancelButton() const { return _cancel; }

    // Asks over the parent's window and returns at once; `yes` runs once
    // the user chose to clear.
    static void confirm(QWidget* parent, std::function<void()> yes);

private:
    QPushButton* _yes = nullptr;
    QPushButton* _cancel = nullptr;
};
