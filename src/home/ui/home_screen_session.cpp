// Sign-in and session switching on the home screen: the staff login barrier
// and the remembered user name, the app bar's identity after each change,
// the identity sheet with its quick role sign-in, the full sign-in form, the
// staff member's own account, signing out to the guest session; and the
// idle lock with its watcher.
#include "home/ui/home_screen.h"
#include "cloud/subscriber_session_manager.h"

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

// ------------------------------------------------------------- barriers --

void HomeScreen::showLoginBarrier(bool show) {
    // The wish is recorded before the loading check. A call with true during loading therefore
    // leaves the flag set but builds no widget, and the barrier appears only when this is called
    // again after loading.
    _loginBarrierShown = show;
    if (!show || _loading) {
        if (_loginBarrier) {
            _loginBarrier->hide();
            // The call can come from the barrier's own success callback through
            // _completeLoginAfterSuccess, so deletion waits for the event loop instead of
            // destroying the object whose code is still running.
            _loginBarrier->deleteLater();
            _loginBarrier = nullptr;
        }
        return;
    }
    // A repeated call with true keeps the barrier that is up, with whatever the user has typed,
    // and only restacks the overlays.
    if (!_loginBarrier) {
        _loginBarrier = new StaffLoginGateBarrier(
            _service, _uiPrefs.rememberLoginUsername, _uiPrefs.lastRememberedUsername,
            [this](bool remember) { _onRememberLoginChanged(remember); },
            [this](const QString& username, const AppUserSession& session) { _completeLoginAfterSuccess(username, session); },
            this);
        _loginBarrier->show();
    }
    stackOverlays();
}

void HomeScreen::showIdleLock(bool show) {
    // _idleTick reads this flag, not the widget pointer, to tell whether the screen is already
    // locked.
    _idleLockShown = show;
    if (!show || _loading) {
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
                // Activity is bumped before the barrier goes away: the watcher keeps running
                // behind the lock, and its next tick would otherwise still measure the old idle
                // time and lock again.
                _service.context().setIdleLocked(false);
                _service.context().bumpActivity();
                showIdleLock(false);
            },
            [this]() { _promptCloseApplication(); }, this);
        _idleLockBarrier->show();
    }
    stackOverlays();
}

// --------------------------------------------------- sign-in and session --

void HomeScreen::_syncStaffLoginGateFromPrefs() {
    // A missing session counts like a guest one. With the login requirement on, both raise the
    // barrier; a staff session takes it down, as does switching the requirement off.
    const bool guestOrNone = !_service.context().session() || _service.context().isGuestSession();
    showLoginBarrier(_service.context().security().requireStaffLoginOnLaunch() && guestOrNone);
}

void HomeScreen::_onRememberLoginChanged(bool remember) {
    // The preference must change first, because saveRememberedLogin takes its values from
    // _uiPrefs.
    _uiPrefs.rememberLoginUsername = remember;
    saveRememberedLogin();
}

void HomeScreen::saveRememberedLogin() {
    try {
        // Saves the switch and the name together. If that throws, the user sees the error and
        // _uiPrefs keeps the new values for this run.
        ShellStoreSettings::saveRememberedLogin(_uiPrefs.rememberLoginUsername, _uiPrefs.lastRememberedUsername);
    } catch (const std::exception& e) {
        _showError(UserErrorText::of(e));
    }
}

void HomeScreen::_completeLoginAfterSuccess(const QString& username, const AppUserSession& session) {
    // The common end of every sign-in path here: barrier, quick role sheet and full form.
    // _idleTick does nothing until _sessionReady is true, so it is set before the watcher starts.
    _sessionReady = true;
    if (_adminMenu) {
        _adminMenu->onStaffSignedIn();
    }
    _service.context().setIdleLocked(false);
    showIdleLock(false);
    showLoginBarrier(false);
    // With remembering off, the name stored earlier is left as it is; it is neither replaced nor
    // cleared here.
    if (_uiPrefs.rememberLoginUsername) {
        _uiPrefs.lastRememberedUsername = username;
        saveRememberedLogin();
    }
    // Set before the refresh, which falls back to this name when the identity service gives an
    // empty one or throws.
    _sessionUserName = session.username;
    _refreshAppBarLoginDisplay();
    _startIdleWatcher();
    _loadDashboard();
    // Runs once control is back in the event loop, after the sign-in callback has returned. With
    // this as context object, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this]() {
        _tryStartupScreenAfterLogin();
        if (_uiPrefs.secureProgramReminder) {
            _showSuccess(AppLocalizations::securityReminderSnack());
        }
    });
}

