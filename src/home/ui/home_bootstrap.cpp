// The home screen's start: the default rows and the store settings side by
// side, then the start-with-the-system entry and the working session, each
// step with its time limit; then the interface opens, the figures load and
// the chosen startup screen follows the sign-in.
#include "home/ui/home_bootstrap.h"

#include "cloud/cloud_account_link.h"
#include "core/database_startup_diagnostics.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "home/home_cloud_account_name.h"
#include "home/home_startup_screen.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_screen_options.h"
#include "home/ui/home_session_controller.h"
#include "home/ui/home_view.h"
#include "home/ui/home_session_controller.h"
#include "identity/identity_service.h"
#include "l10n/app_locale_state.h"
#include "platform/startup_registration.h"
#include "settings/store_settings_store.h"
#include "shell/bootstrap_diag_log.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/hardware_barcode_scanner.h"

#include "home/startup_step_times.h"
#include <QDebug>
#include <QFutureWatcher>
#include <QStackedLayout>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Rethrows the stored exception so that the current-exception handler can read it, which works
// only inside a catch block. A null pointer, meaning the step succeeded, gives an empty text.
QString bootstrapStepErrorText(std::exception_ptr error) {
    if (!error) {
        return QString();
    }
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return UserErrorText::ofCurrentException();
    }
}

// The error a step's continuation receives when its limit passes first. The limit arrives in
// milliseconds and is written in seconds with its fraction: 2500 for "loadStoreSettings" reads
// "TimeoutException: loadStoreSettings did not complete within 2.5 s".
class BootstrapStepTimeout : public std::runtime_error {
public:
    BootstrapStepTimeout(const QString& what, int ms)
        : std::runtime_error((QStringLiteral("TimeoutException: ") + what +
                              QStringLiteral(" did not complete within ") + QString::number(ms / 1000.0) +
                              QStringLiteral(" s"))
                                 .toStdString()) {}
};
} // namespace

HomeBootstrap::HomeBootstrap(AccountingService& service, HomeView& view)
    : _service(service), _view(view) {
    _watchdog = new QTimer(this);
    _watchdog->setSingleShot(true);
    connect(_watchdog, &QTimer::timeout, this, [this]() {
        // The normal path got there first, so there is nothing left to rescue.
        if (_bootstrapUiOpened) {
            return;
        }
        _watchdogFired = true;
        qWarning().noquote() << "HomeScreen bootstrap watchdog: opening UI without hard fail";
        openBootstrapUi();
        // The steps still running are not cancelled. When they end, afterSession calls
        // finishBootstrap a second time, and the startup screen can still open then if this first
        // attempt found no ready session.
        finishBootstrap();
    });
}

HomeBootstrap::~HomeBootstrap() {
    // Blocks until the background counts end, because they were handed the service's database and
    // context and must not be left running once this object is gone.
    _diagnostics.waitForFinished();
    _watchdog->stop();
}

void HomeBootstrap::start() {
    if (_startAsked) {
        return;
    }
    _startAsked = true;
    // The watchdog starts before the first step is queued, so its time covers the whole chain up
    // to the opening of the interface, not a single step. The steps themselves begin from the
    // event loop, after the caller has returned.
    _watchdog->start(_view.options().timings.watchdogMs);
    QTimer::singleShot(0, this, &HomeBootstrap::bootstrap);
}

