#pragma once

#include "core/app_user_session.h"

#include "identity/user_row.h"
#include <QDialog>
#include <QPointer>
#include <functional>
#include <vector>

class AccountingService;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Quick sign-in for one role: lists the role's active accounts on this
// device, the user picks one and types its password. When the program
// already presents itself in that role, it first shows who is signed in,
// with "Sign in with another account" and, for a staff sign-in, "Sign out".
// Closes with true after a sign-in or the sign-out action, else false.
class RoleQuickLoginSheet : public QDialog {
    Q_OBJECT
public:
    using LoginSuccess = std::function<void(const QString& username, const AppUserSession& session)>;
    using Action = std::function<void()>;

    enum class View { Loading, NoAccounts, SignIn, ActiveSession };

    RoleQuickLoginSheet(AccountingService& service, const QString& activeDisplayName, LoginSuccess onLoginSuccess,
                        Action onOpenStaffLoginDialog, Action onSignOut, const QString& role, QWidget* parent);

    View view() const;
    QString role() const { return _role; }
    QString selectedUsername() const { return _selected; }
    QString errorText() const { return _errorText; }
    bool busy() const { return _busy; }
    bool showLoginForm() const { return _showLoginForm; }
    QLineEdit* passwordField() const { return _password; }
    QPushButton* button(const QString& objectName) const;
    QList<QWidget*> userCards() const;
    QString activeName() const { return _activeName; }

    void loadUsers();
    void selectUser(const QString& username);
    void submit();
    void setShowLoginForm(bool show);
    void signOut();
    static QString displayNameFor(const UserRow& row, const QString& role);
    // The sheet's width in a window of the given width.
    static int sheetWidth(int windowWidth);
    // Stands the sheet on the bottom edge of the host's window, centred, 12
    // pixels above it, and keeps it there (and on the screen) whenever it
    // grows or shrinks to what it shows.
    void anchorToBottomOf(QWidget* host);
    // Where the sheet of the given size stands over that window: bottom
    // centre, within the screen's free area.
    static QRect anchoredGeometry(const QRect& window, const QSize& sheet, const QRect& screen);

private:
    // After the first-password step (false: closed without a new one).
    void finishFirstPassword(const QString& user, const AppUserSession& session, bool offline, bool mayGoOn);
    void placeOnAnchor();
    void fitToContent();
    void redraw();
    void clearBody();
    void addTopBar();
    void addRoleHeader();
    void buildNoAccounts();
    void buildSignIn();
    void buildActiveSession();
    void loadActiveName();
    void focusPassword();

    AccountingService& _service;
    LoginSuccess _onLoginSuccess;
    Action _onOpenStaffLoginDialog;
    Action _onSignOut;
    QString _role;
    QString _passwordText;
    bool _busy = false;
    bool _passwordHidden = true;
    QString _errorText;
    QString _selected;
    std::vector<UserRow> _users;
    bool _loading = true;
    bool _showLoginForm = false;
    // The owner account still opens with the first password: the sign-in
    // view names it, as the full sign-in form does. Read with the users.
    bool _ownerHasFirstPassword = false;
    QString _activeName;
    QString _activeAvatar;

    QVBoxLayout* _body = nullptr;
    QLineEdit* _password = nullptr;
    QPointer<QWidget> _anchor;
};

RoleQuickLoginSheet* showRoleQuickLoginSheet(AccountingService& service, QWidget* context,
                                             const QString& activeDisplayName,
                                             RoleQuickLoginSheet::LoginSuccess onLoginSuccess,
                                             RoleQuickLoginSheet::Action onOpenStaffLoginDialog,
                                             RoleQuickLoginSheet::Action onSignOut, const QString& role,
                                             std::function<void(bool)> closed = {});
