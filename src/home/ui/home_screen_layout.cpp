// The home screen's frame: the loading view, the dashboard body, the compact
// navigation bar, the keys, the colours and the window class (compact below
// 900 px). The app bar is built in home_screen_app_bar.cpp.
#include "home/ui/home_screen.h"

#include "backup/ui/backup_centre_flows.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_session_controller.h"
#include "identity/identity_service.h"
#include "identity/ui/session_identity_bar.h"
#include "l10n/app_localizations.h"
#include "shell/ui/idle_lock_barrier.h"
#include "shell/ui/staff_login_gate_barrier.h"
#include "shell/update_check_controller.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ruzidov_brand_lockup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the home screen as a stack of two pages, a loading view and a frame holding the app bar,
// the dashboard and the bottom navigation bar, then keeps it matched to theme, language and width.
// The widgets are created first; colours, texts and the window class follow because they
// dereference those widgets without checks. Later theme changes run the colour step again, and
// each resize repeats the window class, the badge and the overlay placement.
void HomeScreen::buildFrame() {
    _stack = new QStackedLayout(this);
    buildLoadingView();
    _stack->addWidget(_loadingView);

    _frame = new QWidget(this);
    _frame->setObjectName(QStringLiteral("homeFrame"));
    auto* fl = new QVBoxLayout(_frame);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(0);
    buildAppBar();
    fl->addWidget(_appBar);
    buildDashboard();
    fl->addWidget(_dashboard, 1);
    buildNavBar();
    fl->addWidget(_navBar);
    _stack->addWidget(_frame);
    // The stack starts on the loading view, and nothing in this function switches it to the frame.
    _stack->setCurrentWidget(_loadingView);

    auto* darkKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
    // With window context the key works whichever child of the active window has the focus.
    darkKey->setContext(Qt::WindowShortcut);
    connect(darkKey, &QShortcut::activated, this, &HomeScreen::_toggleDarkMode);
    auto* searchKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    searchKey->setContext(Qt::WindowShortcut);
    connect(searchKey, &QShortcut::activated, this, &HomeScreen::_showGlobalSearch);
    setFocusPolicy(Qt::StrongFocus);

    // Needs the app bar, the frame and the navigation bar, so it cannot move above their
    // construction.
    applyFrameColours();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &HomeScreen::applyFrameColours);
    rebuildIdentityBar();
    retranslate();
    applyWindowClass();
}

void HomeScreen::buildLoadingView() {
    _loadingView = new QWidget(this);
    _loadingView->setObjectName(QStringLiteral("homeLoadingView"));
    auto* lv = new QVBoxLayout(_loadingView);
    lv->addStretch(1);
    lv->addWidget(new RuziDovBrandLockup(168, _loadingView), 0, Qt::AlignHCenter);
    auto* ring = new QProgressBar(_loadingView);
    // An empty range from 0 to 0 makes Qt show a moving busy indicator instead of a percentage.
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
}

void HomeScreen::buildDashboard() {
    _dashboard = new HomeDashboard(_service, _options.figuresClock, _frame);
    // The dashboard receives the address of the admin menu's own backup flows, so both work on one
    // object; _adminMenu must already exist here.
    _dashboard->setBackupFlows(&_adminMenu->backupFlows());
    _adminMenu->backupFlows().setReloadFigures([this]() { _loadDashboard(); });
    // Evaluated when the probe is called, not now; while the admin menu has no update controller
    // the answer is simply no update.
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
    // The installers register their handlers on _dashboard->openers(), so they run only after
    // _dashboard has been assigned.
    installModuleOpeners();
    installExpenseOpeners();
    installReportOpeners();
    installDeskToolOpeners();
    installCloudOpeners();
}

// Compact windows: sale, purchase and backup at the bottom.
void HomeScreen::buildNavBar() {
    _navBar = new QWidget(_frame);
    _navBar->setObjectName(QStringLiteral("homeNavBar"));
    // Lets this plain widget paint the background and top border that applyFrameColours gives it
    // through a style sheet.
    _navBar->setAttribute(Qt::WA_StyledBackground);
    _navBar->setFixedHeight(64);
    auto* nav = new QHBoxLayout(_navBar);
    nav->setContentsMargins(0, 0, 0, 0);
    for (const QString& key : {QStringLiteral("sale"), QStringLiteral("purchase"), QStringLiteral("backup")}) {
        auto* b = new QToolButton(_navBar);
        // retranslate() recovers the key by cutting the first four characters, so the prefix must
        // stay exactly four long: "nav_sale" gives "sale".
        b->setObjectName(QStringLiteral("nav_") + key);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(26, 26));
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The key is captured by value because the loop variable is gone by the time a button is
        // clicked.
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
}

