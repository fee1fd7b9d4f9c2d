// Sign-in and session switching on the home screen: the staff login barrier
// and the remembered user name, the app bar's identity after each change,
// the identity sheet with its quick role sign-in, the full sign-in form, the
// staff member's own account, signing out to the guest session; and the
// idle lock with its watcher.
#include "home/ui/home_session_controller.h"

#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/subscriber_account_screen.h"
#include "home/ui/home_bootstrap.h"
#include "home/ui/home_exit_flow.h"
#include "home/ui/home_bootstrap.h"
#include "home/ui/home_exit_flow.h"
#include "home/ui/home_screen_options.h"
#include "home/ui/home_view.h"

#include "cloud/cloud_account_link.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/swallowed_failure.h"
#include "home/home_cloud_account_name.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/staff_logout_confirm_dialog.h"
#include "identity/identity_service.h"
#include "identity/ui/my_account_screen.h"
#include "identity/ui/role_quick_login_sheet.h"
#include "identity/ui/session_identity_sheet.h"
#include "identity/ui/staff_login_dialog.h"
#include "l10n/app_localizations.h"
#include "shell/ui/idle_lock_barrier.h"
#include "shell/ui/staff_login_gate_barrier.h"
#include "storage/user_error_text.h"

#include <QDebug>
#include <QDialog>
#include <QTimer>

// Moves the home screen between guest, staff and locked states and keeps the app bar's name, role
// and avatar in step. Sign-ins from the barrier, the quick sheet and the full form meet in
// completeLoginAfterSuccess; sign-outs meet in returnToGuestSession. The session itself lives in
// the service's context, while preferences, dashboard, overlays and messages are reached through
// the HomeView. A single timer drives idleTick, which raises the lock for staff sessions only.
// Both the service and the view are held by reference and must outlive the controller.
HomeSessionController::HomeSessionController(AccountingService& service, HomeView& view)
    : _service(service), _view(view) {
    _idleWatcher = new QTimer(this);
    _idleWatcher->setInterval(_view.options().timings.idleTickMs);
    connect(_idleWatcher, &QTimer::timeout, this, &HomeSessionController::idleTick);
}

HomeSessionController::~HomeSessionController() {
    // The timer is a child object and is deleted only after this destructor body, so it is stopped
    // here to keep ticks away from a controller being taken apart.
    _idleWatcher->stop();
}

StaffLoginGateBarrier* HomeSessionController::loginBarrier() const {
    // Null while no barrier widget exists, which can be so even with _loginBarrierShown set,
    // namely during loading.
    return _loginBarrier.data();
}
IdleLockBarrier* HomeSessionController::idleLockBarrier() const {
    return _idleLockBarrier.data();
}

bool HomeSessionController::idleWatcherRunning() const {
    return _idleWatcher->isActive();
}

void HomeSessionController::showCloudOwner(const QString& name) {
    // Sets the bar directly without asking the identity service and rebuilds it each time; the
    // avatar path stays as it was.
    _appBarName = name;
    _appBarRole = QStringLiteral("owner");
    _view.rebuildIdentityBar();
}

void HomeSessionController::relabelGuest() {
    // Fetches the guest label anew, for instance after a change of language, but only when the bar
    // really shows a guest: role guest, no cloud account signed in and no staff session. It
    // changes the stored name only and leaves the rebuild to the caller.
    if (_appBarRole == QLatin1String("guest") && !_service.identity().cloudAccountSignedIn() &&
        (_service.context().isGuestSession() || !_service.context().session())) {
        // A "-" is the placeholder for a missing name and is kept.
        if (_appBarName != QLatin1String("-")) {
            _appBarName = AppLocalizations::sessionIdentityGuestLabel();
        }
    }
}

// ------------------------------------------------------------- barriers --

