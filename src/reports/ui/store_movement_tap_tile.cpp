/*
 * Makes a framed panel act as a button: setTarget() stores what to open, and a left release passes
 * it on through tapped().
 */
#include "reports/ui/store_movement_tap_tile.h"

#include <QMouseEvent>

StoreMovementTapTile::StoreMovementTapTile(QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
}

void StoreMovementTapTile::setTarget(std::optional<ReportId> report,
                                     const std::optional<QString>& paymentType) {
    _report = report;
    _paymentType = paymentType;
    setCursor(_report ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void StoreMovementTapTile::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release here even after a drag off the panel, so the position test lets the
    // user back out.
    if (event->button() == Qt::LeftButton && _report && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT tapped(*_report, _paymentType);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}
