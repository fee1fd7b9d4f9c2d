/*
 * Builds a card on FinanceSoftCard with an icon well beside a label and a value, one above the
 * other. The base class receives the surface colour, the tap action and the parent, and the
 * contents go into the layout behind body(). The texts are set in the constructor, and label() and
 * value() read them back from the line labels.
 */
#include "banking/ui/finance_kpi_card.h"

#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

FinanceKpiCard::FinanceKpiCard(const QString& label, const QString& value, const QColor& color, const QString& icon,
                               std::function<void()> onTap, QWidget* parent)
    : FinanceSoftCard(AppTheme::instance().colors().surfaceCard, 12, std::move(onTap), parent) {
    setObjectName(QStringLiteral("financeKpiCard"));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(FinanceHubUi::iconWell(color, icon, 40, 20, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _label = new FinanceLineLabel(label, this);
    _label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(FinanceHubUi::mutedText())));
    _value = new FinanceLineLabel(value, this);
    _value->setObjectName(QStringLiteral("kpiValue"));
    _value->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: bold;")
                              .arg(AppDesign::css(FinanceHubUi::strongText())));
    texts->addWidget(_label);
    texts->addWidget(_value);
    // The stretch gives the texts the width that the 40 pixel well leaves over.
    row->addLayout(texts, 1);
    body()->addLayout(row);
}

QString FinanceKpiCard::label() const { return _label->text(); }
QString FinanceKpiCard::value() const { return _value->text(); }
