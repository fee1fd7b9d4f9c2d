/*
 * Draws the colour dot once as the button's icon and shows the chosen state purely through the
 * style sheet. A click only runs the action and leaves the state alone; the owner calls
 * setSelected to change it, which rebuilds the style.
 */
#include "banking/ui/finance_filter_chip.h"

#include "banking/ui/finance_hub_ui.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QPainter>
#include <QPixmap>

FinanceFilterChip::FinanceFilterChip(const QString& label, bool selected, const QColor& dotColor,
                                     std::function<void()> onTap, QWidget* parent)
    : QPushButton(label, parent), _selected(selected) {
    setObjectName(QStringLiteral("financeFilterChip"));
    setCursor(Qt::PointingHandCursor);
    const qreal dpr = devicePixelRatioF();
    // The dot is drawn in device pixels to stay sharp. At a ratio of 1.5 the pixmap is 15 by 15
    // and the circle 12 wide with a 1.5 border, which shows as 8 in 10.
    QPixmap dot(qRound(10 * dpr), qRound(10 * dpr));
    dot.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed and copied into the icon.
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(dotColor);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1 * dpr, 1 * dpr, 8 * dpr, 8 * dpr));
    }
    // Set only after drawing, because the coordinates above are already multiplied by the ratio
    // and would otherwise be scaled twice.
    dot.setDevicePixelRatio(dpr);
    setIcon(QIcon(dot));
    setIconSize(QSize(10, 10));
    connect(this, &QPushButton::clicked, this, [onTap] {
        if (onTap) onTap();
    });
    _restyle();
}

void FinanceFilterChip::setSelected(bool selected) {
    _selected = selected;
    _restyle();
}

void FinanceFilterChip::_restyle() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QString base = QStringLiteral("QPushButton { min-width: 0px; min-height: 0px; border-radius: 16px; padding: 6px 14px;"
                                        " background: %1; color: %2; border: 1px solid %3; font-weight: %4; }");
    // All four values go into one arg call in the order background, text, border, weight, so both
    // branches must list them alike.
    setStyleSheet(_selected ? base.arg(AppDesign::css(FinanceHubUi::chosenChipColor()),
                                       AppDesign::css(FinanceHubUi::headerBlue()),
                                       AppDesign::css(FinanceHubUi::focusBlue()), QStringLiteral("bold"))
                            : base.arg(AppDesign::css(colors.surfaceCard), AppDesign::css(FinanceHubUi::strongText()),
                                       AppDesign::css(FinanceHubUi::lineColor()), QStringLiteral("normal")));
}
