// The home screen's app bar: the identity bar and the admin menu (wide
// windows) or the admin icon and the "more" menu (compact ones), the title,
// the quick search, the bell with its badge, the theme, audit and quit
// buttons, and the store's logo.
#include "home/ui/home_screen.h"

#include "home/home_alert_count.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_exit_flow.h"
#include "home/ui/home_session_controller.h"
#include "home/ui/home_icons.h"
#include "identity/ui/session_identity_bar.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"
#include "reports/ui/audit_log_screen.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kept_menu.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/shell_fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

// The session controller and the exit flow must exist before this runs, since their pointers are
// taken here as receivers of connections. The dashboard is only reached from inside the lambdas,
// when a signal arrives.
void HomeScreen::buildAppBar() {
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
    _adminMenu->setStartupSync(
        [this](bool enabled) { return _exitFlow->syncWindowsStartupRegistration(enabled); });
    ShellFonts::apply(_adminMenu->button(), 1.0, true);
    _adminMenu->button()->setParent(_leadingArea);
    la->addWidget(_adminMenu->button());
    bar->addWidget(_leadingArea);
    // The store settings are read again before the dashboard loads, so the reload comes after the
    // change has been taken in.
    connect(_adminMenu, &HomeAdminMenu::settingsChanged, this, [this]() {
        _starter->loadStoreSettings();
        _loadDashboard();
    });
    connect(_adminMenu, &HomeAdminMenu::staffSignInRequested, this,
            [this]() { _session->openStaffLoginFormFullscreen(); });
    // The dashboard is reset first and loaded last. In between, the app bar's login display and
    // the staff gate are brought up to the new session, so the figures are loaded only when both
    // are settled.
    connect(_adminMenu, &HomeAdminMenu::sessionReplaced, this, [this]() {
        _dashboard->resetForGuestSession();
        _session->refreshAppBarLoginDisplay();
        _session->syncStaffLoginGateFromPrefs();
        _loadDashboard();
    });
    // The controller is the receiver, so Qt drops the connection when it is destroyed. That
    // matters because the controller is a member and goes before the child widgets do.
    connect(_adminMenu, &HomeAdminMenu::myAccountRequested, _session.get(),
            &HomeSessionController::openMyAccountPage);

    // The button is made as a child of the bar but not placed; its position comes from the order
    // of the addWidget calls below. It has no icon until refreshAppBarIcons sets one.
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
    // With InstantPopup a press opens the button's menu at once and clicked is not emitted, so the
    // button needs no click handler.
    _adminIconButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(_adminIconButton);

    // This stretch and the one after the title share the free width equally, which centres the
    // title between the two groups of buttons rather than in the window.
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
    // The badge is a child of the bell and in no layout, so updateBadge has to place it by hand.
    // The corner radius of 8 is half the height of 16 it gets there, which rounds its ends fully.
    _badge = new QLabel(_bellButton);
    _badge->setObjectName(QStringLiteral("homeBellBadge"));
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px;"
                                         " padding: 0 4px; font-size: 10px; font-weight: bold; }")
                              .arg(AppDesign::css(AppTheme::instance().colors().homeBellBadge),
                                   AppDesign::css(AppTheme::instance().colors().onAccent)));
    // Stays hidden until updateBadge is given a count that has a text.
    _badge->hide();
    _themeButton = barButton(QStringLiteral("homeThemeToggle"));
    connect(_themeButton, &QToolButton::clicked, this, &HomeScreen::_toggleDarkMode);
    bar->addWidget(_themeButton);
    _auditButton = barButton(QStringLiteral("homeAudit"));
    connect(_auditButton, &QToolButton::clicked, this, [this]() { AuditLogScreen::open(_service, this); });
    bar->addWidget(_auditButton);
    _quitButton = barButton(QStringLiteral("homeQuit"));
    connect(_quitButton, &QToolButton::clicked, _exitFlow.get(), &HomeExitFlow::promptCloseApplication);
    bar->addWidget(_quitButton);
    _moreButton = barButton(QStringLiteral("homeMore"));
    _moreButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(_moreButton);
    _logo = new QLabel(_appBar);
    _logo->setObjectName(QStringLiteral("homeLogo"));
    _logo->setFixedSize(38, 38);
    _logo->setAlignment(Qt::AlignCenter);
    bar->addWidget(_logo);
}

