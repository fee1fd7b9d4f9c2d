#pragma once

#include <QDialog>

class AccountingService;
class QLabel;
class QLineEdit;
class QPushButton;

// Asked right after a sign-in with the program's first owner password, before
// anything else opens: the owner chooses a new password (typed twice). Closing
// it without one undoes the sign-in.
class FirstPasswordDialog : public QDialog {
    Q_OBJECT
public:
    FirstPasswordDialog(AccountingService& service, QWidget* parent = nullptr);

    // Runs the dialog when the sign-in just made needs it. True when the
    // signed-in user may go on (no new password was needed, or one was
    // saved); false when the dialog was closed without one: the session is
    // then back to guest mode.
    static bool ensureChosen(AccountingService& service, QWidget* parent);

private:
    void save();

    AccountingService& _service;
    QLineEdit* _password = nullptr;
    QLineEdit* _confirmation = nullptr;
    QLabel* _error = nullptr;
};