// Runs a step and calls `then` at most once: with null on success, with the step's own error, or
// with a timeout error. The timer needs the event loop, so the limit cuts short only the wait for
// a step that returns and answers later. A step that works synchronously and calls done before
// returning is taken as finished however long it took: with a limit of 3000 ms and 5000 ms of
// work, done still wins.
void HomeBootstrap::runWithLimit(const AsyncStep& step, int limitMs, const QString& what,
                                 std::function<void(std::exception_ptr)> then) {
    // Shared by the timer's handler and by done, both of which outlive this call. Whichever sets
    // it first owns the continuation.
    auto finished = std::make_shared<bool>(false);
    auto timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [finished, then, what, limitMs, timer]() {
        timer->deleteLater();
        if (*finished) {
            return;
        }
        *finished = true;
        then(std::make_exception_ptr(BootstrapStepTimeout(what, limitMs)));
    });
    timer->start(limitMs);
    // A step may keep done and call it after this object is destroyed. The guard is tested before
    // anything else, since the timer is a child of this object and goes with it.
    QPointer<HomeBootstrap> self(this);
    Done done = [self, finished, then, timer](std::exception_ptr error) {
        if (!self || *finished) {
            return; // a step that outlived its limit: only its wait has ended
        }
        *finished = true;
        timer->stop();
        timer->deleteLater();
        then(error);
    };
    try {
        step(done);
    } catch (...) {
        // A step that throws instead of answering ends through the same path. If it had already
        // called done, the flag makes this second call do nothing.
        done(std::current_exception());
    }
}

void HomeBootstrap::bootstrap() {
    // The flags are cleared before either step starts, because a step may answer synchronously,
    // inside its own runWithLimit call.
    _defaultsDone = false;
    _settingsDone = false;
    _sessionStepStarted = false;
    _defaultsError = QString();

    // A step supplied in the view's options replaces the built-in one entirely; the same holds for
    // the settings and session steps.
    const AsyncStep defaults = _view.options().bootstrapDefaults
                                   ? _view.options().bootstrapDefaults
                                   : AsyncStep([this](Done done) {
                                         _service.identity().bootstrapDefaults();
                                         done(nullptr);
                                     });
    runWithLimit(defaults, _view.options().timings.bootstrapDefaultsMs, QStringLiteral("bootstrapDefaults"),
                 [this](std::exception_ptr error) {
                     if (error) {
                         const QString text = bootstrapStepErrorText(error);
                         qWarning().noquote() << "HomeScreen bootstrapDefaults: " + text;
                         BootstrapDiagLog::write(QStringLiteral("bootstrapDefaults: ") + text);
                         // Kept for the closing diagnostic line in afterSession. A failure here
                         // does not stop the start.
                         _defaultsError = text;
                     }
                     // Done means ended, not succeeded: it is set after an error or a timeout too,
                     // otherwise the session step would never begin.
                     _defaultsDone = true;
                     afterDefaultsAndSettings();
                 });

    const AsyncStep settings = _view.options().loadStoreSettings ? _view.options().loadStoreSettings
                                                                  : AsyncStep([this](Done done) {
                                                                        loadStoreSettings();
                                                                        done(nullptr);
                                                                    });
    runWithLimit(settings, _view.options().timings.loadStoreSettingsMs, QStringLiteral("loadStoreSettings"),
                 [this](std::exception_ptr error) {
                     if (error) {
                         qWarning().noquote()
                             << "HomeScreen loadStoreSettings: " + bootstrapStepErrorText(error);
                     } else {
                         // The built-in loader applies the language only when it has loaded
                         // values. This call also covers a supplied loader and a load that ended
                         // early, using whatever code the preferences hold by then.
                         AppLocaleState::instance().applySavedLanguageCode(_view.preferences().languageCode);
                     }
                     _settingsDone = true;
                     afterDefaultsAndSettings();
                 });
}

// The meeting point of the two first steps. Each calls it on ending; the first call finds the
// other flag unset and returns, the second goes on. With both built-in steps that is the call made
// by the settings step.
void HomeBootstrap::afterDefaultsAndSettings() {
    if (!_defaultsDone || !_settingsDone || _sessionStepStarted) {
        return;
    }
    _sessionStepStarted = true;

    // The wrong-password counts of the last run are in force before any
    // password form can be shown.
    try {
        _service.identity().keepUnlockThrottlesInStore();
    } catch (const std::exception& e) {
        qWarning().noquote() << "HomeScreen unlock throttles: " + QString::fromUtf8(e.what());
    }
    // Placed after the settings step because it reads the start-with-the-system preference, which
    // that step fills.
    syncStartupRegistrationInBackground();

    const AsyncStep session = _view.options().ensureWorkingSession
                                  ? _view.options().ensureWorkingSession
                                  : AsyncStep([this](Done done) {
                                        _service.context().ensureWorkingSession();
                                        done(nullptr);
                                    });
    runWithLimit(session, _view.options().timings.ensureWorkingSessionMs,
                 QStringLiteral("ensureWorkingSession"), [this](std::exception_ptr error) {
                     // True only when a session exists and the step ended without error. A timeout
                     // gives false even if a session is already there, and afterSession runs in
                     // either case.
                     bool guestOk = _service.context().session().has_value();
                     if (error) {
                         const QString text = bootstrapStepErrorText(error);
                         qWarning().noquote() << "HomeScreen ensureWorkingSession: " + text;
                         BootstrapDiagLog::write(QStringLiteral("ensureWorkingSession: ") + text);
                         guestOk = false;
                     }
                     afterSession(guestOk);
                 });
}

