#pragma once

#include "shell/ui/shell_overlay.h"

#include <functional>

class AccountingService;
class QLabel;
class QLineEdit;
class QPushButton;

// The idle lock drawn over the home screen: the signed-in user's password,
// or the shared program unlock password when that is active, opens it.
// Wrong passwords are slowed down (UnlockAttemptThrottle::idleLock()).
class IdleLockBarrier : public ShellOverlay {
    Q_OBJECT
public:
    IdleLockBarrier(AccountingService& service, std::function<void()> onUnlocked, std::function<void()> onQuit,
                    QWidget* parent);

    QLineEdit* passwordField() const { return _password; }
    QPushButton* unlockButton() const { return _unlock; }
    QPushButton* quitButton() const { return _quit; }
    QString errorText() const { return _errorText; }
    QString bodyText() const;
    bool busy() const { return _busy; }
    // Checks the entered password (after the current event).
    void tryUnlock();
    // How many password checks ran (tests).
    int checksRun() const { return _checks; }

private:
    void retranslate();
    void redraw();
    void runCheck(const QString& password);

    AccountingService& _service;
    std::function<void()> _onUnlocked;
    std::function<void()> _onQuit;
    bool _busy = false;
    QString _errorText;
    int _checks = 0;
    QLabel* _title = nullptr;
    QLabel* _body = nullptr;
    QLineEdit* _password = nullptr;
    QLabel* _error = nullptr;
    QPushButton* _quit = nullptr;
    QPushButton* _unlock = nullptr;
};
