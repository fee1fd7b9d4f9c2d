#include "home/ui/home_screen.h"

#include "banking/ui/banks_screen.h"
#include "banking/ui/cheques_screen.h"
#include "invoicing/ui/invoice_editor_window.h"
#include "invoicing/ui/quote_desk_opener.h"
#include "partners/ui/customer_screen.h"
#include "partners/ui/supplier_screen.h"
#include "partners/ui/partner_module_context.h"
#include "partners/ui/partner_settlement_dialog.h"
#include "storage/user_error_text.h"
#include "settings/store_settings_store.h"
#include "ui_kit/bidi_text.h"

#include "home/ui/home_admin_menu.h"

#include "shell/ui/app_shutdown.h"
#include "ui_kit/app_snack_bar.h"
#include "ui_kit/shell_fonts.h"
#include "shell/ui/thank_you_exit_dialog.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/startup_registration.h"
#include "identity/ui/my_account_screen.h"
#include "identity/ui/role_quick_login_sheet.h"
#include "identity/ui/staff_login_dialog.h"
#include "shell/ui/idle_lock_barrier.h"
#include "shell/ui/staff_login_gate_barrier.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "shell/bootstrap_diag_log.h"
#include "cloud/cloud_account_link.h"
#include "backup/exit_backup_writer.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/ruzidov_brand_lockup.h"
#include "foundation/local_timestamp.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/kit_icons.h"
#include "identity/ui/session_identity_bar.h"
#include "identity/ui/session_identity_sheet.h"
#include "home/home_alert_count.h"
#include "home/home_quick_search.h"
#include "home/invoice_hit_details.h"
#include "home/ui/global_search_dialog.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_icons.h"
#include "invoicing/invoicing_service.h"
#include "platform/app_data_paths.h"
#include "shell/update_check_controller.h"
#include "backup/ui/backup_centre_flows.h"
#include "ui_kit/dialog_fit.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>

#include <QDir>
#include <QFileInfo>
#include <QDebug>
#include <QDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
QString errorText(std::exception_ptr error) {
    if (!error) {
        return QString();
    }
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return UserErrorText::ofCurrentException();
    }
}

class StepTimeout : public std::runtime_error {
public:
    StepTimeout(const QString& what, int ms)
        : std::runtime_error((QStringLiteral("TimeoutException: ") + what + QStringLiteral(" did not complete within ") +
                              QString::number(ms / 1000.0) + QStringLiteral(" s"))
                                 .toStdString()) {}
};

std::optional<QString> cloudDisplayName(AccountingService& service) {
    const auto cloud = service.identity().cloudAccountLink().session();
    if (!cloud) {
        return std::nullopt;
    }
    const QString full = cloud->fullName.trimmed();
    if (!full.isEmpty()) {
        return full;
    }
    const QString email = cloud->email.trimmed();
    if (!email.isEmpty()) {
        return email;
    }
    return std::nullopt;
}
} // namespace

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
    _watchdog->start(_options.timings.watchdogMs);
    QTimer::singleShot(0, this, &HomeScreen::_bootstrap);
}

HomeScreen::~HomeScreen() {
    _watchdog->stop();
    _clockTimer->stop();
    _idleWatcher->stop();
}

StaffLoginGateBarrier* HomeScreen::loginBarrier() const { return _loginBarrier.data(); }
IdleLockBarrier* HomeScreen::idleLockBarrier() const { return _idleLockBarrier.data(); }

bool HomeScreen::idleWatcherRunning() const { return _idleWatcher->isActive(); }

// ---------------------------------------------------------------- frame --

