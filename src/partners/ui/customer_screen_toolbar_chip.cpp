/*
 * Draws a clickable toolbar chip from a frame, an icon and an optional label, and turns a left
 * click into a signal and a callback. All the look is settled in the constructor from the theme
 * colours of that moment, so a chip does not restyle itself when the theme changes. The two free
 * functions at the end are factories that differ only in the options they pass.
 */
#include "partners/ui/customer_screen_toolbar_chip.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

CustomerScreenToolbarChip::CustomerScreenToolbarChip(const QString& icon, const QString& label,
                                                     std::function<void()> onTap, Options options, QWidget* parent)
    : QFrame(parent), _onTap(std::move(onTap)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("toolbarChip"));
    setCursor(Qt::PointingHandCursor);
    const QColor seed = AppTheme::instance().seedColor();
    const QColor dark = AppTheme::instance().seedDark();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(KitIcons::pixmap(icon, options.primary ? colors.onAccent : seed, 18));
    row->addWidget(iconLabel);
    // A blank label creates no QLabel at all; the null _label is what iconOnly() and labelText()
    // go by.
    if (!label.trimmed().isEmpty()) {
        _label = new QLabel(label, this);
        _label->setObjectName(QStringLiteral("toolbarChipLabel"));
        const QString ink = options.primary ? AppDesign::css(colors.onAccent)
                                            : (options.darkerInk ? AppDesign::css(colors.textStrong) : AppDesign::css(colors.textBody));
        // The size is given in pixels at 96 dpi and becomes points by the factor 0.75: 12.5 gives
        // 9.375, written as 9.4pt.
        _label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: %2pt;")
                                  .arg(ink)
                                  .arg(options.labelFontSize * 0.75, 0, 'f', 1));
        // A label too wide for the limit is cut with an ellipsis, so the full text goes into the
        // label's own tooltip.
        if (options.labelMaxWidth) {
            _label->setMaximumWidth(*options.labelMaxWidth);
            _label->setText(_label->fontMetrics().elidedText(label, Qt::ElideRight, *options.labelMaxWidth));
            _label->setToolTip(label);
        }
        row->addWidget(_label);
    }
    if (!options.tooltip.trimmed().isEmpty()) {
        setToolTip(options.tooltip);
    }
    // Style sheet gradients are not mirrored by Qt, so the ends are swapped by hand: x runs from 0
    // to 1 in left-to-right layouts and from 1 to 0 in right-to-left ones, starting with the seed
    // colour on the leading side.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    setStyleSheet(options.primary
                      ? QStringLiteral("QFrame#toolbarChip { border-radius: 14px; background: qlineargradient(x1:%1, y1:0,"
                                       " x2:%2, y2:0, stop:0 %3, stop:1 %4); }")
                            .arg(rtl ? 1 : 0)
                            .arg(rtl ? 0 : 1)
                            .arg(seed.name(), dark.name())
                      : QStringLiteral("QFrame#toolbarChip { border-radius: 14px; background: %1; border: 1px solid %2; }"
                                       "QFrame#toolbarChip:hover { background: %3; }")
                            .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft),
                                 AppDesign::css(colors.surfaceMuted)));
}

// Gives the text as displayed, so a shortened label comes back with its ellipsis.
QString CustomerScreenToolbarChip::labelText() const { return _label ? _label->text() : QString(); }

void CustomerScreenToolbarChip::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Dragging off the chip before letting go cancels the click. Slots on tapped() run before the
    // callback.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped();
        if (_onTap) {
            _onTap();
        }
    }
}

CustomerScreenToolbarChip* customerScreenToolbarChip(const QString& icon, const QString& label,
                                                     std::function<void()> onTap,
                                                     CustomerScreenToolbarChip::Options options, QWidget* parent) {
    return new CustomerScreenToolbarChip(icon, label, std::move(onTap), std::move(options), parent);
}

CustomerScreenToolbarChip* supplierScreenToolbarChip(const QString& icon, const QString& label,
                                                     std::function<void()> onTap, bool primary, QWidget* parent) {
    CustomerScreenToolbarChip::Options options;
    options.primary = primary;
    options.darkerInk = true;
    return new CustomerScreenToolbarChip(icon, label, std::move(onTap), options, parent);
}
