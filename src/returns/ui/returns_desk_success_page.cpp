/*
 * Lays out a centred column of a badge, a title, three text lines and three buttons, and fills the
 * text lines on request. The constructor builds it all once and leaves the lines empty; draw must
 * run before the page is shown and again for the next voucher. The buttons only pass their clicks
 * on as signals, so printing, starting over and closing are up to whoever is connected.
 */
#include "returns/ui/returns_desk_success_page.h"

#include "l10n/app_localizations.h"
#include "returns/return_voucher.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

ReturnsDeskSuccessPage::ReturnsDeskSuccessPage(QWidget* parent) : QWidget(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor primary = AppTheme::instance().seedColor();
    setObjectName(QStringLiteral("returnsDeskSuccess"));
    auto* outer = new QHBoxLayout(this);
    auto* column = new QWidget(this);
    column->setMaximumWidth(560);
    auto* v = new QVBoxLayout(column);
    // The layout adds no spacing of its own; the gaps are the explicit addSpacing calls. They stay
    // when a label between them is hidden: without a partner, 4 + 2 = 6 pixels part the summary
    // line from the reason.
    v->setSpacing(0);
    v->addStretch(1);
    auto* badge = new QLabel(column);
    badge->setFixedSize(76, 76);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(KitIcons::pixmap(QStringLiteral("check_circle"), primary, 44));
    // The radius is half of the 76 pixel side, which makes the square label a circle.
    badge->setStyleSheet(QStringLiteral("background:%1;border-radius:38px;").arg(AppDesign::css(colors.chipHover)));
    v->addWidget(badge, 0, Qt::AlignHCenter);
    v->addSpacing(14);
    auto* title = new QLabel(L::rdSavedTitle(), column);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:22px;font-weight:800;"));
    v->addWidget(title);
    v->addSpacing(8);
    _line = new QLabel(column);
    _line->setObjectName(QStringLiteral("returnsDeskSuccessLine"));
    _line->setAlignment(Qt::AlignCenter);
    _line->setStyleSheet(QStringLiteral("font-size:15px;font-weight:600;"));
    v->addWidget(_line);
    v->addSpacing(4);
    _partner = new QLabel(column);
    _partner->setObjectName(QStringLiteral("returnsDeskSuccessPartner"));
    _partner->setAlignment(Qt::AlignCenter);
    v->addWidget(_partner);
    v->addSpacing(2);
    _reason = new QLabel(column);
    _reason->setObjectName(QStringLiteral("returnsDeskSuccessReason"));
    _reason->setAlignment(Qt::AlignCenter);
    _reason->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    v->addWidget(_reason);
    v->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* print = new QPushButton(KitIcons::icon(QStringLiteral("receipt"), colors.onAccent, 18), L::rdPrintVoucher(),
                                  column);
    print->setObjectName(QStringLiteral("returnsDeskPrint"));
    auto* fresh = new QPushButton(KitIcons::icon(QStringLiteral("add"), primary, 18), L::rdNewReturn(), column);
    fresh->setObjectName(QStringLiteral("returnsDeskNewReturn"));
    auto* close = new QPushButton(L::rdClose(), column);
    close->setObjectName(QStringLiteral("returnsDeskSuccessClose"));
    close->setFlat(true);
    UiStyleTokens::applyPrimaryButtonStyle(print);
    UiStyleTokens::applyOutlinedButtonStyle(fresh);
    for (QPushButton* b : {print, fresh, close}) {
        b->setMinimumHeight(40);
        // If the page sits in a dialog, Enter must not press one of these buttons by default, for
        // instance closing the page unread.
        b->setAutoDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(fresh);
    buttons->addWidget(close);
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);
    connect(print, &QPushButton::clicked, this, &ReturnsDeskSuccessPage::printPressed);
    connect(fresh, &QPushButton::clicked, this, &ReturnsDeskSuccessPage::newReturnPressed);
    connect(close, &QPushButton::clicked, this, &ReturnsDeskSuccessPage::closePressed);
    outer->addStretch(1);
    // The column takes four parts of six until it reaches its maximum of 560, and the side
    // stretches share the rest. With 1200 pixels to share it would get 800, so it stops at 560 and
    // 320 are left on either side.
    outer->addWidget(column, 4);
    outer->addStretch(1);
}

void ReturnsDeskSuccessPage::draw(const QString& successLine, const ReturnVoucherInput& voucher) {
    _line->setText(successLine);
    const QString partner = voucher.partnerName.trimmed();
    // Visibility is set both ways because the page is reused: a line hidden for one voucher must
    // come back for the next. Trimming makes a partner or reason of spaces count as none.
    _partner->setVisible(!partner.isEmpty());
    _partner->setText(partner);
    const QString reason = voucher.reason.trimmed();
    _reason->setVisible(!reason.isEmpty());
    // The text is set even for an empty reason; the label is hidden then, so the bare wording does
    // not show.
    _reason->setText(L::rdSuccessReason(reason));
}