void HomeSessionController::showLoginBarrier(bool show) {
    // Recorded even when loading prevents the widget, since lockAtStartWhenProtected relies on the
    // flag. The barrier itself then needs another call once loading is over.
    _loginBarrierShown = show;
    if (!show || _view.bootstrap().loading()) {
        if (_loginBarrier) {
            _loginBarrier->hide();
            // Deferred because the barrier's success callback leads back here through
            // completeLoginAfterSuccess; deleting at once would destroy the barrier in the middle
            // of its own call.
            _loginBarrier->deleteLater();
            _loginBarrier = nullptr;
        }
        return;
    }
    if (!_loginBarrier) {
        // The remembered name and switch are handed over at construction only. Dropping the
        // pointer on hide makes the next show build a barrier with the current preferences.
        _loginBarrier = new StaffLoginGateBarrier(
            _service, _view.preferences().rememberLoginUsername, _view.preferences().lastRememberedUsername,
            [this](bool remember) { onRememberLoginChanged(remember); },
            [this](const QString& username, const AppUserSession& session) {
                completeLoginAfterSuccess(username, session);
            },
            &_view.host());
        _loginBarrier->show();
    }
    // Also reached when the barrier already exists, so a repeated show puts the overlays back in
    // order.
    _view.stackOverlays();
}

void HomeSessionController::showIdleLock(bool show) {
    // Set also during loading, when no widget is built. From then on idleTick returns early, so
    // the barrier has to come from a further call with true after loading.
    _idleLockShown = show;
    if (!show || _view.bootstrap().loading()) {
        if (_idleLockBarrier) {
            _idleLockBarrier->hide();
            _idleLockBarrier->deleteLater();
            _idleLockBarrier = nullptr;
        }
        return;
    }
    if (!_idleLockBarrier) {
        _idleLockBarrier = new IdleLockBarrier(
            _service,
            [this]() {
                // Lifting the lock takes three steps: the context's flag, a fresh activity time,
                // then the widget. Without the fresh time the next idle tick would find the limit
                // still exceeded and lock again.
                _service.context().setIdleLocked(false);
                _service.context().bumpActivity();
                showIdleLock(false);
                // A start behind the lock opens its start-up screen now.
                QTimer::singleShot(0, this, [this]() { _view.bootstrap().tryStartupScreenAfterLogin(); });
            },
            [this]() { _view.exitFlow().promptCloseApplication(); }, &_view.host());
        _idleLockBarrier->show();
    }
    _view.stackOverlays();
}

void HomeSessionController::lockAtStartWhenProtected() {
    // The login barrier has precedence: if it is wanted, the program lock is not added on top. The
    // flag must therefore be settled, by syncStaffLoginGateFromPrefs, before this is called.
    if (!_service.context().programUnlockActive() || _loginBarrierShown) {
        return;
    }
    _service.context().setIdleLocked(true);
    showIdleLock(true);
}

// --------------------------------------------------- sign-in and session --

void HomeSessionController::syncStaffLoginGateFromPrefs() {
    // No session and a guest session are treated alike. Required sign-in plus guest raises the
    // barrier; required sign-in plus staff, or no requirement, removes it.
    const bool guestOrNone = !_service.context().session() || _service.context().isGuestSession();
    showLoginBarrier(_service.context().security().requireStaffLoginOnLaunch() && guestOrNone);
}

void HomeSessionController::onRememberLoginChanged(bool remember) {
    // Written to the shared preferences first, as saveRememberedLogin reads them from there.
    _view.preferences().rememberLoginUsername = remember;
    saveRememberedLogin();
}

void HomeSessionController::saveRememberedLogin() {
    try {
        // A failed save is shown to the user but not rolled back: the preferences in memory keep
        // the new values.
        ShellStoreSettings::saveRememberedLogin(_service.context().storeSettings(),
                                                _view.preferences().rememberLoginUsername,
                                                _view.preferences().lastRememberedUsername);
    } catch (const std::exception& e) {
        _view.showError(UserErrorText::of(e));
    }
}

void HomeSessionController::completeLoginAfterSuccess(const QString& username,
                                                      const AppUserSession& session) {
    // Must be true before the watcher started below can have any effect, because idleTick returns
    // at once while it is false.
    _sessionReady = true;
    _view.announceStaffSignedIn();
    _service.context().setIdleLocked(false);
    // Both barriers go, whichever path the sign-in took; hiding one that is not up does nothing.
    showIdleLock(false);
    showLoginBarrier(false);
    // The name is replaced only while remembering is on. Otherwise the one remembered earlier
    // stays.
    if (_view.preferences().rememberLoginUsername) {
        _view.preferences().lastRememberedUsername = username;
        saveRememberedLogin();
    }
    // Has to precede the refresh, which uses it when the service has no display name to give.
    _sessionUserName = session.username;
    refreshAppBarLoginDisplay();
    startIdleWatcher();
    _view.loadDashboard();
    // Left to the event loop so that the sign-in callback and its dialog code can return first.
    // The call is dropped if the controller is destroyed before then.
    QTimer::singleShot(0, this, [this]() {
        _view.bootstrap().tryStartupScreenAfterLogin();
        if (_view.preferences().secureProgramReminder) {
            _view.showSuccess(AppLocalizations::securityReminderSnack());
        }
    });
}

