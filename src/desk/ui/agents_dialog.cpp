/*
 * Lays out the agent invitation as one scrolled column and sends every way out of it through a
 * single launch path. The constructor builds the widgets and wires the contact tile and the two
 * buttons to openChat and openWebsite. Those two only choose an address and a failure text;
 * launchUri alone talks to the opener and reports a failure. The opener is settled at construction
 * and stays the same for the life of the dialog.
 */
#include "desk/ui/agents_dialog.h"
#include "ui_kit/window_modal.h"

#include "desk/ui/desk_dialog_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/desktop_url_opener.h"
#include "shell/maker_endpoints.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLabel* agentsLine(const QString& text, QWidget* parent, double scale, bool bold, Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(align);
    ShellFonts::apply(l, scale, bold);
    return l;
}

class AgentsContactTile : public QFrame {
public:
    std::function<void()> tapped;
    using QFrame::QFrame;

protected:
    // The guard matters because calling an empty std::function throws, so a tile without a handler
    // just ignores the release.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QFrame::mouseReleaseEvent(event);
        if (tapped) tapped();
    }
};

} // namespace

// A null opener means the shared desktop one. The dialog keeps a bare pointer and never deletes
// it, so an opener passed in must outlive the dialog.
AgentsDialog::AgentsDialog(QWidget* parent, UrlOpener* opener)
    : QDialog(parent), _opener(opener ? opener : &DesktopUrlOpener::instance()) {
    using H = AppLocalizationsHome;
    DeskDialogParts::prepare(this, QStringLiteral("agentsDialog"), AppLocalizations::menuAgents());
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* outer = new QVBoxLayout(this);
    auto* content = new QWidget(this);
    auto* cl = new QVBoxLayout(content);
    cl->setSpacing(10);
    auto* badge = new QLabel(content);
    // The side of 64 goes with the radius of 32 in the style below: half the side turns the square
    // into a circle, so change both together.
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(KitIcons::pixmap(QStringLiteral("group"), colors.onAccent, 34, devicePixelRatioF()));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 32px;").arg(DeskDialogParts::css(DeskDialogParts::primary())));
    cl->addWidget(badge, 0, Qt::AlignHCenter);
    cl->addWidget(agentsLine(H::agentsDialogHeroTitle(), content, 1.35, true));
    cl->addWidget(agentsLine(H::agentsDialogHeroBody(), content, 1.0, false));
    auto* need = agentsLine(H::agentsDialogNeedLine(), content, 1.0, true);
    need->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; padding: 8px; }")
                            .arg(DeskDialogParts::css(colors.amber100), DeskDialogParts::css(colors.warning),
                                 DeskDialogParts::css(colors.amber600)));
    cl->addWidget(need);
    auto* benefitsTitle = agentsLine(H::agentsDialogBenefitsTitle(), content, 1.1, true, Qt::AlignLeading);
    benefitsTitle->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(DeskDialogParts::primary())));
    cl->addWidget(benefitsTitle);
    // Each pair couples an icon name with its benefit text. The icon is aligned to the top, so it
    // stays beside the first line when the text wraps.
    for (const auto& [icon, text] : {std::pair{QStringLiteral("bar_chart"), H::agentsDialogBenefit1()},
                                     std::pair{QStringLiteral("star"), H::agentsDialogBenefit3()}}) {
        auto* row = new QHBoxLayout;
        auto* pic = new QLabel(content);
        pic->setPixmap(KitIcons::pixmap(icon, DeskDialogParts::primary(), 18, devicePixelRatioF()));
        row->addWidget(pic, 0, Qt::AlignTop);
        row->addWidget(agentsLine(text, content, 1.0, false, Qt::AlignLeading), 1);
        cl->addLayout(row);
    }
    auto* tile = new AgentsContactTile(content);
    tile->setObjectName(QStringLiteral("agentsContactTile"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setStyleSheet(DeskDialogParts::panelStyle(QStringLiteral("agentsContactTile"), colors.green100, colors.green500, 12));
    auto* tl = new QVBoxLayout(tile);
    auto* tileHead = new QHBoxLayout;
    auto* chat = new QLabel(tile);
    chat->setPixmap(KitIcons::pixmap(QStringLiteral("phone"), colors.green800, 20, devicePixelRatioF()));
    tileHead->addWidget(chat);
    tileHead->addWidget(agentsLine(H::agentsDialogWorldwideContact(), tile, 1.0, true, Qt::AlignLeading), 1);
    tl->addLayout(tileHead);
    auto* number = agentsLine(MakerEndpoints::current().supportNumberForReading(), tile, 1.1, true);
    number->setObjectName(QStringLiteral("agentsNumber"));
    number->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Fixed left to right so that the number keeps its reading order when the rest of the dialog
    // is mirrored for Arabic.
    number->setLayoutDirection(Qt::LeftToRight);
    tl->addWidget(number);
    // Capturing the dialog is sound here, since the tile is a descendant of it and is destroyed
    // with it.
    tile->tapped = [this]() { openChat(); };
    cl->addWidget(tile);
    auto* apply = DeskDialogParts::filledButton(H::agentsDialogCtaWhatsApp(), content, QStringLiteral("agentsWhatsApp"));
    apply->setIcon(KitIcons::icon(QStringLiteral("phone"), colors.onAccent, 18));
    connect(apply, &QPushButton::clicked, this, &AgentsDialog::openChat);
    cl->addWidget(apply);
    auto* web = new QPushButton(KitIcons::icon(QStringLiteral("globe"), DeskDialogParts::primary(), 18),
                                H::agentsDialogCtaWebsite(), content);
    web->setObjectName(QStringLiteral("agentsWebsite"));
    connect(web, &QPushButton::clicked, this, &AgentsDialog::openWebsite);
    cl->addWidget(web);
    cl->addWidget(agentsLine(H::agentsDialogFooter(), content, 0.9, true));
    auto* scroll = new QScrollArea(this);
    // The content follows the width of the scroll area, so the wrapped lines break anew instead of
    // running off sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    DialogFit::fit(this, QSize(620, 640));
    // The cap equals the width asked for in the fit, so the window may grow taller but not wider
    // than 620.
    setMaximumWidth(620);
}

void AgentsDialog::showAgentsDialog(QWidget* parent) {
    WindowModal::open(new AgentsDialog(parent));
}

void AgentsDialog::launchUri(const QString& address, const QString& failure) {
    // Control leaves the dialog while the address is opened, and the dialog may be gone
    // afterwards. The guarded pointer is then null and the notice is skipped.
    QPointer<AgentsDialog> self(this);
    bool opened = false;
    // An exception from the opener counts as an address that did not open. It must not travel on,
    // because Qt does not support exceptions thrown through its signal delivery.
    try {
        opened = _opener->openUrl(QUrl(address));
    } catch (...) {
        opened = false;
    }
    if (!opened && self) {
        SnackBar::show(this, failure);
    }
}

void AgentsDialog::openChat() {
    launchUri(MakerEndpoints::current().supportChatUrl(), AppLocalizationsHome::updateLaunchWhatsAppFailed());
}

void AgentsDialog::openWebsite() {
    // The scheme is added here, so webHost has to be given without one.
    launchUri(QStringLiteral("https://") + MakerEndpoints::current().webHost, AppLocalizationsHome::updateLaunchDownloadFailed());
}