void HomeScreen::buildFrame() {
    _stack = new QStackedLayout(this);

    _loadingView = new QWidget(this);
    _loadingView->setObjectName(QStringLiteral("homeLoadingView"));
    auto* lv = new QVBoxLayout(_loadingView);
    lv->addStretch(1);
    lv->addWidget(new RuziDovBrandLockup(168, _loadingView), 0, Qt::AlignHCenter);
    auto* ring = new QProgressBar(_loadingView);
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setFixedSize(120, 6);
    lv->addSpacing(16);
    lv->addWidget(ring, 0, Qt::AlignHCenter);
    _loadingText = new QLabel(_loadingView);
    _loadingText->setAlignment(Qt::AlignCenter);
    _loadingText->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppDesign::css(AppTheme::instance().colors().textDimmed)));
    lv->addWidget(_loadingText);
    lv->addStretch(1);
    _stack->addWidget(_loadingView);

    _frame = new QWidget(this);
    _frame->setObjectName(QStringLiteral("homeFrame"));
    auto* fl = new QVBoxLayout(_frame);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(0);
    _appBar = new QWidget(_frame);
    _appBar->setObjectName(QStringLiteral("homeAppBar"));
    _appBar->setAttribute(Qt::WA_StyledBackground);
    _appBar->setMinimumHeight(60);
    auto* bar = new QHBoxLayout(_appBar);
    bar->setContentsMargins(12, 6, 12, 6);
    bar->setSpacing(6);

    // Wide windows: the identity bar and the admin button, in the same
    // visual order in both reading directions.
    _leadingArea = new QWidget(_appBar);
    _leadingArea->setObjectName(QStringLiteral("homeLeadingArea"));
    _leadingArea->setLayoutDirection(Qt::LeftToRight);
    _leadingArea->setFixedWidth(360);
    auto* la = new QHBoxLayout(_leadingArea);
    la->setContentsMargins(0, 0, 0, 0);
    la->setSpacing(8);
    _identityHolder = new QWidget(_leadingArea);
    auto* il = new QHBoxLayout(_identityHolder);
    il->setContentsMargins(0, 0, 0, 0);
    la->addWidget(_identityHolder, 1);
    _adminMenu = new HomeAdminMenu(_service, this);
    ShellFonts::apply(_adminMenu->button(), 1.0, true);
    _adminMenu->button()->setParent(_leadingArea);
    la->addWidget(_adminMenu->button());
    bar->addWidget(_leadingArea);
    connect(_adminMenu, &HomeAdminMenu::settingsChanged, this, [this]() {
        _loadStoreSettings();
        _loadDashboard();
    });
    connect(_adminMenu, &HomeAdminMenu::staffSignInRequested, this, [this]() { _openStaffLoginFormFullscreen(); });
    connect(_adminMenu, &HomeAdminMenu::sessionReplaced, this, [this]() {
        _dashboard->resetForGuestSession();
        _refreshAppBarLoginDisplay();
        _syncStaffLoginGateFromPrefs();
        _loadDashboard();
    });
    connect(_adminMenu, &HomeAdminMenu::myAccountRequested, this, &HomeScreen::_openMyAccount);
    connect(_adminMenu, &HomeAdminMenu::notAvailable, this,
            [this]() { _showNotice(AppLocalizations::homeModuleNotAvailable()); });

    const auto barButton = [this](const QString& name) {
        auto* b = new QToolButton(_appBar);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIconSize(QSize(22, 22));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return b;
    };
    // Compact windows: the admin menu behind an icon.
    _adminIconButton = barButton(QStringLiteral("homeAdminIcon"));
    _adminIconButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(_adminIconButton);

    bar->addStretch(1);
    _title = new QLabel(_appBar);
    _title->setObjectName(QStringLiteral("homeTitle"));
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    ShellFonts::apply(_title, 1.45, true);
    bar->addWidget(_title);
    bar->addStretch(1);

    _searchButton = barButton(QStringLiteral("homeQuickSearch"));
    connect(_searchButton, &QToolButton::clicked, this, &HomeScreen::_showGlobalSearch);
    bar->addWidget(_searchButton);
    _bellButton = barButton(QStringLiteral("homeBell"));
    connect(_bellButton, &QToolButton::clicked, this, [this]() { _dashboard->showNotificationsHub(); });
    bar->addWidget(_bellButton);
    _badge = new QLabel(_bellButton);
    _badge->setObjectName(QStringLiteral("homeBellBadge"));
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setStyleSheet(QStringLiteral("QLabel { background: #D32F2F; color: white; border-radius: 8px;"
                                         " padding: 0 4px; font-size: 10px; font-weight: bold; }"));
    _badge->hide();
    _themeButton = barButton(QStringLiteral("homeThemeToggle"));
    connect(_themeButton, &QToolButton::clicked, this, &HomeScreen::_toggleDarkMode);
    bar->addWidget(_themeButton);
    _auditButton = barButton(QStringLiteral("homeAudit"));
    connect(_auditButton, &QToolButton::clicked, this,
            [this]() { _showNotice(AppLocalizations::homeModuleNotAvailable()); });
    bar->addWidget(_auditButton);
    _quitButton = barButton(QStringLiteral("homeQuit"));
    connect(_quitButton, &QToolButton::clicked, this, &HomeScreen::_promptCloseApplication);
    bar->addWidget(_quitButton);
    _moreButton = barButton(QStringLiteral("homeMore"));
    _moreButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(_moreButton);
    _logo = new QLabel(_appBar);
    _logo->setObjectName(QStringLiteral("homeLogo"));
    _logo->setFixedSize(38, 38);
    _logo->setAlignment(Qt::AlignCenter);
    bar->addWidget(_logo);
    fl->addWidget(_appBar);

    _dashboard = new HomeDashboard(_service, _options.figuresClock, _frame);
    _dashboard->setBackupFlows(&_adminMenu->backupFlows());
    _adminMenu->backupFlows().setReloadFigures([this]() { _loadDashboard(); });
    _dashboard->setUpdateProbe([this]() {
        return _adminMenu->updateChecks() && _adminMenu->updateChecks()->availableUpdate().has_value();
    });
    _dashboard->setUpdateOpener([this]() { _adminMenu->openProgramUpdate(); });
    connect(_dashboard, &HomeDashboard::alertsChanged, this, &HomeScreen::updateBadge);
    connect(_dashboard, &HomeDashboard::notice, this, [this](const QString& text, bool error) {
        if (error) {
            _showError(text);
        } else {
            _showNotice(text);
        }
    });
    connect(_dashboard, &HomeDashboard::backupRequested, this, &HomeScreen::_interactiveBackup);
    installModuleOpeners();
    fl->addWidget(_dashboard, 1);

    _navBar = new QWidget(_frame);
    _navBar->setObjectName(QStringLiteral("homeNavBar"));
    _navBar->setAttribute(Qt::WA_StyledBackground);
    _navBar->setFixedHeight(64);
    auto* nav = new QHBoxLayout(_navBar);
    nav->setContentsMargins(0, 0, 0, 0);
    for (const QString& key : {QStringLiteral("sale"), QStringLiteral("purchase"), QStringLiteral("backup")}) {
        auto* b = new QToolButton(_navBar);
        b->setObjectName(QStringLiteral("nav_") + key);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(26, 26));
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, [this, key]() {
            if (key == QLatin1String("sale")) {
                _dashboard->openTile(QStringLiteral("sales"));
            } else if (key == QLatin1String("purchase")) {
                _dashboard->openTile(QStringLiteral("purchases"));
            } else {
                _interactiveBackup();
            }
        });
        nav->addWidget(b);
    }
    fl->addWidget(_navBar);
    _stack->addWidget(_frame);
    _stack->setCurrentWidget(_loadingView);

    auto* darkKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
    darkKey->setContext(Qt::WindowShortcut);
    connect(darkKey, &QShortcut::activated, this, &HomeScreen::_toggleDarkMode);
    auto* searchKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    searchKey->setContext(Qt::WindowShortcut);
    connect(searchKey, &QShortcut::activated, this, &HomeScreen::_showGlobalSearch);
    setFocusPolicy(Qt::StrongFocus);

    const auto applyColours = [this]() {
        const QColor seed = AppTheme::instance().seedColor();
        const AppStyleColors& colors = AppTheme::instance().colors();
        _appBar->setStyleSheet(QStringLiteral("QWidget#homeAppBar { background: %1; } QWidget#homeAppBar QLabel#homeTitle { color: %2; }"
                                              " QWidget#homeAppBar QToolButton#homeAdminMenu { color: %2; background: transparent;"
                                              " border: 1px solid %3; border-radius: 8px; padding: 4px 12px; }"
                                              " QWidget#homeAppBar QToolButton:hover { background: %4; border-radius: 8px; }")
                                   .arg(seed.name(), AppDesign::css(colors.onAccent), AppDesign::css(colors.onAccentOutline),
                                        AppDesign::css(colors.onAccentHover)));
        _frame->setStyleSheet(QStringLiteral("QWidget#homeFrame { background: %1; }").arg(AppDesign::css(colors.surfaceSubtle)));
        _navBar->setStyleSheet(QStringLiteral("QWidget#homeNavBar { background: %1; border-top: 1px solid %2; }")
                                   .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
        refreshAppBarIcons();
    };
    applyColours();
    connect(&AppTheme::instance(), &AppTheme::changed, this, applyColours);
    rebuildIdentityBar();
    retranslate();
    applyWindowClass();
}

