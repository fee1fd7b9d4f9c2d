/*
 * Stacks child blocks in a column and can fill a box behind them. Measuring and painting take the
 * same padding off the same box width, so the children drawn one after another use up exactly the
 * height that was reported.
 */
#include "printing/pdf_column_block.h"

#include <QPainter>
#include <QPainterPath>

PdfColumnBlock::PdfColumnBlock(QList<PdfBlockPtr> children) : _children(std::move(children)) {}

PdfColumnBlock::PdfColumnBlock(QList<PdfBlockPtr> children, Box box)
    : _children(std::move(children)), _box(std::move(box)) {}

QRectF PdfColumnBlock::boxRect(const QRectF& area) const {
    // A fixed width is cut to the space given: 300 in an area of 200 becomes 200.
    const double w = _box.width ? qMin(*_box.width, area.width()) : area.width();
    const double left = _box.place == Place::Right ? area.right() - w : area.left();
    return QRectF(left, area.top(), w, area.height());
}

double PdfColumnBlock::heightFor(double width, QPaintDevice* device) const {
    const double w = (_box.width ? qMin(*_box.width, width) : width) - _box.padding.left() - _box.padding.right();
    double h = _box.padding.top() + _box.padding.bottom();
    for (const PdfBlockPtr& child : _children) {
        h += child->heightFor(w, device);
    }
    return h;
}

void PdfColumnBlock::paint(QPainter& painter, const QRectF& area) const {
    const QRectF box = boxRect(area);
    if (_box.fill) {
        // The fill goes down before the children, or it would cover them; save and restore keep
        // its pen and brush from reaching them.
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(*_box.fill);
        if (_box.cornerRadius > 0) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawRoundedRect(box, _box.cornerRadius, _box.cornerRadius);
        } else {
            painter.drawRect(box);
        }
        painter.restore();
    }
    const QRectF inner = box.marginsRemoved(_box.padding);
    double y = inner.top();
    for (const PdfBlockPtr& child : _children) {
        // Measured again at the width heightFor used, so each child starts where the one above
        // ends.
        const double h = child->heightFor(inner.width(), painter.device());
        child->paint(painter, QRectF(inner.left(), y, inner.width(), h));
        y += h;
    }
}