void HomeScreen::applyFrameColours() {
    const QColor seed = AppTheme::instance().seedColor();
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Selectors go by object name, so renaming one of these widgets would silently drop its
    // styling. The four colours are the seed for the background, then text, outline and hover; %2
    // is used for both the title and the admin button.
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
}

void HomeScreen::applyWindowClass() {
    // The limit itself counts as wide: 899 px is compact, 900 px is not.
    const bool compact = width() < 900;
    _compact = compact;
    _leadingArea->setVisible(!compact);
    _adminIconButton->setVisible(compact);
    // The icon button borrows the menu of the full admin button, so the compact and wide layouts
    // offer the same entries.
    _adminIconButton->setMenu(_adminMenu->button()->menu());
    _themeButton->setVisible(!compact);
    _auditButton->setVisible(!compact);
    _quitButton->setVisible(!compact);
    _moreButton->setVisible(compact);
    _navBar->setVisible(compact);
    // The bar carries the class it was built for in its "compact" property, so it is rebuilt only
    // when the limit is crossed. Going from 1000 to 950 px leaves it alone, while going from 950
    // to 850 px replaces it. Without this test every step of a window drag would build a new bar.
    if (_identityBar && _identityBar->property("compact").toBool() != compact) {
        rebuildIdentityBar();
    }
}

void HomeScreen::retranslate() {
    _loadingText->setText(AppLocalizations::splashLoadingHint());
    _title->setText(AppLocalizations::welcomeTitle());
    _adminIconButton->setToolTip(AppLocalizations::systemAdmin());
    _searchButton->setToolTip(AppLocalizations::quickSearchTooltip());
    _bellButton->setToolTip(AppLocalizations::notificationsCenterTooltip());
    // The tooltip names the opposite theme: in dark mode the light text is shown.
    _themeButton->setToolTip(AppTheme::instance().isDarkMode() ? AppLocalizations::themeLightTooltip()
                                                               : AppLocalizations::themeDarkTooltip());
    _auditButton->setToolTip(AppLocalizations::menuAudit());
    _quitButton->setToolTip(AppLocalizations::quitApp());
    _moreButton->setToolTip(AppLocalizations::homeMoreMenuTooltip());
    // Finds the buttons through the widget tree, as no member keeps them; any other tool button
    // added to this bar would be labelled here too.
    for (QToolButton* b : _navBar->findChildren<QToolButton*>()) {
        const QString key = b->objectName().mid(4);
        // A key other than sale or purchase gets the backup text, matching the fallback in the
        // click handler.
        b->setToolTip(key == QLatin1String("sale")       ? AppLocalizations::navSales()
                      : key == QLatin1String("purchase") ? AppLocalizations::navPurchases()
                                                         : AppLocalizations::backupTooltip());
    }
    _session->relabelGuest();
    // The identity bar is built anew instead of relabelled, so pointers to the old bar must not be
    // kept across a language change.
    rebuildIdentityBar();
}

// Uses the dashboard and the app bar widgets unchecked, so buildFrame() has to be finished before
// the first resize event arrives.
void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWindowClass();
    updateBadge(_dashboard->alertCount());
    // The barriers get their geometry by hand, so without this call they would keep the old size
    // and leave part of an enlarged window uncovered.
    stackOverlays();
}

// The idle lock and the login barrier cover the whole screen, the login
// barrier on top.
void HomeScreen::stackOverlays() {
    // Either barrier may be absent and is then skipped. raise() puts a widget above its siblings,
    // so the one handled last ends on top; swapping the two blocks would let the idle lock hide
    // the login.
    if (IdleLockBarrier* lock = _session->idleLockBarrier()) {
        lock->setGeometry(rect());
        lock->raise();
    }
    if (StaffLoginGateBarrier* login = _session->loginBarrier()) {
        login->setGeometry(rect());
        login->raise();
    }
}