void HomeScreen::refreshAppBarIcons() {
    const QColor white = AppTheme::instance().colors().onAccent;
    const QColor seed = AppTheme::instance().seedColor();
    _adminIconButton->setIcon(HomeIcons::icon(QStringLiteral("admin"), white, 22));
    _searchButton->setIcon(HomeIcons::icon(QStringLiteral("search"), white, 22));
    _bellButton->setIcon(HomeIcons::icon(QStringLiteral("bell"), white, 22));
    const bool dark = AppTheme::instance().isDarkMode();
    _themeButton->setIcon(HomeIcons::icon(dark ? QStringLiteral("moon") : QStringLiteral("sun"), white, 22));
    _auditButton->setIcon(HomeIcons::icon(QStringLiteral("audit"), white, 22));
    _quitButton->setIcon(HomeIcons::icon(QStringLiteral("power"), white, 22));
    _moreButton->setIcon(HomeIcons::icon(QStringLiteral("more_vert"), white, 22));
    for (QToolButton* b : _navBar->findChildren<QToolButton*>()) {
        const QString key = b->objectName().mid(4);
        b->setIcon(HomeIcons::icon(key == QLatin1String("sale")       ? QStringLiteral("cart")
                                   : key == QLatin1String("purchase") ? QStringLiteral("bag")
                                                                      : QStringLiteral("backup"),
                                   seed, 26));
    }
    refreshLogo();
}

void HomeScreen::refreshLogo() {
    const QString path = _dashboard ? _dashboard->settings().storeLogoPath.value_or(QString()).trimmed() : QString();
    QPixmap logo;
    if (!path.isEmpty()) {
        const QString absolute = QFileInfo(path).isAbsolute() ? path : QDir(AppDataPaths::appDataDirectoryPath()).filePath(path);
        logo.load(absolute);
    }
    if (!logo.isNull()) {
        _logo->setPixmap(logo.scaled(34, 34, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        _logo->setStyleSheet(QStringLiteral("QLabel { background: white; border-radius: 19px; }"));
    } else {
        _logo->setPixmap(HomeIcons::pixmap(QStringLiteral("shop"), AppTheme::instance().colors().onAccent, 22));
        _logo->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 19px; }")
                                 .arg(AppDesign::css(AppTheme::instance().colors().onAccentBadge)));
    }
}

void HomeScreen::rebuildMoreMenu() {
    auto* menu = new QMenu(_moreButton);
    menu->setObjectName(QStringLiteral("homeMoreMenu"));
    QAction* header = menu->addAction(_appBarName + QStringLiteral(" · ") + AppLocalizations::securityRole(_appBarRole));
    header->setEnabled(false);
    QAction* identity = menu->addAction(AppLocalizations::sessionIdentityTapTooltip());
    identity->setObjectName(QStringLiteral("more_identity"));
    connect(identity, &QAction::triggered, this, &HomeScreen::_openSessionIdentitySheet);
    menu->addSeparator();
    QAction* theme = menu->addAction(AppTheme::instance().isDarkMode() ? AppLocalizations::themeLightTooltip()
                                                                        : AppLocalizations::themeDarkTooltip());
    theme->setObjectName(QStringLiteral("more_theme"));
    connect(theme, &QAction::triggered, this, &HomeScreen::_toggleDarkMode);
    QAction* backup = menu->addAction(AppLocalizations::backupTooltip());
    backup->setObjectName(QStringLiteral("more_backup"));
    connect(backup, &QAction::triggered, this, &HomeScreen::_interactiveBackup);
    QAction* quit = menu->addAction(AppLocalizations::quitApp());
    quit->setObjectName(QStringLiteral("more_close_app"));
    connect(quit, &QAction::triggered, this, &HomeScreen::_promptCloseApplication);
    QMenu* old = _moreButton->menu();
    _moreButton->setMenu(menu);
    delete old;
}

void HomeScreen::applyWindowClass() {
    const bool compact = width() < 900;
    _compact = compact;
    _leadingArea->setVisible(!compact);
    _adminIconButton->setVisible(compact);
    _adminIconButton->setMenu(_adminMenu->button()->menu());
    _themeButton->setVisible(!compact);
    _auditButton->setVisible(!compact);
    _quitButton->setVisible(!compact);
    _moreButton->setVisible(compact);
    _navBar->setVisible(compact);
    if (_identityBar && _identityBar->property("compact").toBool() != compact) {
        rebuildIdentityBar();
    }
}

