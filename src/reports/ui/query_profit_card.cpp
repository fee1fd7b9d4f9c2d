#include "reports/ui/query_profit_card.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using L = AppLocalizations;

QueryProfitCard::QueryProfitCard(const Figures& figures, bool dense, QWidget* parent)
    : QFrame(parent), _figures(figures) {
    setObjectName(QStringLiteral("queryProfitCard"));
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    const QColor tone = profitColor();
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#queryProfitCard{background:%1;border:1px solid %2;border-radius:12px;}")
                      .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(dense ? 8 : 10, dense ? 6 : 10, dense ? 10 : 14, dense ? 6 : 10);
    row->setSpacing(dense ? 8 : 12);
    auto* bar = new QWidget(this);
    bar->setFixedWidth(dense ? 3 : 5);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(AppDesign::css(tone)));
    row->addWidget(bar);
    auto* col = new QVBoxLayout;
    col->setSpacing(dense ? 4 : 6);
    auto* first = new QHBoxLayout;
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("profitCardName"));
    name->setText(_figures.name.trimmed().isEmpty() ? QStringLiteral("-") : _figures.name);
    name->setToolTip(name->text());
    name->setMinimumWidth(60);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setStyleSheet(QStringLiteral("color:%1;font-weight:700;font-size:%2px;")
                            .arg(AppDesign::css(c.textStrong))
                            .arg(dense ? 13 : 15));
    first->addWidget(name, 1);
    auto* profit = new QLabel(BidiText::leftToRight(_figures.profit), this);
    profit->setObjectName(QStringLiteral("profitCardProfit"));
    profit->setStyleSheet(QStringLiteral("color:%1;font-weight:800;font-size:%2px;").arg(AppDesign::css(tone)).arg(dense ? 14 : 17));
    first->addWidget(profit);
    col->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(chip(L::profitQuantityChip(_figures.quantity), theme.scheme.primary, dense));
    QLabel* margin = chip(_figures.margin, tone, dense);
    margin->setObjectName(QStringLiteral("profitCardMargin"));
    second->addWidget(margin);
    auto* line = new QLabel(this);
    line->setObjectName(QStringLiteral("profitCardLine"));
    const QString lineText = L::profitRevenueCostLine(BidiText::leftToRight(_figures.revenue), BidiText::leftToRight(_figures.cost));
    line->setText(lineText);
    line->setToolTip(lineText);
    line->setMinimumWidth(40);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    line->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;").arg(AppDesign::css(theme.mutedText())).arg(dense ? 11 : 12));
    second->addWidget(line, 1);
    col->addLayout(second);
    row->addLayout(col, 1);
}

QColor QueryProfitCard::profitColor() const {
    const AppStyleColors& c = AppTheme::instance().colors();
    return _figures.loss ? c.profitLoss : c.profitGain;
}

QLabel* QueryProfitCard::chip(const QString& text, const QColor& color, bool dense) {
    auto* label = new QLabel(text, this);
    label->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:8px;padding:%3;font-size:%4px;"
                                        "font-weight:700;}")
                             .arg(AppDesign::css(color, 0.10), AppDesign::css(color))
                             .arg(dense ? QStringLiteral("1px 7px") : QStringLiteral("2px 9px"))
                             .arg(dense ? 10 : 11));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}
