/*
 * Lays out a text table whose rows are separate blocks sharing one set of column widths. The row
 * blocks hold only the table and an index, and ask the table for their height and painting. Both
 * requests go through fitFor, which measures the cells of all rows and keeps the result, so rows
 * line up even when they land on different pages.
 */
#include "printing/pdf_table.h"

#include "printing/pdf_text_block.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace {
// Glyph advances on the page may round up a little against the measure.
double withSlack(double width) { return width > 0 ? std::ceil(width * 1.01) + 1.0 : 0.0; }

// Holds shared ownership, so the table lives as long as one of its row blocks does.
class PdfTableRowBlock : public PdfBlock {
public:
    PdfTableRowBlock(std::shared_ptr<const PdfTable> table, qsizetype row) : _table(std::move(table)), _row(row) {}
    double heightFor(double width, QPaintDevice* device) const override {
        return _table->rowHeight(_row, width, device);
    }
    void paint(QPainter& painter, const QRectF& area) const override { _table->paintRow(_row, painter, area); }

private:
    std::shared_ptr<const PdfTable> _table;
    qsizetype _row;
};
} // namespace

PdfTable::PdfTable(QColor grid, double gridWidth, double paddingY)
    : _grid(grid), _gridWidth(gridWidth), _paddingY(paddingY) {}

void PdfTable::addRow(Row row) {
    _columns = std::max(_columns, row.cells.size());
    // The table fits its columns to the words itself: the cells no longer
    // shrink on their own.
    for (auto& cell : row.cells) {
        if (cell) {
            cell = cell->resized(cell->style().sizePt, false);
        }
    }
    _rows << std::move(row);
    // A new row can change the width of every column, so the stored fit no longer holds.
    _fit.reset();
}

QList<PdfBlockPtr> PdfTable::rowBlocks() const {
    QList<PdfBlockPtr> out;
    out.reserve(_rows.size());
    // The table must already be owned by a shared_ptr, or this throws std::bad_weak_ptr. Rows
    // added after this call have no block in the list, yet still affect the widths of those that
    // do.
    const auto self = shared_from_this();
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        out << std::make_shared<PdfTableRowBlock>(self, i);
    }
    return out;
}

QList<PdfTableColumns::Need> PdfTable::measure(QPaintDevice* device) const {
    QList<PdfTableColumns::Need> needs(_columns);
    // Columns repeat their texts (a unit, a category, a state): each
    // distinct text of a look is measured once.
    QHash<QString, PdfTextBlock::Extent> seen;
    for (const Row& row : _rows) {
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            const auto& cell = row.cells[c];
            if (!cell) {
                continue;
            }
            const PdfTextStyle& s = cell->style();
            // The key joins size, weight, first font family and text. The null character marks
            // where the family ends, so a family and a text cannot run together into another
            // pair's key.
            const QString key = QString::number(s.sizePt) + (s.bold ? u'b' : u'r') + s.families.value(0) +
                                QChar(0) + cell->text();
            auto it = seen.find(key);
            if (it == seen.end()) {
                it = seen.insert(key, cell->extent(device));
            }
            // A label row asks only for its longest word, so a long heading wraps instead of
            // widening its column. The slack turns a measured 50 into 52: 50.5 rounded up to 51,
            // plus 1.
            needs[c].natural = std::max(needs[c].natural, withSlack(row.label ? it->longestWord : it->natural));
            needs[c].longestWord = std::max(needs[c].longestWord, withSlack(it->longestWord));
        }
    }
    for (const qsizetype c : _listColumns) {
        // A list column beyond the cells actually added is passed over.
        if (c < needs.size()) {
            needs[c].keepLines = true;
        }
    }
    return needs;
}

const PdfTableColumns::Fit& PdfTable::fitFor(double width, QPaintDevice* device) const {
    const int dpi = device ? device->logicalDpiX() : 72;
    // In a flow document all rows ask at the same width, so the table is measured once, not once
    // per row. The reference returned points into this stored fit and is good until the next
    // refit.
    if (!_fit || _fitWidth != width || _fitDpi != dpi) {
        _fit = PdfTableColumns::fit(measure(device), width);
        _fitWidth = width;
        _fitDpi = dpi;
    }
    return *_fit;
}

std::shared_ptr<const PdfTextBlock> PdfTable::cellAt(qsizetype row, qsizetype column,
                                                     const PdfTableColumns::Fit& fit) const {
    const auto& cells = _rows[row].cells;
    // A row may have fewer cells than the table has columns, or gaps among them; both give null.
    if (column >= cells.size() || !cells[column]) {
        return nullptr;
    }
    const auto& cell = cells[column];
    const double scale = fit.scales.value(column, 1.0);
    const bool breaks = fit.breakInsideWords.value(column, false);
    // An unchanged cell is shared as it is; only a smaller size or broken words need a new block.
    if (scale == 1.0 && !breaks) {
        return cell;
    }
    return cell->resized(cell->style().sizePt * scale, breaks);
}

double PdfTable::rowHeight(qsizetype row, double width, QPaintDevice* device) const {
    const PdfTableColumns::Fit& fit = fitFor(width, device);
    double h = 0;
    for (qsizetype c = 0; c < _columns; ++c) {
        const auto cell = cellAt(row, c, fit);
        const double inner = std::max(1.0, fit.widths.value(c) - 2 * fit.paddingX);
        // Columns without a cell count their padding too, so a row with no text is still 2 *
        // _paddingY high.
        h = std::max(h, (cell ? cell->heightFor(inner, device) : 0.0) + 2 * _paddingY);
    }
    return h;
}

void PdfTable::paintRow(qsizetype row, QPainter& painter, const QRectF& area) const {
    QPaintDevice* device = painter.device();
    // The area must have the width the row was measured at, or the columns are fitted anew and the
    // height may no longer match.
    const PdfTableColumns::Fit& fit = fitFor(area.width(), device);
    double x = area.left();
    for (qsizetype c = 0; c < _columns; ++c) {
        const double w = fit.widths.value(c);
        const QRectF cellRect(x, area.top(), w, area.height());
        if (_rows[row].fill) {
            painter.fillRect(cellRect, *_rows[row].fill);
        }
        if (const auto cell = cellAt(row, c, fit)) {
            const QRectF inner = cellRect.adjusted(fit.paddingX, _paddingY, -fit.paddingX, -_paddingY);
            const double h = cell->heightFor(std::max(1.0, inner.width()), device);
            // Cells shorter than the row are centred in its height.
            cell->paint(painter, QRectF(inner.left(), inner.top() + (inner.height() - h) / 2.0, inner.width(), h));
        }
        x += w;
    }
    painter.save();
    QPen pen(_grid);
    pen.setWidthF(_gridWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    x = area.left();
    // Runs over the table's columns, not the row's cells, so a short row still gets all its
    // borders. They come after the fills, which would otherwise cover part of the lines.
    for (qsizetype c = 0; c < _columns; ++c) {
        const double w = fit.widths.value(c);
        painter.drawRect(QRectF(x, area.top(), w, area.height()));
        x += w;
    }
    painter.restore();
}
