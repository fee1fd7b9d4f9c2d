#include "home/ui/home_screen.h"

#include "backup/ui/backup_centre_flows.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/subscriber_account_screen.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_dashboard.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations_home.h"
#include "platform/startup_registration.h"
#include "settings/held_store_settings.h"
#include "shell/ui/idle_lock_barrier.h"
#include "shell/ui/staff_login_gate_barrier.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QTimer>

// The frame is built in home_screen_layout.cpp and home_screen_app_bar.cpp,
// the start in home_screen_bootstrap.cpp, sign-in, session switching and the
// idle lock in home_screen_session.cpp, the quit in home_screen_exit.cpp, the
// tiles' modules in home_screen_module_openers.cpp and the quick search in
// home_screen_search.cpp.

HomeScreen::HomeScreen(AccountingService& service, QWidget* parent) : HomeScreen(service, Options(), parent) {}

HomeScreen::HomeScreen(AccountingService& service, Options options, QWidget* parent)
    : QWidget(parent), _service(service), _options(std::move(options)), _clock(LocalTimestamp::currentDateTime()) {
    setObjectName(QStringLiteral("homeScreen"));
    if (!_options.startupRegistration) {
        _options.startupRegistration = StartupRegistration::createDefault();
    }
    buildFrame();
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &HomeScreen::retranslate);
    // Any saved change of the data the figures are made of asks for fresh figures.
    // A saved change (an invoice among them) empties the figure caches first.
    connect(&_service.context().changes(), &ChangeNotices::changed, this, [this]() { _refreshDashboardAfterMutation(); });

    _clockTimer = new QTimer(this);
    _clockTimer->setInterval(_options.timings.clockTickMs);
    connect(_clockTimer, &QTimer::timeout, this, [this]() {
        _clock = LocalTimestamp::currentDateTime();
        _dashboard->setNow(_clock);
    });
    _clockTimer->start();

    _idleWatcher = new QTimer(this);
    _idleWatcher->setInterval(_options.timings.idleTickMs);
    connect(_idleWatcher, &QTimer::timeout, this, &HomeScreen::_idleTick);

    _watchdog = new QTimer(this);
    _watchdog->setSingleShot(true);
    connect(_watchdog, &QTimer::timeout, this, [this]() {
        if (_bootstrapUiOpened) {
            return;
        }
        _watchdogFired = true;
        qWarning().noquote() << "HomeScreen bootstrap watchdog: opening UI without hard fail";
        _openBootstrapUi();
        _finishBootstrap();
    });
    if (!_options.startWhenShown) {
        start();
    }
}

void HomeScreen::start() {
    if (_startAsked) {
        return;
    }
    _startAsked = true;
    _watchdog->start(_options.timings.watchdogMs);
    QTimer::singleShot(0, this, &HomeScreen::_bootstrap);
}

HomeScreen::~HomeScreen() {
    _diagnostics.waitForFinished();
    _watchdog->stop();
    _clockTimer->stop();
    _idleWatcher->stop();
}

StaffLoginGateBarrier* HomeScreen::loginBarrier() const { return _loginBarrier.data(); }
IdleLockBarrier* HomeScreen::idleLockBarrier() const { return _idleLockBarrier.data(); }

bool HomeScreen::idleWatcherRunning() const { return _idleWatcher->isActive(); }

// ------------------------------------------------------------ dashboard --

void HomeScreen::_loadDashboard() {
    ++_dashboardLoads;
    _dashboard->reload();
    Q_EMIT dashboardReloadRequested();
}

void HomeScreen::_refreshDashboardAfterMutation() {
    _dashboard->figures().invalidateDashboardCaches();
    _loadDashboard();
}

void HomeScreen::_toggleDarkMode() {
    const bool dark = !AppTheme::instance().isDarkMode();
    AppTheme::instance().apply(dark);
    try {
        HeldStoreSettings& store = _service.context().storeSettings();
        const StoreSettingsStore::Loaded loaded = store.loaded();
        StoreSettingsBundle bundle = loaded.bundle;
        bundle.isDarkMode = dark;
        store.save(loaded, bundle, _service.context().security());
    } catch (const std::exception& e) {
        _showError(UserErrorText::of(e));
        return;
    }
    retranslate();
    _showSuccess(dark ? AppLocalizationsHome::themeEnabledDark() : AppLocalizationsHome::themeEnabledLight());
}

void HomeScreen::_interactiveBackup() {
    QPointer<HomeScreen> self(this);
    const bool done = _adminMenu->backupFlows().interactiveBackup();
    if (self && done) {
        _adminMenu->backupFlows().refreshLastBackupAuditTime();
        _loadDashboard();
    }
}

void HomeScreen::_openMyAccountPage() {
    SubscriberSessionManager* manager = SubscriberSessionManager::instance();
    if (!manager) {
        // No cloud-account runtime in this process: the staff sign-in is the
        // way in.
        _openStaffLoginFormFullscreen();
        return;
    }
    QPointer<HomeScreen> self(this);
    SubscriberAccountScreen page(*manager, &_service, [self]() {
        if (self) {
            self->_returnToGuestSession(false);
        }
    }, this);
    page.exec();
    if (self) {
        _refreshAppBarLoginDisplay();
    }
}

// ------------------------------------------------------------- messages --

void HomeScreen::_showSuccess(const QString& message) {
    _lastSnack = message;
    ProductPickSound::playIfEnabled(_uiPrefs.enableSounds);
    SnackBar::show(this, message, SnackBar::Kind::Success);
}

void HomeScreen::_showNotice(const QString& message) {
    _lastSnack = message;
    SnackBar::show(this, message);
}

void HomeScreen::_showError(const QString& message, QWidget* messengerContext) {
    _lastSnack = message;
    SnackBar::show(messengerContext ? messengerContext : this, message);
}