// The icons are drawn in fixed colours and do not follow the theme by themselves, so they have to
// be made again when its colours change. The navigation bar must already be built, because its
// buttons are recoloured here too.
void HomeScreen::refreshAppBarIcons() {
    const QColor white = AppTheme::instance().colors().onAccent;
    const QColor seed = AppTheme::instance().seedColor();
    _adminIconButton->setIcon(HomeIcons::icon(QStringLiteral("admin"), white, 22));
    _searchButton->setIcon(HomeIcons::icon(QStringLiteral("search"), white, 22));
    _bellButton->setIcon(HomeIcons::icon(QStringLiteral("bell"), white, 22));
    const bool dark = AppTheme::instance().isDarkMode();
    // The icon shows the mode that is on now, while the theme entry of the "more" menu names the
    // mode a tap leads to.
    _themeButton->setIcon(HomeIcons::icon(dark ? QStringLiteral("moon") : QStringLiteral("sun"), white, 22));
    _auditButton->setIcon(HomeIcons::icon(QStringLiteral("audit"), white, 22));
    _quitButton->setIcon(HomeIcons::icon(QStringLiteral("power"), white, 22));
    _moreButton->setIcon(HomeIcons::icon(QStringLiteral("more_vert"), white, 22));
    for (QToolButton* b : _navBar->findChildren<QToolButton*>()) {
        // Skips the first four characters of the object name, and the rest picks the icon: "sale"
        // gets the cart, "purchase" the bag, and any other button the backup icon.
        const QString key = b->objectName().mid(4);
        b->setIcon(HomeIcons::icon(key == QLatin1String("sale")       ? QStringLiteral("cart")
                                   : key == QLatin1String("purchase") ? QStringLiteral("bag")
                                                                      : QStringLiteral("backup"),
                                   seed, 26));
    }
    // The logo's backing, and the shop icon that stands in for a logo, use theme colours as well.
    refreshLogo();
}

// Without a dashboard the path counts as empty, so this can run before the dashboard is built.
void HomeScreen::refreshLogo() {
    const QString path = _dashboard ? _dashboard->settings().storeLogoPath.value_or(QString()).trimmed() : QString();
    QPixmap logo;
    if (!path.isEmpty()) {
        // A relative path is taken from the app data directory, not from the working directory of
        // the process.
        const QString absolute = QFileInfo(path).isAbsolute() ? path : QDir(AppDataPaths::appDataDirectoryPath()).filePath(path);
        logo.load(absolute);
    }
    // An empty path and a file that cannot be loaded both leave the pixmap null, and both end in
    // the shop icon.
    if (!logo.isNull()) {
        // Fits the logo into 34 by 34 inside the label's 38 by 38 and keeps its proportions: an
        // image of 200 by 100 becomes 34 by 17. The radius of 19 is half the label's side, so the
        // backing is a circle.
        _logo->setPixmap(logo.scaled(34, 34, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        _logo->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 19px; }")
                                 .arg(AppDesign::css(AppTheme::instance().colors().surfaceCard)));
    } else {
        _logo->setPixmap(HomeIcons::pixmap(QStringLiteral("shop"), AppTheme::instance().colors().onAccent, 22));
        _logo->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 19px; }")
                                 .arg(AppDesign::css(AppTheme::instance().colors().onAccentBadge)));
    }
}

