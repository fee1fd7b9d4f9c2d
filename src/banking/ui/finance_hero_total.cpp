/*
 * Shows one total on a rounded panel, with an icon beside three lines of text. The constructor
 * builds the row once, and paintEvent draws the panel under it. Only the middle label is kept,
 * since value() reads its text back and so needs no separate copy.
 */
#include "banking/ui/finance_hero_total.h"

#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

FinanceHeroTotal::FinanceHeroTotal(const QString& label, const QString& value, const QString& caption, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("financeHeroTotal"));
    // The panel fills the width it is given but does not grow taller than its content needs.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    row->addWidget(FinanceHubUi::iconWell(c.onAccent, QStringLiteral("payments"), 48, 24, this, c.onAccentBadge));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* l = new FinanceLineLabel(label, this);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(AppDesign::css(c.onAccentCaption)));
    _value = new FinanceLineLabel(value, this);
    _value->setObjectName(QStringLiteral("heroValue"));
    _value->setStyleSheet(QStringLiteral("color: %1; font-size: 26px; font-weight: bold;").arg(AppDesign::css(c.onAccent)));
    auto* cap = new FinanceLineLabel(caption, this);
    cap->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(c.onAccentSubtitle)));
    texts->addWidget(l);
    texts->addWidget(_value);
    texts->addWidget(cap);
    // The texts take all the width left beside the icon.
    row->addLayout(texts, 1);
}

QString FinanceHeroTotal::value() const { return _value->text(); }

void FinanceHeroTotal::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The corners outside this path are left unpainted, so the parent's background shows there.
    // Antialiasing keeps the curve smooth.
    path.addRoundedRect(QRectF(rect()), AppDesign::borderRadiusLg, AppDesign::borderRadiusLg);
    painter.fillPath(path, FinanceHubUi::headerBlue());
}
