/*
 * Lays cells out from left to right and gives the row the height of its tallest cell. Measuring
 * and painting both start from cellWidths, so a cell's text wraps the same way in each. Painting
 * goes over the cells twice, first for fills and contents, then for the grid.
 */
#include "printing/pdf_row_block.h"

#include <QPainter>
#include <QPen>

PdfRowBlock::PdfRowBlock(QList<Cell> cells, VAlign valign, std::optional<QColor> grid, double gridWidth)
    : _cells(std::move(cells)), _valign(valign), _grid(grid), _gridWidth(gridWidth) {}

QList<double> PdfRowBlock::cellWidths(double width) const {
    double fixed = 0;
    double flex = 0;
    for (const Cell& c : _cells) {
        if (c.fixedWidth) {
            fixed += *c.fixedWidth;
        } else {
            flex += c.flex;
        }
    }
    // Fixed cells are served first: in a row of 300 with one fixed at 60, flexes of 1 and 2 share
    // 240 as 80 and 160. When the fixed widths use up the row, the flexible cells get 0.
    const double rest = qMax(0.0, width - fixed);
    QList<double> widths;
    for (const Cell& c : _cells) {
        widths << (c.fixedWidth ? *c.fixedWidth : (flex > 0 ? rest * c.flex / flex : 0));
    }
    return widths;
}

double PdfRowBlock::heightFor(double width, QPaintDevice* device) const {
    const QList<double> widths = cellWidths(width);
    double h = 0;
    for (int i = 0; i < _cells.size(); ++i) {
        const Cell& c = _cells[i];
        // Padding can exceed a narrow cell's width, so the content is measured at 1 point or more.
        // A cell without content still counts its padding.
        const double inner = widths[i] - c.padding.left() - c.padding.right();
        const double ch = (c.content ? c.content->heightFor(qMax(1.0, inner), device) : 0) + c.padding.top() +
                          c.padding.bottom();
        h = qMax(h, ch);
    }
    return h;
}

void PdfRowBlock::paint(QPainter& painter, const QRectF& area) const {
    const QList<double> widths = cellWidths(area.width());
    double x = area.left();
    for (int i = 0; i < _cells.size(); ++i) {
        const Cell& c = _cells[i];
        const QRectF cellRect(x, area.top(), widths[i], area.height());
        if (c.fill) {
            painter.fillRect(cellRect, *c.fill);
        }
        if (c.content) {
            const QRectF inner = cellRect.marginsRemoved(c.padding);
            const double h = c.content->heightFor(qMax(1.0, inner.width()), painter.device());
            // Content 20 high in an inner height of 30 starts 5 below the top when centred.
            const double top = _valign == VAlign::Center ? inner.top() + (inner.height() - h) / 2.0 : inner.top();
            c.content->paint(painter, QRectF(inner.left(), top, inner.width(), h));
        }
        x += widths[i];
    }
    // Drawn after all the cells, because a border straddles the shared edge and the next cell's
    // fill would cover half of it.
    if (_grid) {
        painter.save();
        QPen pen(*_grid);
        pen.setWidthF(_gridWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        x = area.left();
        for (int i = 0; i < _cells.size(); ++i) {
            painter.drawRect(QRectF(x, area.top(), widths[i], area.height()));
            x += widths[i];
        }
        painter.restore();
    }
}
