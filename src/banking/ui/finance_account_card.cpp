/*
 * Lays out one account on top of FinanceSoftCard: picture with badge, title, optional subtitle and
 * amount in a single row. The kind code is resolved once into _kind, which decides the accent, the
 * stripe and the icons. All widgets are built in the constructor, and the getters read the texts
 * back from the labels instead of keeping copies.
 */
#include "banking/ui/finance_account_card.h"

#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FinanceAccountCard::FinanceAccountCard(const QString& kindCode, const QString& title, const QString& subtitle,
                                       const QString& amountText, const QPixmap& logo, std::function<void()> onTap,
                                       QWidget* parent)
    : FinanceSoftCard(AppTheme::instance().colors().surfaceCard, 12, std::move(onTap), parent),
      _kind(FinanceAccountKinds::fromCode(kindCode)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("financeAccountCard"));
    const QColor accent = FinanceHubUi::kindAccent(_kind);
    setStripe(accent);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(10);

    // The logo box with the kind's badge at its bottom end corner.
    auto* logoBox = new QWidget(this);
    // The box has no layout; its children are placed by hand. The picture takes 40 of the 46
    // pixels and the 18 pixel badge starts at 28, so it ends exactly at 46 and overlaps the
    // picture's corner.
    logoBox->setFixedSize(46, 46);
    QLabel* picture = logo.isNull() ? FinanceHubUi::iconWell(accent, FinanceHubUi::kindIcon(_kind), 40, 20, logoBox)
                                    : new QLabel(logoBox);
    if (!logo.isNull()) {
        picture->setFixedSize(40, 40);
        picture->setScaledContents(true);
        picture->setPixmap(logo);
    }
    picture->setObjectName(QStringLiteral("accountLogo"));
    // Hand-placed children are not mirrored by Qt, so right to left swaps the offsets here: the
    // picture spans 6 to 46 and the badge 0 to 18. The direction is read once, during
    // construction.
    picture->move(layoutDirection() == Qt::RightToLeft ? 6 : 0, 0);
    auto* badge = FinanceHubUi::iconWell(colors.onAccent, FinanceHubUi::kindIcon(_kind), 18, 11, logoBox, accent);
    badge->setObjectName(QStringLiteral("kindBadge"));
    // The border in the card's own colour separates the badge from the picture, and a radius of 9,
    // half of 18, makes it round.
    badge->setStyleSheet(QStringLiteral("background: %1; border: 2px solid %2; border-radius: 9px;")
                             .arg(AppDesign::css(accent))
                             .arg(AppDesign::css(colors.surfaceCard)));
    badge->move(layoutDirection() == Qt::RightToLeft ? 0 : 28, 28);
    row->addWidget(logoBox);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new FinanceLineLabel(title, this);
    _title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 14px;")
                              .arg(AppDesign::css(FinanceHubUi::strongText())));
    texts->addWidget(_title);
    // A blank subtitle gets no label, so it takes no line under the title.
    if (!subtitle.trimmed().isEmpty()) {
        auto* sub = new FinanceLineLabel(subtitle, this);
        sub->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(FinanceHubUi::mutedText())));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    _amount = new FinanceLineLabel(amountText, this);
    _amount->setObjectName(QStringLiteral("accountAmount"));
    _amount->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 14px;")
                               .arg(AppDesign::css(FinanceHubUi::strongText())));
    // Its own width, never a share of the title's room.
    _amount->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // The text's full width becomes the floor, so a tight row shortens the title column instead of
    // the amount.
    _amount->setMinimumWidth(_amount->sizeHint().width());
    row->addWidget(_amount);
    body()->addLayout(row);
}

QString FinanceAccountCard::title() const { return _title->text(); }
QString FinanceAccountCard::amountText() const { return _amount->text(); }