void HomeScreen::_refreshAppBarLoginDisplay() {
    QString name;
    QString role;
    std::optional<QString> avatar;
    if (_service.context().isGuestSession()) {
        name = AppLocalizations::sessionIdentityGuestLabel();
        role = QStringLiteral("guest");
        // A guest session with a linked cloud account is shown as the owner, under the account's
        // name or, lacking one, the guest label.
        if (_service.identity().cloudAccountLink().session()) {
            role = QStringLiteral("owner");
            name = HomeCloudAccountName::displayName(_service.identity().cloudAccountLink().session())
                       .value_or(AppLocalizations::sessionIdentityGuestLabel());
        }
        // The bar is rebuilt only on a change. A guest has no avatar, so a path left from a staff
        // member also forces a rebuild, even with equal name and role.
        if (name == _appBarName && role == _appBarRole && !_appBarAvatarPath) {
            return;
        }
    } else {
        try {
            // Name and avatar are read in separate try blocks, so failing to read one does not
            // lose the other.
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
        // All three values must match to skip the rebuild: the same name and role with a new
        // avatar path still rebuilds.
        if (name == _appBarName && role == _appBarRole && avatar == _appBarAvatarPath) {
            return;
        }
    }
    _appBarName = name;
    _appBarRole = role;
    _appBarAvatarPath = avatar;
    rebuildIdentityBar();
}

void HomeScreen::_openSessionIdentitySheet() {
    // Taken before the sheet opens and used again for the pick, so the choice is judged by the
    // session the user saw in the sheet.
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
            SwallowedFailure::log("the staff member's job title (shown without it)", e);
        }
    }
    QPointer<HomeScreen> self(this);
    // The pick is the return value, so the code goes on only after the sheet has been answered.
    // The screen may be gone by then, hence the check of self before any member is used.
    const auto pick = showSessionIdentitySheet(this, input);
    if (!self || !pick) {
        return;
    }
    if (pick->role) {
        _openRoleQuickLogin(*pick->role);
    } else if (pick->action) {
        switch (*pick->action) {
        case SessionIdentitySheetAction::switchAccount:
            _openStaffLoginFormFullscreen();
            break;
        case SessionIdentitySheetAction::openMyAccount:
            if (staffSignedIn) {
                _openStaffMyAccountDialog();
            } else {
                _openMyAccountPage();
            }
            break;
        case SessionIdentitySheetAction::signOut: {
            // The cloud account is signed out only from a guest session. Guest with a cloud
            // account gives true; staff with a cloud account gives false, so ending the staff
            // session leaves the cloud sign-in alone.
            const bool logoutCloud = !staffSignedIn && input.hasCloudAccount;
            _confirmStaffLogout(this, [self, logoutCloud](bool confirmed) {
                if (self && confirmed) {
                    self->_returnToGuestSession(logoutCloud);
                }
            });
            break;
        }
        }
    }
    if (self) {
        _refreshAppBarLoginDisplay();
    }
}

void HomeScreen::_openRoleQuickLogin(const QString& role) {
    // The sheet's callbacks can run after this method returns, so each one holds a guarded pointer
    // and does nothing once the screen is destroyed.
    QPointer<HomeScreen> self(this);
    showRoleQuickLoginSheet(
        _service, this, _appBarName,
        [self](const QString& u, const AppUserSession& s) {
            if (self) {
                self->_completeLoginAfterSuccess(u, s);
            }
        },
        [self]() {
            if (self) {
                self->_openStaffLoginFormFullscreen();
            }
        },
        [self]() {
            if (!self) {
                return;
            }
            self->_confirmStaffLogout(self, [self](bool confirmed) {
                if (self && confirmed) {
                    self->_returnToGuestSession();
                }
            });
        },
        role,
        [self](bool changed) {
            // A sheet that reports no change costs no identity lookup.
            if (self && changed) {
                self->_refreshAppBarLoginDisplay();
            }
        });
}

void HomeScreen::_openStaffLoginFormFullscreen() {
    QPointer<HomeScreen> self(this);
    showStaffLoginDialog(
        _service, this, _uiPrefs.lastRememberedUsername,
        [self](const QString& u, const AppUserSession& s) {
            if (self) {
                self->_completeLoginAfterSuccess(u, s);
            }
        },
        [self](bool remember) {
            if (self) {
                self->_onRememberLoginChanged(remember);
            }
        },
        _uiPrefs.rememberLoginUsername,
        [self](bool) {
            if (self) {
                self->update();
            }
        });
}