void HomeScreen::updateBadge(int count) {
    const QString text = HomeAlertCount::badgeText(count);
    _badge->setText(text);
    _badge->setVisible(!text.isEmpty());
    _badge->adjustSize();
    _badge->setMinimumWidth(16);
    const int w = std::max(16, _badge->sizeHint().width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    _badge->setGeometry(rtl ? 0 : _bellButton->width() - w, 0, w, 16);
    _badge->raise();
}

QString HomeScreen::badgeText() const { return _badge->isHidden() ? QString() : _badge->text(); }

void HomeScreen::retranslate() {
    _loadingText->setText(AppLocalizations::splashLoadingHint());
    _title->setText(AppLocalizations::welcomeTitle());
    _adminIconButton->setToolTip(AppLocalizations::systemAdmin());
    _searchButton->setToolTip(AppLocalizations::quickSearchTooltip());
    _bellButton->setToolTip(AppLocalizations::notificationsCenterTooltip());
    _themeButton->setToolTip(AppTheme::instance().isDarkMode() ? AppLocalizations::themeLightTooltip()
                                                               : AppLocalizations::themeDarkTooltip());
    _auditButton->setToolTip(AppLocalizations::menuAudit());
    _quitButton->setToolTip(AppLocalizations::quitApp());
    _moreButton->setToolTip(AppLocalizations::homeMoreMenuTooltip());
    for (QToolButton* b : _navBar->findChildren<QToolButton*>()) {
        const QString key = b->objectName().mid(4);
        b->setToolTip(key == QLatin1String("sale")       ? AppLocalizations::navSales()
                      : key == QLatin1String("purchase") ? AppLocalizations::navPurchases()
                                                         : AppLocalizations::backupTooltip());
    }
    if (_appBarRole == QLatin1String("guest") && !_service.identity().cloudAccountSignedIn() &&
        (_service.context().isGuestSession() || !_service.context().session())) {
        if (_appBarName != QLatin1String("-")) {
            _appBarName = AppLocalizations::sessionIdentityGuestLabel();
        }
    }
    rebuildIdentityBar();
}

void HomeScreen::rebuildIdentityBar() {
    if (_identityBar) {
        _identityBar->hide();
        _identityBar->deleteLater();
    }
    _identityBar = new SessionIdentityBar(_appBarName, _appBarRole, width() < 900, _identityHolder);
    _identityBar->setObjectName(QStringLiteral("homeIdentityBar"));
    _identityBar->setProperty("compact", width() < 900);
    _identityHolder->layout()->addWidget(_identityBar);
    connect(_identityBar, &SessionIdentityBar::tapped, this, &HomeScreen::_openSessionIdentitySheet);
    rebuildMoreMenu();
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWindowClass();
    updateBadge(_dashboard->alertCount());
    stackOverlays();
}

void HomeScreen::stackOverlays() {
    if (_idleLockBarrier) {
        _idleLockBarrier->setGeometry(rect());
        _idleLockBarrier->raise();
    }
    if (_loginBarrier) {
        _loginBarrier->setGeometry(rect());
        _loginBarrier->raise();
    }
}

void HomeScreen::showLoginBarrier(bool show) {
    _loginBarrierShown = show;
    if (!show || _loading) {
        if (_loginBarrier) {
            _loginBarrier->hide();
            _loginBarrier->deleteLater();
            _loginBarrier = nullptr;
        }
        return;
    }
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
                _service.context().setIdleLocked(false);
                _service.context().bumpActivity();
                showIdleLock(false);
            },
            [this]() { _promptCloseApplication(); }, this);
        _idleLockBarrier->show();
    }
    stackOverlays();
}

// ------------------------------------------------------------ bootstrap --

void HomeScreen::runWithLimit(const AsyncStep& step, int limitMs, const QString& what,
                              std::function<void(std::exception_ptr)> then) {
    auto finished = std::make_shared<bool>(false);
    auto timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [finished, then, what, limitMs, timer]() {
        timer->deleteLater();
        if (*finished) {
            return;
        }
        *finished = true;
        then(std::make_exception_ptr(StepTimeout(what, limitMs)));
    });
    timer->start(limitMs);
    QPointer<HomeScreen> self(this);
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
        done(std::current_exception());
    }
}

void HomeScreen::_bootstrap() {
    _defaultsDone = false;
    _settingsDone = false;
    _sessionStepStarted = false;
    _defaultsError = QString();

    const AsyncStep defaults = _options.bootstrapDefaults ? _options.bootstrapDefaults : AsyncStep([this](Done done) {
        _service.identity().bootstrapDefaults();
        done(nullptr);
    });
    runWithLimit(defaults, _options.timings.bootstrapDefaultsMs, QStringLiteral("bootstrapDefaults"),
                 [this](std::exception_ptr error) {
                     if (error) {
                         const QString text = errorText(error);
                         qWarning().noquote() << "HomeScreen bootstrapDefaults: " + text;
                         BootstrapDiagLog::write(QStringLiteral("bootstrapDefaults: ") + text);
                         _defaultsError = text;
                     }
                     _defaultsDone = true;
                     afterDefaultsAndSettings();
                 });

    const AsyncStep settings = _options.loadStoreSettings ? _options.loadStoreSettings : AsyncStep([this](Done done) {
        _loadStoreSettings();
        done(nullptr);
    });
    runWithLimit(settings, _options.timings.loadStoreSettingsMs, QStringLiteral("loadStoreSettings"),
                 [this](std::exception_ptr error) {
                     if (error) {
                         qWarning().noquote() << "HomeScreen loadStoreSettings: " + errorText(error);
                     } else {
                         AppLocaleState::instance().applySavedLanguageCode(_uiPrefs.languageCode);
                     }
                     _settingsDone = true;
                     afterDefaultsAndSettings();
                 });
}