void HomeSessionController::refreshAppBarLoginDisplay() {
    QString name;
    QString role;
    std::optional<QString> avatar;
    if (_service.context().isGuestSession()) {
        name = AppLocalizations::sessionIdentityGuestLabel();
        role = QStringLiteral("guest");
        // A linked cloud account turns the guest display into the owner's, with the guest label as
        // fallback when the account yields no name.
        if (_service.identity().cloudAccountLink().session()) {
            role = QStringLiteral("owner");
            name = HomeCloudAccountName::displayName(_service.identity().cloudAccountLink().session())
                       .value_or(AppLocalizations::sessionIdentityGuestLabel());
        }
        // Without a change the bar is not rebuilt. A leftover staff avatar counts as a change,
        // since a guest is shown without one.
        if (name == _appBarName && role == _appBarRole && !_appBarAvatarPath) {
            return;
        }
    } else {
        try {
            // A failed lookup is treated as an empty name, which then falls back to
            // _sessionUserName; the avatar has its own try block and is still read.
            name = _service.identity().displayNameForCurrentStaffSession().trimmed();
        } catch (const std::exception&) {
            name.clear();
        }
        try {
            avatar = _service.identity().currentUserAvatarPath();
        } catch (const std::exception&) {
            avatar.reset();
        }
        if (name.isEmpty()) {
            name = _sessionUserName;
        }
        role = _service.identity().appBarDisplayRole();
        if (name == _appBarName && role == _appBarRole && avatar == _appBarAvatarPath) {
            return;
        }
    }
    _appBarName = name;
    _appBarRole = role;
    _appBarAvatarPath = avatar;
    _view.rebuildIdentityBar();
}

void HomeSessionController::openSessionIdentitySheet() {
    const bool staffSignedIn = _service.context().session() && !_service.context().isGuestSession();
    SessionIdentitySheetInput input;
    input.avatarPath = _appBarAvatarPath.value_or(QString());
    input.displayName = _appBarName;
    input.isStaffSession = staffSignedIn;
    input.hasCloudAccount = _service.identity().cloudAccountLink().session().has_value();
    input.role = _appBarRole;
    if (staffSignedIn) {
        input.username = _service.context().session()->username;
        try {
            input.jobTitle = _service.identity().currentStaffJobTitle().value_or(QString());
        } catch (const std::exception& e) {
            // The job title is optional for the sheet, so failing to read it is logged and the
            // sheet opens all the same.
            SwallowedFailure::log("the staff member's job title (shown without it)", e);
        }
    }
    QPointer<HomeSessionController> self(this);
    // Copied out of input, together with staffSignedIn, because the pick arrives after this method
    // has returned and input is gone. The pick is thus handled by the state the sheet was opened
    // with.
    const bool hasCloudAccount = input.hasCloudAccount;
    QDialog* sheet = showSessionIdentitySheet(
        &_view.host(), input, [self, staffSignedIn, hasCloudAccount](const SessionIdentityPick& pick) {
            if (self) {
                self->runIdentityPick(pick, staffSignedIn, hasCloudAccount);
            }
        });
    // After what the pick led to, and after a plain close too.
    connect(sheet, &QDialog::finished, this, [this] { refreshAppBarLoginDisplay(); });
}

