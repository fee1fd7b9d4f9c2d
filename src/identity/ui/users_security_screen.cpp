/*
 * Assembles the page once in the constructor and afterwards only rearranges or refills it.
 * Preferences and the role table are loaded first, then the widgets are built, and last come the
 * layout, the form mode and the users, because those steps work on what was built before. Each
 * resize runs the same layout function as the constructor. Both ways of leaving, the back button
 * and the settings button, go through one closing function, which prefers the host's callback.
 */
#include "identity/ui/users_security_screen.h"
#include "identity/ui/users_security_styles.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "settings/held_store_settings.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

// The page's frame: the top bar, the roster beside (or above) the panel of
// the form and the security card, and the snack bar.

using L = AppLocalizations;
using UsersSecurityStyles::colors;
using UsersSecurityStyles::css;
using UsersSecurityStyles::mutedNote;
using UsersSecurityStyles::sectionTitle;

UsersSecurityScreen::UsersSecurityScreen(AccountingService& service, Inputs inputs, QWidget* parent)
    : QWidget(parent), _service(service), _inputs(std::move(inputs)) {
    // The page works on its own copy, so changing it does not alter the host's preferences by
    // itself.
    _uiPrefs = _inputs.uiPrefs ? *_inputs.uiPrefs : _service.context().storeSettings().preferences();
    setObjectName(QStringLiteral("usersSecurityScreen"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    _roleTable = _service.identity().configurableRolePermissionTable();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(12);
    root->addWidget(buildTopBar());

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("usersBody"));
    // Roster and panel stand right to left whatever the interface language.
    body->setLayoutDirection(Qt::RightToLeft);
    _bodyLayout = new QBoxLayout(QBoxLayout::RightToLeft, body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _rosterColumn = buildRosterColumn();
    // The body's forced direction is for placing the two columns only; each column is set back to
    // the page's direction so its contents read normally.
    _rosterColumn->setLayoutDirection(layoutDirection());

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("usersPanelScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* panelInner = new QWidget;
    panelInner->setLayoutDirection(layoutDirection());
    auto* panelLayout = new QVBoxLayout(panelInner);
    panelLayout->setContentsMargins(0, 0, 4, 0);
    panelLayout->setSpacing(16);
    panelLayout->addWidget(buildFormCard());
    // The permission is read once, while building; a change of rights afterwards does not add or
    // remove the card on an open page.
    if (_service.context().permissions().canManageUsers()) {
        panelLayout->addWidget(buildSecurityCard());
    }
    // Takes up spare height so the cards stay at the top instead of being spread out.
    panelLayout->addStretch(1);
    scroll->setWidget(panelInner);
    _panel = scroll;

    _bodyLayout->addWidget(_rosterColumn);
    _bodyLayout->addWidget(_panel);
    root->addWidget(body, 1);

    // Has to follow the two addWidget calls, since a stretch factor can only be set on a widget
    // already in the layout.
    applyBodyLayout();
    refreshFormMode();
    reloadUsers();
}

UsersSecurityScreen::~UsersSecurityScreen() = default;

QWidget* UsersSecurityScreen::buildTopBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("usersTopBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("usersBackButton"));
    // The chevron is requested in the direction opposite to the page's, so a right-to-left page
    // asks for the left-to-right one.
    back->setIcon(KitIcons::icon(QStringLiteral("chevron_forward"), palette().color(QPalette::WindowText), 22,
                                 layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &UsersSecurityScreen::closePage);
    row->addWidget(back);

    auto* badge = new QLabel;
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(KitIcons::pixmap(QStringLiteral("group"), colors().roleBranchManagerForeground, 22));
    // The corner radius is half of the fixed size of 40, which makes the badge a circle.
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px;").arg(css(colors().roleBranchManagerBackground)));
    row->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = sectionTitle(L::usersEmployeesTitle());
    title->setObjectName(QStringLiteral("usersTitle"));
    titles->addWidget(title);
    titles->addWidget(mutedNote(L::usersTeamScreenSubtitle()));
    // The titles take the spare width, which keeps the buttons that follow at the far end of the
    // bar.
    row->addLayout(titles, 1);

    // Without this permission the button is not created at all, rather than shown disabled.
    if (_service.context().permissions().canAccessStoreSettings()) {
        auto* settings = new QToolButton;
        settings->setObjectName(QStringLiteral("usersSettingsButton"));
        settings->setAutoRaise(true);
        settings->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        settings->setToolTip(L::usersOpenSettingsTooltip());
        connect(settings, &QToolButton::clicked, this, &UsersSecurityScreen::openSettings);
        row->addWidget(settings);
    }
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("usersRefreshButton"));
    refresh->setAutoRaise(true);
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setToolTip(L::usersRefreshTooltip());
    connect(refresh, &QToolButton::clicked, this, &UsersSecurityScreen::reloadUsers);
    row->addWidget(refresh);
    return bar;
}

void UsersSecurityScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyBodyLayout();
}

void UsersSecurityScreen::applyBodyLayout() {
    // Does nothing until the constructor has created the layout.
    if (!_bodyLayout) {
        return;
    }
    // Exactly 900 already counts as wide.
    _sideBySide = width() >= 900;
    if (_sideBySide) {
        // In the right-to-left body this puts the roster on the left.
        _bodyLayout->setDirection(QBoxLayout::RightToLeft);
        _bodyLayout->setSpacing(20);
        // On a page 1000 wide, the margins take 32 and the gap 20; the remaining 948 are shared as
        // about 588 and 360, as far as the columns' size limits allow.
        _bodyLayout->setStretchFactor(_rosterColumn, 62);
        _bodyLayout->setStretchFactor(_panel, 38);
    } else {
        _bodyLayout->setDirection(QBoxLayout::TopToBottom);
        _bodyLayout->setSpacing(16);
        // Stacked, the factors divide height: of 500 available, the roster gets about 300 and the
        // panel 200.
        _bodyLayout->setStretchFactor(_rosterColumn, 3);
        _bodyLayout->setStretchFactor(_panel, 2);
    }
}

void UsersSecurityScreen::closePage() {
    if (_inputs.onClose) {
        _inputs.onClose();
    } else {
        close();
    }
}

void UsersSecurityScreen::openSettings() {
    // The callback is copied before closing because closing may destroy the page and its inputs
    // with it. Nothing after the close may touch a member.
    auto open = _inputs.onOpenSettings;
    closePage();
    if (open) {
        // Runs on a later turn of the event loop, once the closing has unwound. The timer is tied
        // to the application object, since one tied to the page would be dropped if the page were
        // destroyed.
        QTimer::singleShot(0, qApp, open);
    }
}

void UsersSecurityScreen::showSnack(const QString& message) {
    // The text is kept so that the last message can still be read after the bar has gone.
    _lastSnack = message;
    SnackBar::show(this, message);
}
