#pragma once

#include <QDialog>

#include <functional>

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

    // Opens the dialog over the parent's window when the sign-in just made
    // needs it, and returns at once. `done` gets true when the signed-in
    // user may go on (no new password was needed, or one was saved; at once
    // when none was needed) and false when the dialog was closed without
    // one: the session is then back to guest mode. A dialog dropped with its
    // parent calls nothing but still leaves the session in guest mode.
    static void ensureChosen(AccountingService& service, QWidget* parent, std::function<void(bool mayGoOn)> done);

private:
    void save();

    AccountingService& _service;
    QLineEdit* _password = nullptr;
    QLineEdit* _confirmation = nullptr;
    QLabel* _error = nullptr;
};
