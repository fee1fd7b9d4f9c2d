#pragma once

#include "identity/ui/login_screen.h"
#include "shell/ui/shell_overlay.h"

// The launch gate over the home screen when the store requires staff to
// sign in: the sign-in form in its embedded form on a dimmed layer. Only a
// completed sign-in removes it (the window's close button still works).
class StaffLoginGateBarrier : public ShellOverlay {
    Q_OBJECT
public:
    StaffLoginGateBarrier(AccountingService& service, bool rememberLoginUsername, const QString& lastRememberedUsername,
                          LoginScreen::RememberChanged onRememberChanged, LoginScreen::LoginSuccess onSignedIn,
                          QWidget* parent);
    LoginScreen* form() const { return _form; }

private:
    LoginScreen* _form = nullptr;
};