void HomeScreen::_openStaffMyAccountDialog() {
    // Without a staff session there is no account to show, so the sign-in form opens instead.
    if (!_service.context().session() || _service.context().isGuestSession()) {
        _openStaffLoginFormFullscreen();
        return;
    }
    QPointer<HomeScreen> self(this);
    showMyAccountDialog(
        _service, this,
        [self](QDialog* dialog) {
            if (!self) {
                return;
            }
            // The account dialog can close while the confirmation is pending, so it gets its own
            // guard, separate from the screen's.
            QPointer<QDialog> guard(dialog);
            self->_confirmStaffLogout(dialog, [self, guard](bool confirmed) {
                if (!confirmed || !self) {
                    return;
                }
                if (guard) {
                    // Closes the account dialog before the session it shows is cleared.
                    guard->reject();
                }
                self->_returnToGuestSession();
            });
        },
        [self]() {
            if (self) {
                self->_openStaffLoginFormFullscreen();
            }
        },
        [self]() {
            if (self) {
                self->_refreshAppBarLoginDisplay();
            }
        });
}

void HomeScreen::_confirmStaffLogout(QWidget* context, std::function<void(bool)> answered) {
    StaffLogoutConfirmDialog::ask(context ? context : this, std::move(answered));
}

void HomeScreen::_returnToGuestSession(bool logoutSubscriber) {
    // The order matters: the watcher stops before the session goes, and the old session is cleared
    // before guest mode is entered, so a failure there leaves no session rather than the staff
    // member's.
    _service.context().setIdleLocked(false);
    _stopIdleWatcher();
    if (logoutSubscriber) {
        if (SubscriberSessionManager* manager = SubscriberSessionManager::instance()) {
            manager->logout();
        }
    }
    _service.context().clearSession();
    _dashboard->resetForGuestSession();
    try {
        _service.identity().enterGuestMode();
    } catch (const std::exception& e) {
        qWarning().noquote() << "HomeScreen enterGuestMode after logout: " + QString::fromUtf8(e.what());
    }
    // False when entering guest mode failed and left no session; the user name then becomes "-".
    _sessionReady = _service.context().session().has_value();
    showIdleLock(false);
    _sessionUserName = _service.context().session() ? _service.context().session()->username : QStringLiteral("-");
    // The bar shows a plain guest at once. The refresh in _finalizeGuestSessionAfterLogout may
    // still turn this into the owner if a cloud account remains linked.
    _appBarName = AppLocalizations::sessionIdentityGuestLabel();
    _appBarRole = QStringLiteral("guest");
    _appBarAvatarPath.reset();
    rebuildIdentityBar();
    // Needs the new session state: it raises the login barrier again if staff sign-in is required.
    _syncStaffLoginGateFromPrefs();
    _finalizeGuestSessionAfterLogout();
}

void HomeScreen::_finalizeGuestSessionAfterLogout() {
    try {
        // Tried before the bar and the dashboard are refreshed, so both are read after the owner
        // account has been ensured.
        _service.identity().ensureLocalOwnerForSubscription();
    } catch (const std::exception& e) {
        // The guest session still works; the user hears why the owner account
        // of the subscription is missing.
        SwallowedFailure::log("the local owner of the subscription after sign-out", e);
        _showNotice(UserErrorText::of(e));
    }
    _refreshAppBarLoginDisplay();
    _loadDashboard();
    _startIdleWatcher();
}

// ------------------------------------------------------------ idle lock --

void HomeScreen::_startIdleWatcher() {
    // Stopping first means that every early return below leaves the timer off, also when a staff
    // session has just become a guest one.
    _stopIdleWatcher();
    if (!_service.context().session() || _service.context().isGuestSession()) {
        return;
    }
    if (_service.context().security().idleLockEnabled()) {
        // Idle time counts from now, so time passed before the sign-in cannot trigger the lock on
        // the first tick.
        _service.context().bumpActivity();
        _idleWatcher->start(_options.timings.idleTickMs);
    }
}

void HomeScreen::_stopIdleWatcher() { _idleWatcher->stop(); }

void HomeScreen::_idleTick() {
    // Nothing to do before a session is ready or while the lock is wanted already; a second lock
    // would only repeat the first.
    if (!_sessionReady || _idleLockShown) {
        return;
    }
    if (!_service.context().session() || _service.context().isGuestSession()) {
        return; // a guest is never locked
    }
    if (!_service.context().security().idleLockEnabled()) {
        return;
    }
    // Idleness is checked only on a tick. With the default idleTickMs of 30000, the lock can come
    // up to about 30 seconds after the limit is passed.
    if (_service.context().isIdleExceeded(_service.context().idleLockDuration())) {
        _service.context().setIdleLocked(true);
        showIdleLock(true);
    }
}
