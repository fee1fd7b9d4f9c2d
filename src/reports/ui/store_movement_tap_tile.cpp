#include "reports/ui/store_movement_tap_tile.h"

#include <QMouseEvent>

StoreMovementTapTile::StoreMovementTapTile(QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
}

void StoreMovementTapTile::setTarget(const std::optional<QString>& reportTitle,
                                     const std::optional<QString>& paymentType) {
    _title = reportTitle;
    _paymentType = paymentType;
    setCursor(_title ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void StoreMovementTapTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && _title && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT tapped(*_title, _paymentType);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}