void HomeScreen::rebuildMoreMenu() {
    // Filled again in place, never made anew: this runs after a sign-in or
    // sign-out, which the identity entry of this very menu may have led to.
    // Each entry runs once the menu has returned.
    QMenu* menu = KeptMenu::emptied(_moreButton, QStringLiteral("homeMoreMenu"));
    QAction* header = menu->addAction(_session->appBarName() + QStringLiteral(" · ") +
                                      AppLocalizations::securityRole(_session->appBarRole()));
    // The first entry only tells who is signed in and in which role, so it cannot be chosen.
    header->setEnabled(false);
    QPointer<HomeScreen> self(this);
    // Adds an entry that runs a method of this screen. The action runs later, after the menu has
    // returned, so it holds a guarded pointer and does nothing if the screen has gone by then.
    const auto entry = [this, menu, self](const QString& name, const QString& text, void (HomeScreen::*run)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        KeptMenu::onChosen(a, _moreButton, [self, run] {
            if (self) {
                (self->*run)();
            }
        });
    };
    QAction* identity = menu->addAction(AppLocalizations::sessionIdentityTapTooltip());
    identity->setObjectName(QStringLiteral("more_identity"));
    // This entry and the quit entry call the controllers directly, so each guards its own
    // controller instead of the screen.
    QPointer<HomeSessionController> session(_session.get());
    KeptMenu::onChosen(identity, _moreButton, [session] {
        if (session) {
            session->openSessionIdentitySheet();
        }
    });
    menu->addSeparator();
    entry(QStringLiteral("more_theme"),
          AppTheme::instance().isDarkMode() ? AppLocalizations::themeLightTooltip() : AppLocalizations::themeDarkTooltip(),
          &HomeScreen::_toggleDarkMode);
    entry(QStringLiteral("more_backup"), AppLocalizations::backupTooltip(), &HomeScreen::_interactiveBackup);
    QAction* quit = menu->addAction(AppLocalizations::quitApp());
    quit->setObjectName(QStringLiteral("more_close_app"));
    QPointer<HomeExitFlow> exitFlow(_exitFlow.get());
    KeptMenu::onChosen(quit, _moreButton, [exitFlow] {
        if (exitFlow) {
            exitFlow->promptCloseApplication();
        }
    });
}

// The count becomes a text first, and an empty text hides the badge. The text has to be set before
// the width is taken from the size hint.
void HomeScreen::updateBadge(int count) {
    const QString text = HomeAlertCount::badgeText(count);
    _badge->setText(text);
    _badge->setVisible(!text.isEmpty());
    _badge->adjustSize();
    _badge->setMinimumWidth(16);
    // At least as wide as it is high, so a short text sits in a circle and a longer one widens the
    // badge.
    const int w = std::max(16, _badge->sizeHint().width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Sits at the top outer corner of the bell: at the left edge in right-to-left layouts, else
    // against the right edge. With a bell 36 wide and a badge 24 wide, x is 12.
    _badge->setGeometry(rtl ? 0 : _bellButton->width() - w, 0, w, 16);
    _badge->raise();
}

// isHidden tells whether the badge itself was hidden. isVisible would also be false while the
// window is not on screen, and the text would then be lost.
QString HomeScreen::badgeText() const { return _badge->isHidden() ? QString() : _badge->text(); }

// The bar takes name, role and form in its constructor, so a change of any of them means a new
// bar.
void HomeScreen::rebuildIdentityBar() {
    if (_identityBar) {
        // The old bar may still be handling an event, so it is deleted later from the event loop.
        // Hiding it first takes it out of the layout at once, so the two bars do not share the
        // holder's width.
        _identityBar->hide();
        _identityBar->deleteLater();
    }
    // The compact form is for widths under 900: 899 is compact, 900 is not.
    _identityBar = new SessionIdentityBar(_session->appBarName(), _session->appBarRole(), width() < 900,
                                          _identityHolder);
    _identityBar->setObjectName(QStringLiteral("homeIdentityBar"));
    _identityBar->setProperty("compact", width() < 900);
    _identityHolder->layout()->addWidget(_identityBar);
    // The sheet opens once the tap is over: a sign-in or sign-out from it
    // makes the bar anew.
    QPointer<HomeSessionController> session(_session.get());
    connect(_identityBar, &SessionIdentityBar::tapped, _session.get(),
            RowActions::deferred(_identityBar, [session] {
                if (session) {
                    session->openSessionIdentitySheet();
                }
            }));
    // The header of the "more" menu shows the same name and role, so it is rebuilt together with
    // the bar.
    rebuildMoreMenu();
}
