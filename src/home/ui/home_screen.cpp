#include "home/ui/home_screen.h"

#include "backup/ui/backup_centre_flows.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_dashboard.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations_home.h"
#include "platform/startup_registration.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QStackedLayout>
#include <QTimer>

// The frame is built in home_screen_layout.cpp and home_screen_app_bar.cpp,
// the tiles' modules opened in home_screen_module_openers.cpp (and the other
// home_screen_*_openers.cpp) and the quick search in home_screen_search.cpp.
// The start is HomeBootstrap's, sign-in, session switching and the idle lock
// HomeSessionController's, the quit HomeExitFlow's.

HomeScreen::HomeScreen(AccountingService& service, QWidget* parent) : HomeScreen(service, Options(), parent) {}

HomeScreen::HomeScreen(AccountingService& service, Options options, QWidget* parent)
    : QWidget(parent), _service(service), _options(std::move(options)), _clock(LocalTimestamp::currentDateTime()) {
    setObjectName(QStringLiteral("homeScreen"));
    if (!_options.startupRegistration) {
        _options.startupRegistration = StartupRegistration::createDefault();
    }
    HomeView& view = *this;
    _starter = std::make_unique<HomeBootstrap>(_service, view);
    _session = std::make_unique<HomeSessionController>(_service, view);
    _exitFlow = std::make_unique<HomeExitFlow>(view);
    buildFrame();
    // The date, the time and the greeting are there from the first layout,
    // not only from the clock's first tick: a text that arrives later widens
    // its button after the window was laid out without it.
    _dashboard->setNow(_clock);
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

    if (!_options.startWhenShown) {
        start();
    }
}

void HomeScreen::start() {
    _starter->start();
}

HomeScreen::~HomeScreen() {
    _clockTimer->stop();
}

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
    _adminMenu->backupFlows().interactiveBackup([self] {
        if (self) {
            self->_adminMenu->backupFlows().refreshLastBackupAuditTime();
            self->_loadDashboard();
        }
    });
}

// ---------------------------------------------- what the controllers see --

void HomeScreen::takeStoreSettings(const QString& storeName, const ShellStoreSettings::UiPrefs& preferences) {
    _storeName = storeName;
    _uiPrefs = preferences;
}

void HomeScreen::showFrame() { _stack->setCurrentWidget(_frame); }

void HomeScreen::openModule(const QString& module) { _dashboard->openModule({module, QString(), false}); }

void HomeScreen::reloadStoreLook() {
    _dashboard->reloadSettings();
    refreshLogo();
}

void HomeScreen::resetDashboardForGuest() { _dashboard->resetForGuestSession(); }

void HomeScreen::announceReady() {
    if (_adminMenu) {
        _adminMenu->onHomeReady();
    }
    Q_EMIT bootstrapFinished();
}

void HomeScreen::announceStaffSignedIn() {
    if (_adminMenu) {
        _adminMenu->onStaffSignedIn();
    }
}

void HomeScreen::announceStartupScreen(const QString& screen) { Q_EMIT startupScreenRequested(screen); }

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
