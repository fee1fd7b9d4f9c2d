#pragma once

#include "identity/ui/login_screen.h"

#include <QDialog>

// The sign-in form in a dialog, opened from the identity sheet, the staff
// account sheet and the role sheet's e-mail sign-in. A click outside or
// Escape closes it with false; it closes with true right after the host's
// sign-in callback has returned.
class StaffLoginDialog : public QDialog {
    Q_OBJECT
public:
    StaffLoginDialog(AccountingService& service, const QString& lastRememberedUsername,
                     LoginScreen::LoginSuccess onLoginSuccess, LoginScreen::RememberChanged onRememberChanged,
                     bool rememberLoginUsername, QWidget* parent);

    LoginScreen* form() const { return _form; }
    // 460 wide in a window at least 520 wide, else the window width less 28.
    static int dialogWidth(int windowWidth);

private:
    LoginScreen* _form = nullptr;
};

// Opens the dialog window-modal; `closed` receives true after a sign-in.
StaffLoginDialog* showStaffLoginDialog(AccountingService& service, QWidget* context,
                                       const QString& lastRememberedUsername, LoginScreen::LoginSuccess onLoginSuccess,
                                       LoginScreen::RememberChanged onRememberChanged, bool rememberLoginUsername,
                                       std::function<void(bool)> closed = {});