// The start-with-the-system entry may start a process: it runs on a worker
// and only its message is logged.
void HomeBootstrap::syncStartupRegistrationInBackground() {
    // The worker gets its own copies of both values, so it never reads the view or its preferences
    // from another thread.
    auto registration = _view.options().startupRegistration;
    const bool enabled = _view.preferences().startWithWindows;
    auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
    auto* limit = new QTimer(watcher);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, watcher, [watcher]() {
        qWarning().noquote() << "Windows startup Run key sync threw: TimeoutException: no answer within 5 s";
        // Only the waiting ends here; the worker runs on. Dropping the connections keeps a late
        // answer from being logged after the timeout, and the new one leaves the watcher just its
        // own deletion, which takes the limit timer, its child, along.
        watcher->disconnect();
        connect(watcher, &QFutureWatcher<std::optional<QString>>::finished, watcher, &QObject::deleteLater);
    });
    // Connected before setFuture below, so that a worker that ends at once is not missed.
    connect(watcher, &QFutureWatcher<std::optional<QString>>::finished, watcher, [watcher, limit]() {
        limit->stop();
        try {
            if (const auto message = watcher->result()) {
                qWarning().noquote() << "Windows startup Run key sync: " + *message;
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "Windows startup Run key sync threw: " + QString::fromUtf8(e.what());
        }
        watcher->deleteLater();
    });
    limit->start(_view.options().timings.startupRegistrationMs);
    watcher->setFuture(QtConcurrent::run([registration, enabled]() -> std::optional<QString> {
        try {
            return registration->syncStartWithSystem(enabled);
        } catch (const std::exception& e) {
            qWarning().noquote() << "Windows startup Run key sync threw: " + QString::fromUtf8(e.what());
            return std::nullopt;
        }
    }));
}

// Runs after the session step whether it succeeded or not, and also when the watchdog has already
// opened the interface. The login gate and the start lock are settled before openBootstrapUi, so
// the frame does not appear without them on the normal path.
void HomeBootstrap::afterSession(bool guestOk) {
    // The counts run on a pool thread; the screen waits for them when it goes.
    try {
        _diagnostics =
            DatabaseStartupDiagnostics::logInBackground(_service.databaseService(), &_service.context());
    } catch (const std::exception& e) {
        qWarning().noquote() << "logDatabaseStartupDiagnostics: " + QString::fromUtf8(e.what());
    }
    _view.session().setSessionUserName(_service.context().session() ? _service.context().session()->username
                                                                      : QStringLiteral("-"));
    BootstrapDiagLog::write(BootstrapDiagLog::doneLine(guestOk, _defaultsError));
    StartupStepTimes::mark(QStringLiteral("home bootstrap done"));
    _view.session().syncStaffLoginGateFromPrefs();
    _view.session().lockAtStartWhenProtected();
    // The figures are read once, below, after the session's scope is
    // reconciled: opening the window does not read them a second time.
    openBootstrapUi(false);
    _view.session().startIdleWatcher();
    // Reconciling comes before the reading, so the figures belong to the reconciled scope. If it
    // throws, the reading is skipped as well.
    QTimer::singleShot(0, this, [this]() {
        try {
            _service.identity().reconcileSessionOperationalScope();
            _view.loadDashboard();
        } catch (const std::exception&) {
            // A failing reconciliation or reload is left for the next one.
        }
    });
    finishBootstrap();
    _view.announceReady();
}