void HomeScreen::afterDefaultsAndSettings() {
    if (!_defaultsDone || !_settingsDone || _sessionStepStarted) {
        return;
    }
    _sessionStepStarted = true;

    // The start-with-the-system entry may start a process: it runs on a
    // worker and only its message is logged.
    {
        auto registration = _options.startupRegistration;
        const bool enabled = _uiPrefs.startWithWindows;
        auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
        auto* limit = new QTimer(watcher);
        limit->setSingleShot(true);
        connect(limit, &QTimer::timeout, watcher, [watcher]() {
            qWarning().noquote() << "Windows startup Run key sync threw: TimeoutException: no answer within 5 s";
            watcher->disconnect();
            connect(watcher, &QFutureWatcher<std::optional<QString>>::finished, watcher, &QObject::deleteLater);
        });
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
        limit->start(_options.timings.startupRegistrationMs);
        watcher->setFuture(QtConcurrent::run([registration, enabled]() -> std::optional<QString> {
            try {
                return registration->syncStartWithSystem(enabled);
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        }));
    }

    const AsyncStep session = _options.ensureWorkingSession ? _options.ensureWorkingSession : AsyncStep([this](Done done) {
        _service.context().ensureWorkingSession();
        done(nullptr);
    });
    runWithLimit(session, _options.timings.ensureWorkingSessionMs, QStringLiteral("ensureWorkingSession"),
                 [this](std::exception_ptr error) {
                     bool guestOk = _service.context().session().has_value();
                     if (error) {
                         const QString text = errorText(error);
                         qWarning().noquote() << "HomeScreen ensureWorkingSession: " + text;
                         BootstrapDiagLog::write(QStringLiteral("ensureWorkingSession: ") + text);
                         guestOk = false;
                     }
                     afterSession(guestOk);
                 });
}

void HomeScreen::afterSession(bool guestOk) {
    QTimer::singleShot(0, this, [this]() {
        try {
            _service.logDatabaseStartupDiagnostics();
        } catch (const std::exception& e) {
            qWarning().noquote() << "logDatabaseStartupDiagnostics: " + QString::fromUtf8(e.what());
        }
    });
    _sessionUserName = _service.context().session() ? _service.context().session()->username : QStringLiteral("-");
    BootstrapDiagLog::write(BootstrapDiagLog::doneLine(guestOk, _defaultsError));
    _syncStaffLoginGateFromPrefs();
    _openBootstrapUi();
    _startIdleWatcher();
    QTimer::singleShot(0, this, [this]() {
        try {
            _service.identity().reconcileSessionOperationalScope();
            _loadDashboard();
        } catch (const std::exception&) {
            // A failing reconciliation or reload is left for the next one.
        }
    });
    _finishBootstrap();
    if (_adminMenu) {
        _adminMenu->onHomeReady();
    }
    Q_EMIT bootstrapFinished();
}

void HomeScreen::_openBootstrapUi() {
    if (_bootstrapUiOpened) {
        return;
    }
    _bootstrapUiOpened = true;
    _watchdog->stop();
    const auto cloudName = cloudDisplayName(_service);
    _loading = false;
    _stack->setCurrentWidget(_frame);
    if (cloudName) {
        _appBarName = *cloudName;
        _appBarRole = QStringLiteral("owner");
        rebuildIdentityBar();
    }
    // Layers decided while the loading view was up appear now.
    showIdleLock(_idleLockShown);
    showLoginBarrier(_loginBarrierShown);
    QTimer::singleShot(0, this, [this]() {
        _refreshAppBarLoginDisplay();
        _loadDashboard();
    });
}

void HomeScreen::_finishBootstrap() {
    _refreshAppBarLoginDisplay();
    QTimer::singleShot(0, this, &HomeScreen::_tryStartupScreenAfterLogin);
}

void HomeScreen::_tryStartupScreenAfterLogin() {
    if (!_sessionReady || _loginBarrierShown || _startupScreenDone) {
        return;
    }
    const QString screen = _uiPrefs.startupScreen;
    if (screen == QLatin1String("home")) {
        return;
    }
    _startupScreenDone = true;
    static const QStringList known = {QStringLiteral("sale"), QStringLiteral("purchase"), QStringLiteral("inventory"),
                                      QStringLiteral("cash"), QStringLiteral("expense")};
    if (known.contains(screen)) {
        _openedStartupScreen = screen;
        Q_EMIT startupScreenRequested(screen);
        static const QHash<QString, QString> modules = {{QStringLiteral("sale"), QStringLiteral("sales")},
                                                        {QStringLiteral("purchase"), QStringLiteral("purchases")},
                                                        {QStringLiteral("inventory"), QStringLiteral("inventory")},
                                                        {QStringLiteral("cash"), QStringLiteral("cash")},
                                                        {QStringLiteral("expense"), QStringLiteral("expenses")}};
        const QString module = modules.value(screen);
        // The chosen screen opens when its module exists; openModule says
        // so otherwise and reloads the figures once it has closed.
        QTimer::singleShot(0, this, [this, module]() { _dashboard->openModule({module, QString(), false}); });
    }
}

void HomeScreen::_loadStoreSettings() {
    const ShellStoreSettings::Loaded loaded = ShellStoreSettings::load();
    if (const auto notice = StoreSettingsStore::takeRecoveryNotice()) {
        _showError(*notice);
    }
    if (loaded.state == ShellStoreSettings::State::NotAnObject) {
        qWarning().noquote() << "store_settings.json parse failed: not a JSON object";
        return;
    }
    if (loaded.state != ShellStoreSettings::State::Loaded) {
        return;
    }
    applyLoadedSettings(loaded.values);
    _dashboard->reloadSettings();
    refreshLogo();
}

void HomeScreen::applyLoadedSettings(const ShellStoreSettings::Values& values) {
    _storeName = values.storeName;
    _uiPrefs = values.uiPrefs;
    _service.context().setSecurity(values.security);
    // The store preference owns the scanner switch; screens that need scans
    // whatever the preference turn it on for themselves.
    HardwareBarcodeScanner::instance().setEnabled(values.uiPrefs.hardwareBarcodeScannerEnabled);
    AppTheme::instance().apply(values.isDarkMode, values.themeColorKey);
    if (values.uiTextScale) {
        AppLocaleState::instance().applySavedTextScale(OrderedJson(*values.uiTextScale));
    }
    // A language saved in the settings turns the whole interface at once:
    // every open screen follows AppLocaleState::languageChanged.
    AppLocaleState::instance().applySavedLanguageCode(values.uiPrefs.languageCode);
    retranslate();
}

void HomeScreen::_loadDashboard() {
    ++_dashboardLoads;
    _dashboard->reload();
    Q_EMIT dashboardReloadRequested();
}

void HomeScreen::_refreshDashboardAfterMutation() {
    _dashboard->figures().invalidateDashboardCaches();
    _loadDashboard();
}

// --------------------------------------------------- sign-in and session --

void HomeScreen::_syncStaffLoginGateFromPrefs() {
    const bool guestOrNone = !_service.context().session() || _service.context().isGuestSession();
    showLoginBarrier(_service.context().security().requireStaffLoginOnLaunch() && guestOrNone);
}

void HomeScreen::_onRememberLoginChanged(bool remember) {
    _uiPrefs.rememberLoginUsername = remember;
    saveRememberedLogin();
}

void HomeScreen::saveRememberedLogin() {
    try {
        ShellStoreSettings::saveRememberedLogin(_uiPrefs.rememberLoginUsername, _uiPrefs.lastRememberedUsername);
    } catch (const std::exception& e) {
        _showError(UserErrorText::of(e));
    }
}

void HomeScreen::_completeLoginAfterSuccess(const QString& username, const AppUserSession& session) {
    _sessionReady = true;
    if (_adminMenu) {
        _adminMenu->onStaffSignedIn();
    }
    _service.context().setIdleLocked(false);
    showIdleLock(false);
    showLoginBarrier(false);
    if (_uiPrefs.rememberLoginUsername) {
        _uiPrefs.lastRememberedUsername = username;
        saveRememberedLogin();
    }
    _sessionUserName = session.username;
    _refreshAppBarLoginDisplay();
    _startIdleWatcher();
    _loadDashboard();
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
        if (_service.identity().cloudAccountLink().session()) {
            role = QStringLiteral("owner");
            name = cloudDisplayName(_service).value_or(AppLocalizations::sessionIdentityGuestLabel());
        }
        if (name == _appBarName && role == _appBarRole && !_appBarAvatarPath) {
            return;
        }
    } else {
        try {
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
    rebuildIdentityBar();
}

void HomeScreen::_openSessionIdentitySheet() {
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
        } catch (const std::exception&) {
        }
    }
    QPointer<HomeScreen> self(this);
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
            // The cloud-account page arrives with the cloud account; until
            // then the staff sign-in serves as the way in.
            if (staffSignedIn) {
                _openStaffMyAccountDialog();
            } else {
                _openStaffLoginFormFullscreen();
            }
            break;
        case SessionIdentitySheetAction::signOut: {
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
            QPointer<QDialog> guard(dialog);
            self->_confirmStaffLogout(dialog, [self, guard](bool confirmed) {
                if (!confirmed || !self) {
                    return;
                }
                if (guard) {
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
    auto* dialog = new QDialog(context ? context : this);
    dialog->setObjectName(QStringLiteral("staffLogoutConfirm"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    dialog->setWindowTitle(AppLocalizations::subscriberAccountSignOutConfirmTitle());
    auto* layout = new QVBoxLayout(dialog);
    auto* icon = new QLabel(dialog);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("lock"), AppTheme::instance().colors().errorStrong, 36));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* title = new QLabel(AppLocalizations::subscriberAccountSignOutConfirmTitle(), dialog);
    title->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(title, 1.25, true);
    layout->addWidget(title);
    auto* body = new QLabel(AppLocalizations::staffLogoutConfirmBody(), dialog);
    body->setWordWrap(true);
    body->setMinimumWidth(360);
    layout->addWidget(body);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::cancel(), dialog);
    cancel->setObjectName(QStringLiteral("staffLogoutCancel"));
    auto* out = new QPushButton(AppLocalizations::logout(), dialog);
    out->setObjectName(QStringLiteral("staffLogoutConfirmButton"));
    out->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                           .arg(AppDesign::css(AppTheme::instance().colors().errorContainer),
                                AppDesign::css(AppTheme::instance().colors().onErrorContainer)));
    row->addWidget(cancel);
    row->addWidget(out);
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(out, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(dialog, &QDialog::finished, dialog,
            [answered = std::move(answered)](int result) { answered(result == QDialog::Accepted); });
    dialog->open();
}

void HomeScreen::_returnToGuestSession(bool logoutSubscriber) {
    _service.context().setIdleLocked(false);
    _stopIdleWatcher();
    if (logoutSubscriber) {
        // The cloud account's sign-out belongs to the cloud runtime; without
        // one there is no cloud session to end.
    }
    _service.context().clearSession();
    _dashboard->resetForGuestSession();
    try {
        _service.identity().enterGuestMode();
    } catch (const std::exception& e) {
        qWarning().noquote() << "HomeScreen enterGuestMode after logout: " + QString::fromUtf8(e.what());
    }
    _sessionReady = _service.context().session().has_value();
    showIdleLock(false);
    _sessionUserName = _service.context().session() ? _service.context().session()->username : QStringLiteral("-");
    _appBarName = AppLocalizations::sessionIdentityGuestLabel();
    _appBarRole = QStringLiteral("guest");
    _appBarAvatarPath.reset();
    rebuildIdentityBar();
    _syncStaffLoginGateFromPrefs();
    _finalizeGuestSessionAfterLogout();
}

void HomeScreen::_finalizeGuestSessionAfterLogout() {
    try {
        _service.identity().ensureLocalOwnerForSubscription();
    } catch (const std::exception&) {
    }
    _refreshAppBarLoginDisplay();
    _loadDashboard();
    _startIdleWatcher();
}

// ------------------------------------------------------------ idle lock --

void HomeScreen::_startIdleWatcher() {
    _stopIdleWatcher();
    if (!_service.context().session() || _service.context().isGuestSession()) {
        return;
    }
    if (_service.context().security().idleLockEnabled()) {
        _service.context().bumpActivity();
        _idleWatcher->start(_options.timings.idleTickMs);
    }
}

void HomeScreen::_stopIdleWatcher() { _idleWatcher->stop(); }

void HomeScreen::_idleTick() {
    if (!_sessionReady || _idleLockShown) {
        return;
    }
    if (!_service.context().session() || _service.context().isGuestSession()) {
        return; // a guest is never locked
    }
    if (!_service.context().security().idleLockEnabled()) {
        return;
    }
    if (_service.context().isIdleExceeded(_service.context().idleLockDuration())) {
        _service.context().setIdleLocked(true);
        showIdleLock(true);
    }
}

// ----------------------------------------------------------------- exit --

void HomeScreen::_promptCloseApplication() {
    QPointer<HomeScreen> self(this);
    _handleAppExit([self](bool end) {
        if (self && end) {
            self->_leaveApplication();
        }
    });
}

QString HomeScreen::exitQuestionText(bool backup, const QString& folderPath, const QString& driveLetter) {
    if (!backup) {
        return AppLocalizations::confirmExitNoAutoBackup();
    }
#ifdef Q_OS_WIN
    if (folderPath.trimmed().isEmpty()) {
        return AppLocalizations::confirmExitWithBackup(ShellStoreSettings::sanitizeDriveLetter(driveLetter));
    }
#endif
    // Elsewhere, or with a chosen folder, the question names the folder the
    // backup goes to.
    const QString file = ExitBackupWriter::resolveBackupFilePath(folderPath, driveLetter, QStringLiteral("x"));
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    return AppLocalizations::confirmExitWithBackupFolder(BidiText::unbrokenPath(folder));
}

void HomeScreen::_handleAppExit(std::function<void(bool)> answered) {
    if (_exiting) {
        answered(false);
        return;
    }
    const bool backup = _uiPrefs.autoBackupOnExit;
    const QString message = exitQuestionText(backup, _uiPrefs.backupFolderPath, _uiPrefs.backupDriveLetter);
    QPointer<HomeScreen> self(this);
    ThankYouExitDialog::ask(this, message, _storeName, [self, backup, answered](bool close) {
        if (!self || !close) {
            answered(false);
            return;
        }
        if (!backup) {
            answered(true);
            return;
        }
        self->_exiting = true;
        const QString path = ExitBackupWriter::resolveBackupFilePath(
            self->_uiPrefs.backupFolderPath, self->_uiPrefs.backupDriveLetter,
            ExitBackupWriter::stamp(LocalTimestamp::currentDateTime()));
        auto finished = [self, answered](bool ok, const QString& pathOrError) {
            if (!self) {
                answered(true);
                return;
            }
            self->_exiting = false;
            self->showExitBackupResult(ok, pathOrError, [answered]() { answered(true); });
        };
        if (!self->_options.exitBackupWriter) {
            finished(false, AppLocalizationsHome::homeExitBackupUnavailable());
            return;
        }
        self->_options.exitBackupWriter->start(path, finished);
    });
}

void HomeScreen::showExitBackupResult(bool ok, const QString& text, std::function<void()> closed) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(ok ? QStringLiteral("exitBackupSaved") : QStringLiteral("exitBackupFailed"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    const QString title = ok ? AppLocalizations::backupSavedTitle() : AppLocalizations::backupFailedTitle();
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* t = new QLabel(title, dialog);
    ShellFonts::apply(t, 1.25, true);
    layout->addWidget(t);
    auto* body = new QLabel(ok ? AppLocalizations::backupSavedBody(text) : AppLocalizations::backupFailedBody(text), dialog);
    body->setObjectName(QStringLiteral("exitBackupBody"));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setMinimumWidth(360);
    layout->addWidget(body);
    auto* quit = new QPushButton(AppLocalizations::quitApp(), dialog);
    quit->setObjectName(QStringLiteral("exitBackupQuit"));
    layout->addWidget(quit, 0, Qt::AlignTrailing);
    connect(quit, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(dialog, &QDialog::finished, dialog, [closed = std::move(closed)]() { closed(); });
    dialog->open();
}

void HomeScreen::_leaveApplication() {
    if (_options.exitApplication) {
        _options.exitApplication(window());
    } else {
        AppShutdown::exitApplication(window());
    }
}

std::optional<QString> HomeScreen::_syncWindowsStartupRegistration(bool enabled) {
    return _options.startupRegistration->syncStartWithSystem(enabled);
}

void HomeScreen::_showSuccess(const QString& message) {
    _lastSnack = message;
    ProductPickSound::playIfEnabled(_uiPrefs.enableSounds);
    AppSnackBar::show(this, message, AppSnackBar::successColor());
}

void HomeScreen::_showError(const QString& message, QWidget* messengerContext) {
    _lastSnack = message;
    AppSnackBar::show(messengerContext ? messengerContext : this, message);
}

// ------------------------------------------------------------ dashboard --

void HomeScreen::installModuleOpeners() {
    HomeModuleOpeners& openers = _dashboard->openers();
    // The inventory tile opens the inventory module.
    openers.set(QStringLiteral("inventory"), [this](const HomeModuleOpeners::Request&) { _adminMenu->openInventory(); });
    // The sales and purchase tiles open the invoice editor; a saved invoice
    // refreshes the figures.
    const auto editor = [this](InvoiceEditorMode mode) {
        return [this, mode](const HomeModuleOpeners::Request& request) {
            QPointer<HomeScreen> self(this);
            showInvoiceEditor(_service, mode, this, [self]() {
                if (self) {
                    self->_loadDashboard();
                }
            }, request.openArchiveOnStart);
        };
    };
    // The sales tile's quote chip opens the price-quote desk, which makes
    // its own permission and preference checks; the figures reload after.
    openers.set(QStringLiteral("sales"), [this, sale = editor(InvoiceEditorMode::sale)](
                                             const HomeModuleOpeners::Request& request) {
        if (request.shortcut == QLatin1String("sales_quote")) {
            QPointer<HomeScreen> self(this);
            openPriceQuoteDeskWithStoreSettings(_service, this);
            if (self) {
                self->_loadDashboard();
            }
            return;
        }
        sale(request);
    });
    openers.set(QStringLiteral("purchases"), editor(InvoiceEditorMode::purchase));
    // The finance hub opens as a full page; the figures reload when it closes.
    // The cheques shortcut opens the cheque register on its own.
    openers.set(QStringLiteral("banks"), [this](const HomeModuleOpeners::Request& request) {
        QPointer<HomeScreen> self(this);
        const auto reload = [self]() {
            if (self) {
                self->_loadDashboard();
            }
        };
        if (request.shortcut == QLatin1String("cheques_open")) {
            showChequesScreen(_service, this, reload);
        } else {
            // The hub's settlement tiles record a receipt or payment through
            // the partners' settlement dialog.
            showBanksScreen(_service, this, reload,
                            [this](QWidget* parent, bool isCustomer,
                                   const std::vector<PartnerRow>& partners) -> std::optional<double> {
                                std::vector<SettlementPartner> choices;
                                for (const PartnerRow& p : partners) {
                                    choices.push_back({p.id, p.name});
                                }
                                const auto result = PartnerSettlementDialog::open(
                                    _service, parent, isCustomer ? PartnerKind::Customer : PartnerKind::Supplier,
                                    PartnerModuleContext::fromStoreSettings(_service).money, std::move(choices));
                                return result ? std::optional<double>(result->amount) : std::nullopt;
                            });
        }
    });
    // The customers tile opens the customers module; its "add" shortcut
    // opens the new-customer form at once. Payments and balances change the
    // figures, so they reload when it closes.
    openers.set(QStringLiteral("customers"), [this](const HomeModuleOpeners::Request& request) {
        QPointer<HomeScreen> self(this);
        CustomerScreen::open(_service, this, request.shortcut == QLatin1String("customers_add"));
        if (self) {
            self->_loadDashboard();
        }
    });
    // The suppliers tile opens the suppliers module, its "add" shortcut
    // with the new-supplier form showing.
    openers.set(QStringLiteral("suppliers"), [this](const HomeModuleOpeners::Request& request) {
        QPointer<HomeScreen> self(this);
        SupplierScreen::open(_service, this, request.shortcut == QLatin1String("suppliers_add"));
        if (self) {
            self->_loadDashboard();
        }
    });
}

void HomeScreen::_toggleDarkMode() {
    const bool dark = !AppTheme::instance().isDarkMode();
    AppTheme::instance().apply(dark);
    try {
        StoreSettingsStore store;
        const StoreSettingsStore::Loaded loaded = store.loadSettings();
        StoreSettingsBundle bundle = loaded.bundle;
        bundle.isDarkMode = dark;
        store.saveSettings(loaded, bundle, _service.context().security());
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

void HomeScreen::_openMyAccount() {
    if (_service.context().session() && !_service.context().isGuestSession()) {
        _openStaffMyAccountDialog();
    } else {
        _openStaffLoginFormFullscreen();
    }
}

void HomeScreen::_showNotice(const QString& message) {
    _lastSnack = message;
    AppSnackBar::show(this, message);
}

void HomeScreen::_showGlobalSearch() {
    if (_loading || !_service.context().session()) {
        return;
    }
    HomeQuickSearch search(_service);
    GlobalSearchDialog dialog([&search](const QString& text, std::function<void(GlobalSearchDialog::Hits)> done) {
        done(search.globalQuickSearch(text));
    });
    dialog.setParent(this, dialog.windowFlags());
    QPointer<HomeScreen> self(this);
    dialog.exec();
    if (!self) {
        return;
    }
    if (const auto hit = dialog.chosen()) {
        _openSearchHit(*hit);
    }
}

void HomeScreen::_openSearchHit(const QuickSearchHit& hit) {
    if (hit.hitType == QLatin1String("customer")) {
        _dashboard->openModule({QStringLiteral("customers"), QString(), false});
        return;
    }
    if (hit.hitType == QLatin1String("product")) {
        _dashboard->openModule({QStringLiteral("inventory"), QString(), false});
        return;
    }
    if (hit.hitType != QLatin1String("sale_invoice") && hit.hitType != QLatin1String("purchase_invoice")) {
        return;
    }
    const bool sale = hit.hitType == QLatin1String("sale_invoice");
    QString text;
    try {
        const InvoicePrintPayload payload =
            _service.invoicing().invoiceForPrint(hit.id, sale ? QStringLiteral("sale") : QStringLiteral("purchase"));
        text = InvoiceHitDetails::text(hit.id, payload, StoreSettingsStore().loadStoreUiPreferences());
    } catch (const std::exception& e) {
        _showError(AppLocalizations::invoiceOpenFailed(UserErrorText::of(e)));
        return;
    }
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("invoiceHitDetails"));
    dialog.setLayoutDirection(AppLocaleState::instance().layoutDirection());
    const QString title = hit.title.isEmpty() ? AppLocalizations::invoiceDefaultTitle() : hit.title;
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(title, &dialog);
    ShellFonts::apply(heading, 1.2, true);
    layout->addWidget(heading);
    auto* body = new QPlainTextEdit(text, &dialog);
    body->setObjectName(QStringLiteral("invoiceHitText"));
    body->setReadOnly(true);
    layout->addWidget(body, 1);
    auto* close = new QPushButton(AppLocalizations::close(), &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignTrailing);
    DialogFit::fit(&dialog, QSize(560, 520));
    dialog.exec();
}