void HomeSessionController::runIdentityPick(const SessionIdentityPick& pick, bool staffSignedIn, bool hasCloudAccount) {
    QPointer<HomeSessionController> self(this);
    // A role takes precedence over an action; a pick with neither does nothing.
    if (pick.role) {
        openRoleQuickLogin(*pick.role);
    } else if (pick.action) {
        switch (*pick.action) {
        case SessionIdentitySheetAction::switchAccount:
            openStaffLoginFormFullscreen();
            break;
        case SessionIdentitySheetAction::openMyAccount:
            // Staff see their own staff account, guests the cloud account page.
            if (staffSignedIn) {
                openStaffMyAccountDialog();
            } else {
                openMyAccountPage();
            }
            break;
        case SessionIdentitySheetAction::signOut: {
            // Only a guest's sign-out ends the cloud sign-in. With hasCloudAccount true, a guest
            // gives true and a staff member false, so staff leave without disconnecting the cloud
            // account.
            const bool logoutCloud = !staffSignedIn && hasCloudAccount;
            confirmStaffLogout(&_view.host(), [self, logoutCloud](bool confirmed) {
                if (self && confirmed) {
                    self->returnToGuestSession(logoutCloud);
                }
            });
            break;
        }
        }
    }
}

void HomeSessionController::openRoleQuickLogin(const QString& role) {
    // Every callback below may run long after this method, so each checks the guarded pointer
    // before touching the controller.
    QPointer<HomeSessionController> self(this);
    showRoleQuickLoginSheet(
        _service, &_view.host(), _appBarName,
        [self](const QString& u, const AppUserSession& s) {
            if (self) {
                self->completeLoginAfterSuccess(u, s);
            }
        },
        [self]() {
            if (self) {
                self->openStaffLoginFormFullscreen();
            }
        },
        [self]() {
            if (!self) {
                return;
            }
            // Signing out from the quick sheet uses the default of returnToGuestSession, while the
            // identity sheet passes its own choice about the cloud account.
            self->confirmStaffLogout(&self->_view.host(), [self](bool confirmed) {
                if (self && confirmed) {
                    self->returnToGuestSession();
                }
            });
        },
        role,
        [self](bool changed) {
            if (self && changed) {
                self->refreshAppBarLoginDisplay();
            }
        });
}

void HomeSessionController::openStaffLoginFormFullscreen() {
    QPointer<HomeSessionController> self(this);
    showStaffLoginDialog(
        _service, &_view.host(), _view.preferences().lastRememberedUsername,
        [self](const QString& u, const AppUserSession& s) {
            if (self) {
                self->completeLoginAfterSuccess(u, s);
            }
        },
        [self](bool remember) {
            if (self) {
                self->onRememberLoginChanged(remember);
            }
        },
        _view.preferences().rememberLoginUsername,
        [self](bool) {
            if (self) {
                self->_view.host().update();
            }
        });
}

void HomeSessionController::openStaffMyAccountDialog() {
    // Checked again here because the session may have ended since the identity sheet was opened;
    // the sign-in form then takes the place of the account.
    if (!_service.context().session() || _service.context().isGuestSession()) {
        openStaffLoginFormFullscreen();
        return;
    }
    QPointer<HomeSessionController> self(this);
    showMyAccountDialog(
        _service, &_view.host(),
        [self](QDialog* dialog) {
            if (!self) {
                return;
            }
            QPointer<QDialog> guard(dialog);
            // The confirmation is asked over the account dialog rather than the host, so it
            // belongs to the window the user is in.
            self->confirmStaffLogout(dialog, [self, guard](bool confirmed) {
                if (!confirmed || !self) {
                    return;
                }
                // The account dialog may have closed while the question was open. If it is still
                // there, it closes before the session it describes is cleared.
                if (guard) {
                    guard->reject();
                }
                self->returnToGuestSession();
            });
        },
        [self]() {
            if (self) {
                self->openStaffLoginFormFullscreen();
            }
        },
        [self]() {
            if (self) {
                self->refreshAppBarLoginDisplay();
            }
        });
}

void HomeSessionController::confirmStaffLogout(QWidget* context, std::function<void(bool)> answered) {
    StaffLogoutConfirmDialog::ask(context ? context : &_view.host(), std::move(answered));
}

