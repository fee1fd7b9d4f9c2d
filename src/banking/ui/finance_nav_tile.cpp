/*
 * Paints one tab tile and fades between its two looks. setSelected() starts the animation, which
 * writes _look and asks for a repaint; paintEvent() derives the colours and the label's weight
 * from _look. Mouse and keyboard both end in tap(), which runs the callback and leaves the
 * selection alone, so the owner has to call setSelected().
 */
#include "banking/ui/finance_nav_tile.h"

#include "banking/ui/finance_hub_ui.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
// Blends all four channels linearly: t = 0 gives a, t = 1 gives b, and a red of 0.2 and 0.8 at t =
// 0.5 gives 0.5. Keep t within 0 to 1, or a channel can leave its range.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
} // namespace

// _look starts at its final value, so a new tile appears without a fade.
FinanceNavTile::FinanceNavTile(const FinanceHubTab& tab, bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _tab(tab), _selected(selected), _onTap(std::move(onTap)), _look(selected ? 1 : 0) {
    setObjectName(QStringLiteral("financeNavTile"));
    setFixedWidth(tileWidth());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(tab.label);
    setAccessibleName(tab.label);
    _animation = new QVariantAnimation(this);
    _animation->setDuration(180);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _look = v.toDouble();
        update();
    });
}

void FinanceNavTile::setSelected(bool selected) {
    if (selected == _selected) {
        return;
    }
    _selected = selected;
    _animation->stop();
    // Starts from the present look, so a change in mid-fade turns round without a jump: at 0.6,
    // deselecting runs from 0.6 to 0.
    _animation->setStartValue(_look);
    _animation->setEndValue(selected ? 1.0 : 0.0);
    _animation->start();
}

void FinanceNavTile::tap() {
    if (_onTap) {
        _onTap();
    }
}

QFont FinanceNavTile::labelFont(bool bold) const {
    QFont f = font();
    // Small base fonts stop at 7 points: a base of 6 would give 5.5.
    f.setPointSizeF(std::max(7.0, f.pointSizeF() * 11.0 / 12.0));
    f.setBold(bold);
    return f;
}

int FinanceNavTile::tileWidth() const {
    // 76 wide, wider where the label needs it: a label is never cut, in
    // the bold of the chosen tile too.
    return std::max(kMinWidth, QFontMetrics(labelFont(true)).horizontalAdvance(_tab.label) + 2 * kLabelPad);
}

void FinanceNavTile::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The width is fixed from the label's measure, so a new font needs a new measure.
    if (event->type() == QEvent::FontChange) {
        setFixedWidth(tileWidth());
    }
}

QSize FinanceNavTile::sizeHint() const { return QSize(tileWidth(), 40 + 8 + fontMetrics().height() + 4); }

void FinanceNavTile::paintEvent(QPaintEvent*) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A tab without a valid colour is drawn in the focus blue.
    const QColor tabColor = _tab.color.isValid() ? _tab.color : FinanceHubUi::focusBlue();
    const QColor fill = mix(AppDesign::withOpacity(tabColor, 0.10), FinanceHubUi::focusBlue(), _look);
    const QColor iconColor = mix(tabColor, colors.onAccent, _look);
    const QRectF square((width() - 40) / 2.0, 2, 40, 40);
    QPainterPath path;
    path.addRoundedRect(square, AppDesign::borderRadiusMd, AppDesign::borderRadiusMd);
    p.fillPath(path, fill);
    // The outline is the tile's only sign of keyboard focus.
    if (hasFocus()) {
        p.setPen(QPen(FinanceHubUi::focusBlue(), 1.5));
        p.drawPath(path);
    }
    const QPixmap icon = KitIcons::pixmap(_tab.icon, iconColor, 22, devicePixelRatioF());
    // Half of the 22-pixel icon, which centres it in the square.
    p.drawPixmap(QPointF(square.center().x() - 11, square.center().y() - 11), icon);
    // Weight cannot be blended, so it switches halfway through the fade.
    const QFont f = labelFont(_look > 0.5);
    p.setFont(f);
    p.setPen(mix(FinanceHubUi::mutedText(), FinanceHubUi::strongText(), _look));
    const QRect textBox(0, int(square.bottom()) + 6, width(), QFontMetrics(f).height() + 2);
    p.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
               QFontMetrics(f).elidedText(_tab.label, Qt::ElideRight, width() - kLabelPad));
}

void FinanceNavTile::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the tile does not count, so dragging off cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FinanceNavTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // Returning here keeps a handled key from going on to the parent.
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}
