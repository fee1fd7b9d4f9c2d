/*
 * Paints the content, then draws the chosen edges over it. The frame adds nothing to the height,
 * so the lines lie on the border of the content's own area.
 */
#include "printing/pdf_edge_frame_block.h"

#include <QPainter>
#include <QPen>

PdfEdgeFrameBlock::PdfEdgeFrameBlock(PdfBlockPtr content, int edges, QColor color, double lineWidth)
    : _content(std::move(content)), _edges(edges), _color(color), _lineWidth(lineWidth) {}

double PdfEdgeFrameBlock::heightFor(double width, QPaintDevice* device) const {
    return _content ? _content->heightFor(width, device) : 0;
}

void PdfEdgeFrameBlock::paint(QPainter& painter, const QRectF& area) const {
    if (_content) {
        _content->paint(painter, area);
    }
    // The lines come last so that a fill in the content cannot cover them.
    painter.save();
    QPen pen(_color);
    pen.setWidthF(_lineWidth);
    painter.setPen(pen);
    // The edges are bits added together: 13 is left, right and bottom (1 + 4 + 8), without the
    // top.
    if (_edges & Left) {
        painter.drawLine(area.topLeft(), area.bottomLeft());
    }
    if (_edges & Top) {
        painter.drawLine(area.topLeft(), area.topRight());
    }
    if (_edges & Right) {
        painter.drawLine(area.topRight(), area.bottomRight());
    }
    if (_edges & Bottom) {
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    }
    painter.restore();
}