void HomeSessionController::returnToGuestSession(bool logoutSubscriber) {
    _service.context().setIdleLocked(false);
    // No tick may act on a session that is being taken down; finalizeGuestSessionAfterLogout
    // decides at the end whether to start again.
    stopIdleWatcher();
    if (logoutSubscriber) {
        // Without a cloud-account runtime there is no manager, and the step is skipped.
        if (SubscriberSessionManager* manager = SubscriberSessionManager::instance()) {
            manager->logout();
        }
    }
    // Cleared before guest mode is entered: if enterGuestMode throws, no session is left and the
    // staff member is still signed out.
    _service.context().clearSession();
    _view.resetDashboardForGuest();
    try {
        _service.identity().enterGuestMode();
    } catch (const std::exception& e) {
        qWarning().noquote() << "HomeScreen enterGuestMode after logout: " + QString::fromUtf8(e.what());
    }
    // Read back from the context instead of assumed, so a failed guest mode gives false here and
    // "-" as the user name below.
    _sessionReady = _service.context().session().has_value();
    showIdleLock(false);
    _sessionUserName =
        _service.context().session() ? _service.context().session()->username : QStringLiteral("-");
    // Shows the guest at once; the refresh in finalizeGuestSessionAfterLogout puts the owner back
    // if a cloud account is still linked.
    _appBarName = AppLocalizations::sessionIdentityGuestLabel();
    _appBarRole = QStringLiteral("guest");
    _appBarAvatarPath.reset();
    _view.rebuildIdentityBar();
    // Must follow the session change, as it looks at the current session to decide whether the
    // login barrier returns.
    syncStaffLoginGateFromPrefs();
    finalizeGuestSessionAfterLogout();
}

void HomeSessionController::finalizeGuestSessionAfterLogout() {
    try {
        _service.identity().ensureLocalOwnerForSubscription();
    } catch (const std::exception& e) {
        // The guest session still works; the user hears why the owner account
        // of the subscription is missing.
        SwallowedFailure::log("the local owner of the subscription after sign-out", e);
        _view.showNotice(UserErrorText::of(e));
    }
    refreshAppBarLoginDisplay();
    _view.loadDashboard();
    // For a guest or a missing session this only leaves the timer stopped; the watcher starts
    // again with the next staff sign-in.
    startIdleWatcher();
}

void HomeSessionController::openMyAccountPage() {
    SubscriberSessionManager* manager = SubscriberSessionManager::instance();
    if (!manager) {
        // No cloud-account runtime in this process: the staff sign-in is the
        // way in.
        openStaffLoginFormFullscreen();
        return;
    }
    QPointer<HomeSessionController> self(this);
    // Over the home, answering while it is open; the app bar shows who is
    // signed in once it has closed.
    auto* page = new SubscriberAccountScreen(
        *manager, &_service,
        [self]() {
            if (self) {
                // Passes false, so returnToGuestSession ends the local session without calling the
                // manager's logout itself.
                self->returnToGuestSession(false);
            }
        },
        &_view.host());
    // The host is the page's parent and would otherwise keep each closed page until the host
    // itself is destroyed.
    page->setAttribute(Qt::WA_DeleteOnClose);
    connect(page, &QDialog::finished, this, [this] { refreshAppBarLoginDisplay(); });
    // Returns at once, so the finished handler is connected beforehand.
    page->open();
}

// ------------------------------------------------------------ idle lock --

void HomeSessionController::startIdleWatcher() {
    // Stops first so that each return below leaves the watcher off, whatever ran before.
    stopIdleWatcher();
    if (!_service.context().session() || _service.context().isGuestSession()) {
        return;
    }
    if (_service.context().security().idleLockEnabled()) {
        // Starts the idle time afresh; otherwise activity last noted before the sign-in could lock
        // the new session on its first tick.
        _service.context().bumpActivity();
        _idleWatcher->start(_view.options().timings.idleTickMs);
    }
}

void HomeSessionController::stopIdleWatcher() {
    _idleWatcher->stop();
}

void HomeSessionController::idleTick() {
    // Skips ticks before a session is ready and while a lock is already wanted, even if its widget
    // is not built yet.
    if (!_sessionReady || _idleLockShown) {
        return;
    }
    if (!_service.context().session() || _service.context().isGuestSession()) {
        return; // a guest is never locked
    }
    // The setting is read on each tick, so switching the idle lock off takes effect without
    // restarting the timer.
    if (!_service.context().security().idleLockEnabled()) {
        return;
    }
    if (_service.context().isIdleExceeded(_service.context().idleLockDuration())) {
        // The context is told first, then the barrier is raised; the unlock callback in
        // showIdleLock undoes both.
        _service.context().setIdleLocked(true);
        showIdleLock(true);
    }
}
