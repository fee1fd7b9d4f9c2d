#pragma once

#include "core/app_user_session.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class AccountingService;
class HomeView;
class IdleLockBarrier;
class QTimer;
class QWidget;
class StaffLoginGateBarrier;
struct SessionIdentityPick;

// Who works at the home screen: the staff login barrier and the remembered
// user name, the identity the app bar shows after each change, the identity
// sheet with its quick role sign-in, the full sign-in form, the staff
// member's own account and the cloud-account page, signing out to the guest
// session, and the idle lock with its watcher. It drives the home screen
// through its HomeView (the barriers cover it) and lives as long as it.
class HomeSessionController : public QObject {
    Q_OBJECT
public:
    HomeSessionController(AccountingService& service, HomeView& view);
    ~HomeSessionController() override;

    bool sessionReady() const { return _sessionReady; }
    bool loginBarrierShown() const { return _loginBarrierShown; }
    bool idleLockShown() const { return _idleLockShown; }
    bool idleWatcherRunning() const;
    QString sessionUserName() const { return _sessionUserName; }
    void setSessionUserName(const QString& name) { _sessionUserName = name; }
    // The identity the app bar shows: a name and a role ("guest", "owner",
    // a staff role), with the staff member's picture when there is one.
    QString appBarName() const { return _appBarName; }
    QString appBarRole() const { return _appBarRole; }
    const std::optional<QString>& appBarAvatarPath() const { return _appBarAvatarPath; }
    // Shows the cloud account's owner before the first identity refresh.
    void showCloudOwner(const QString& name);
    // The guest's name in the language of the moment, once the language
    // turns while nobody is signed in.
    void relabelGuest();
    StaffLoginGateBarrier* loginBarrier() const;
    IdleLockBarrier* idleLockBarrier() const;

    // ---- barriers ----
    void showLoginBarrier(bool show);
    void showIdleLock(bool show);
    // With the program password set the program starts behind the idle
    // lock's barrier, whoever was signed in when it was closed: a restart
    // is no way past the lock. The staff sign-in barrier, when the store
    // asks for it at start, takes its place.
    void lockAtStartWhenProtected();

    // ---- sign-in and session switching ----
    void syncStaffLoginGateFromPrefs();
    void completeLoginAfterSuccess(const QString& username, const AppUserSession& session);
    void refreshAppBarLoginDisplay();
    void openSessionIdentitySheet();
    void runIdentityPick(const SessionIdentityPick& pick, bool staffSignedIn, bool hasCloudAccount);
    void openRoleQuickLogin(const QString& role);
    void openStaffLoginFormFullscreen();
    void openStaffMyAccountDialog();
    // The cloud-account page: the signed-in account, or its sign-in panel.
    void openMyAccountPage();
    void confirmStaffLogout(QWidget* context, std::function<void(bool)> answered);
    void returnToGuestSession(bool logoutSubscriber = false);
    void finalizeGuestSessionAfterLogout();
    void onRememberLoginChanged(bool remember);

    // ---- idle lock ----
    void startIdleWatcher();
    void stopIdleWatcher();
    // One tick of the idle watcher.
    void idleTick();

private:
    void saveRememberedLogin();

    AccountingService& _service;
    HomeView& _view;

    bool _sessionReady = true;
    bool _loginBarrierShown = false;
    bool _idleLockShown = false;
    QString _sessionUserName = QStringLiteral("-");
    QString _appBarName = QStringLiteral("-");
    QString _appBarRole = QStringLiteral("guest");
    std::optional<QString> _appBarAvatarPath;
    QTimer* _idleWatcher = nullptr;
    QPointer<StaffLoginGateBarrier> _loginBarrier;
    QPointer<IdleLockBarrier> _idleLockBarrier;
};
