#pragma once

#include "core/app_user_session.h"
#include "foundation/outcome.h"
#include "identity/identity_service.h"

#include <QWidget>
#include <functional>
#include <vector>

class AccountingService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class KitFlowLayout;

// The staff sign-in form: user name (or e-mail) and password, quick-pick
// tiles of the store's staff accounts, the remember switch and the owner's
// forgotten-password link. It signs in through IdentityService::loginWithCloudAccount and
// hands the session to its host; it never closes itself. Wrong passwords
// are slowed down by UnlockAttemptThrottle::signIn().
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    using LoginSuccess = std::function<void(const QString& username, const AppUserSession& session)>;
    using RememberChanged = std::function<void(bool)>;

    struct QuickPick {
        QString username;
        QString email;
        QString displayName;
        QString jobTitle;
        QString role;
        QString avatarPath;
    };

    LoginScreen(AccountingService& service, bool rememberLoginUsername, const QString& lastRememberedUsername,
                RememberChanged onRememberChanged, LoginSuccess onLoginSuccess, bool isLaunchGate,
                QWidget* parent = nullptr);

    QLineEdit* usernameField() const { return _username; }
    QLineEdit* passwordField() const { return _password; }
    QPushButton* submitButton() const { return _submitButton; }
    QPushButton* forgotLink() const { return _forgot; }
    QCheckBox* rememberSwitch() const { return _remember; }
    QString errorText() const { return _errorText; }
    bool busy() const { return _busy; }
    const std::vector<QuickPick>& quickPicks() const { return _quickPicks; }
    QList<QWidget*> tiles() const;
    bool showOwnerForgotPassword() const;
    bool ownerResetFlag() const { return _ownerResetFlag; }

    // Reads the staff accounts for the tiles (run once after opening).
    void loadQuickPicks();
    void pickStaff(const QuickPick& pick);
    void submit();
    void refreshOwnerForgotVisibility();
    // Names the first owner password while the owner account still accepts it.
    void refreshInitialOwnerHint();
    void forgotOwnerPassword();

    // The user message of a reset result code.
    static QString resetCodeMessage(const QString& code);
    static QString stripBlanks(const QString& text);

Q_SIGNALS:
    void floatingMessage(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    // The username field's hint: the label with its explanation where the
    // field is wide enough, else the label alone (the explanation stays in
    // the tooltip).
    void fitUsernameHint();
    void retranslate();
    void redraw();
    void rebuildTiles();
    void setError(const QString& text);
    void setBusy(bool busy);
    void runLogin(const QString& username, const QString& password);
    void finishLogin(const QString& username, const Outcome<std::optional<AppUserSession>>& answer);
    // After the first-password step (false: closed without a new one).
    void finishFirstPassword(const QString& username, const AppUserSession& session, bool offline, bool mayGoOn);
    void runReset(const QString& identifier);
    void showResetOutcome(const QString& code);
    bool ownerPickMatches(const QString& lowerText) const;

    AccountingService& _service;
    RememberChanged _onRememberChanged;
    LoginSuccess _onLoginSuccess;
    bool _isLaunchGate;
    bool _busy = false;
    bool _passwordHidden = true;
    bool _ownerResetFlag = false;
    QString _errorText;
    std::vector<QuickPick> _quickPicks;

    QLabel* _heroIcon = nullptr;
    QLabel* _heroTitle = nullptr;
    QLabel* _heroBody = nullptr;
    QLabel* _quickCaption = nullptr;
    QWidget* _tilesBox = nullptr;
    KitFlowLayout* _tilesLayout = nullptr;
    QLineEdit* _username = nullptr;
    QLineEdit* _password = nullptr;
    QToolButton* _eye = nullptr;
    QPushButton* _forgot = nullptr;
    QLabel* _error = nullptr;
    QLabel* _initialHint = nullptr;
    QCheckBox* _remember = nullptr;
    QPushButton* _submitButton = nullptr;
};
