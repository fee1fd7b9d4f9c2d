/*
 * Builds a small clickable chip from an icon, a label, a number badge and an optional caret. The
 * constructor sets the look from the given Style and falls back to theme colours, then fills the
 * texts through setLabel and setBadge, which also serve later changes. The action can start in two
 * ways: tap() runs it at once, while a mouse release hands it to RowActions. Either way the chip
 * may be gone afterwards.
 */
#include "invoicing/ui/editor_top_action_chip.h"
#include "ui_kit/row_actions.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

EditorTopActionChip::EditorTopActionChip(const QString& icon, const QString& label, std::function<void()> onTap,
                                         Style style, QWidget* parent)
    : QFrame(parent), _onTap(std::move(onTap)), _style(std::move(style)), _labelText(label) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("editorTopActionChip"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(36);
    const QColor fg = _style.foreground;
    const QString bg = AppDesign::css(_style.background ? *_style.background : colors.surfaceCard);
    const QString border = AppDesign::css(_style.border ? *_style.border : colors.chipLine);
    setStyleSheet(QStringLiteral("#editorTopActionChip{background:%1;border:1px solid %2;border-radius:10px;}")
                      .arg(bg, border));
    // Only a chip on the default background casts a shadow. The widget owns the effect once it is
    // set.
    if (!_style.background) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 1);
        shadow->setColor(colors.actionChipShadow);
        setGraphicsEffect(shadow);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(KitIcons::pixmap(icon, fg, 18, devicePixelRatioF(), layoutDirection()));
    row->addWidget(iconLabel);
    _label = new QLabel(this);
    _label->setObjectName(QStringLiteral("editorTopActionChipLabel"));
    _label->setStyleSheet(QStringLiteral("color:%1;font-size:12px;font-weight:600;").arg(AppDesign::css(fg)));
    if (_style.maxLabelWidth) {
        _label->setMaximumWidth(*_style.maxLabelWidth);
    }
    row->addWidget(_label);
    _badge = new QLabel(this);
    _badge->setObjectName(QStringLiteral("editorTopActionChipBadge"));
    _badge->setAlignment(Qt::AlignCenter);
    // With a corner radius of 9, the smallest size of 18 by 18 draws a circle; longer numbers
    // widen it into a pill.
    _badge->setMinimumSize(18, 18);
    _badge->setStyleSheet(QStringLiteral("background:%1;color:%2;font-size:10px;font-weight:700;"
                                         "border-radius:9px;padding:0 4px;")
                              .arg(AppDesign::css(colors.actionChipBadge), AppDesign::css(colors.onAccent)));
    row->addWidget(_badge);
    // Both setters write into labels created above, and setLabel needs the width limit from
    // _style, so they come after that setup.
    setLabel(label);
    setBadge(_style.badge);
    if (_style.showMenuCaret) {
        auto* caret = new QLabel(this);
        caret->setPixmap(KitIcons::pixmap(QStringLiteral("expand_more"), fg, 20, devicePixelRatioF()));
        row->addWidget(caret);
    }
    if (!_style.tooltip.trimmed().isEmpty()) {
        setToolTip(_style.tooltip);
    }
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// _labelText keeps the full text, so labelText() returns it even when the visible label is cut
// with an ellipsis.
void EditorTopActionChip::setLabel(const QString& label) {
    _labelText = label;
    _label->setText(_style.maxLabelWidth
                        ? _label->fontMetrics().elidedText(label, Qt::ElideRight, *_style.maxLabelWidth)
                        : label);
}

// Zero and negative numbers hide the badge, but the value is still stored and returned by badge().
void EditorTopActionChip::setBadge(int badge) {
    _style.badge = badge;
    _badge->setText(QString::number(badge));
    _badge->setVisible(badge > 0);
}

void EditorTopActionChip::tap() {
    if (_onTap) {
        // The action may rebuild the bar that holds this chip.
        auto action = _onTap;
        action();
    }
}

void EditorTopActionChip::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the chip cancels the click. A left release inside ends here even without
    // an action.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        if (_onTap) {
            // Not run directly, since Qt is still delivering this event to the chip and the action
            // may delete it.
            RowActions::post(this, _onTap);
        }
        return;
    }
    QFrame::mouseReleaseEvent(event);
}