// Opens the interface once, for whichever comes first, the watchdog or afterSession; the later
// call returns at once. Passing false leaves the reading of the figures to the caller.
void HomeBootstrap::openBootstrapUi(bool loadFigures) {
    if (_bootstrapUiOpened) {
        return;
    }
    _bootstrapUiOpened = true;
    _watchdog->stop();
    const auto cloudName =
        HomeCloudAccountName::displayName(_service.identity().cloudAccountLink().session());
    _loading = false;
    _view.showFrame();
    if (cloudName) {
        _view.session().showCloudOwner(*cloudName);
    }
    // Layers decided while the loading view was up appear now.
    _view.session().showIdleLock(_view.session().idleLockShown());
    _view.session().showLoginBarrier(_view.session().loginBarrierShown());
    QTimer::singleShot(0, this, [this, loadFigures]() {
        _view.session().refreshAppBarLoginDisplay();
        if (loadFigures) {
            _view.loadDashboard();
        }
    });
}

void HomeBootstrap::finishBootstrap() {
    _view.session().refreshAppBarLoginDisplay();
    QTimer::singleShot(0, this, &HomeBootstrap::tryStartupScreenAfterLogin);
}

// Returns without marking itself done while the session is not ready or a login barrier or idle
// lock is up, so a later call can still open the chosen screen.
void HomeBootstrap::tryStartupScreenAfterLogin() {
    if (!_view.session().sessionReady() || _view.session().loginBarrierShown() ||
        _view.session().idleLockShown() || _startupScreenDone) {
        return;
    }
    const QString screen = _view.preferences().startupScreen;
    if (screen == QLatin1String("home")) {
        return;
    }
    // Set before the lookup, so a code without a module key is dropped for good rather than tried
    // again.
    _startupScreenDone = true;
    if (const auto module = HomeStartupScreen::moduleKey(screen)) {
        _openedStartupScreen = screen;
        _view.announceStartupScreen(screen);
        // The chosen screen opens when its module exists; openModule says
        // so otherwise and reloads the figures once it has closed.
        QTimer::singleShot(0, this, [this, module = *module]() {
            _view.openModule(module);
        });
    }
}

void HomeBootstrap::loadStoreSettings() {
    const ShellStoreSettings::Loaded loaded = ShellStoreSettings::load(_service.context().storeSettings());
    // Shown before the state is examined, so the user sees the notice even when no settings could
    // be loaded.
    if (const auto notice = StoreSettingsStore::takeRecoveryNotice()) {
        _view.showError(*notice);
    }
    if (loaded.state == ShellStoreSettings::State::NotAnObject) {
        qWarning().noquote() << "store_settings.json parse failed: not a JSON object";
        return;
    }
    // Nothing was loaded: the preferences, theme and language stay as they are, without a warning.
    if (loaded.state != ShellStoreSettings::State::Loaded) {
        return;
    }
    applyLoadedSettings(loaded.values);
    _view.reloadStoreLook();
}

void HomeBootstrap::applyLoadedSettings(const ShellStoreSettings::Values& values) {
    // The view takes the preferences first, since the later start steps read them from there
    // rather than from the loaded values.
    _view.takeStoreSettings(values.storeName, values.uiPrefs);
    _service.context().setSecurity(values.security);
    // The store preference owns the scanner switch; screens that need scans
    // whatever the preference turn it on for themselves.
    HardwareBarcodeScanner::instance().setEnabled(values.uiPrefs.hardwareBarcodeScannerEnabled);
    AppTheme::instance().apply(values.isDarkMode, values.themeColorKey);
    // Without a saved scale the current one is left untouched.
    if (values.uiTextScale) {
        AppLocaleState::instance().applySavedTextScale(OrderedJson(*values.uiTextScale));
    }
    // A language saved in the settings turns the whole interface at once:
    // every open screen follows AppLocaleState::languageChanged.
    AppLocaleState::instance().applySavedLanguageCode(values.uiPrefs.languageCode);
    _view.retranslate();
}
