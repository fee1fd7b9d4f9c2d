/*
 * Works out where labels sit on a page, in points from the page's top-left corner. The constructor
 * fixes the grid; everything else is computed afresh from that grid and the paper. Page size and
 * margin give the cell size, the cell size and index give a cell's rectangle, and the inset
 * narrows that to the content rectangle. A thermal paper is a grid of one cell without an inset,
 * so there cell and content are the same.
 */
#include "printing/barcode_label_layout.h"

#include <algorithm>

// The lower bound of 1 keeps the divisions by columns and rows below from meeting a zero.
BarcodeLabelLayout::BarcodeLabelLayout(const BarcodeLabelPrintOptions& options)
    : _options(options),
      _columns(options.isSheet() ? std::clamp(options.a4Columns, 1, BarcodeLabelPrintOptions::kMaxColumns) : 1),
      _rows(options.isSheet() ? std::clamp(options.a4Rows, 1, BarcodeLabelPrintOptions::kMaxRows) : 1) {}

QSizeF BarcodeLabelLayout::pageSize() const {
    if (_options.paperMode == BarcodeLabelPaperMode::Letter) {
        return {612, 792};
    }
    const QSizeF mm = BarcodeLabelPrintOptions::paperSizeMm(_options.paperMode);
    return {mm.width() * kMmToPt, mm.height() * kMmToPt};
}

double BarcodeLabelLayout::pageMargin() const {
    switch (_options.paperMode) {
    case BarcodeLabelPaperMode::Thermal72x42:
        return 3;
    case BarcodeLabelPaperMode::Thermal50x30:
        return 2;
    case BarcodeLabelPaperMode::Thermal40x25:
        return 1.5;
    case BarcodeLabelPaperMode::A4:
    case BarcodeLabelPaperMode::Letter:
        return kSheetMarginPt;
    }
    return kSheetMarginPt;
}

int BarcodeLabelLayout::labelsPerPage() const { return _columns * _rows; }

QSizeF BarcodeLabelLayout::cellSize() const {
    const QSizeF page = pageSize();
    const double m = pageMargin();
    if (!_options.isSheet()) {
        return {page.width() - 2 * m, page.height() - 2 * m};
    }
    // On A4 with 2 columns a cell is (595.28 - 20 - 6) / 2 = 284.64 pt wide.
    return {(page.width() - 2 * m - (_columns - 1) * kColumnGapPt) / _columns,
            (page.height() - 2 * m - (_rows - 1) * kRowGapPt) / _rows};
}

QSizeF BarcodeLabelLayout::contentSize() const {
    const QSizeF cell = cellSize();
    if (!_options.isSheet()) {
        return cell;
    }
    return {cell.width() - 2 * kCellInsetPt, cell.height() - 2 * kCellInsetPt};
}

QRectF BarcodeLabelLayout::cellRect(int k) const {
    const QSizeF cell = cellSize();
    const double m = pageMargin();
    if (!_options.isSheet()) {
        return {m, m, cell.width(), cell.height()};
    }
    // With 2 columns, k = 5 falls in column 1 of row 2, both counted from 0.
    const int column = k % _columns;
    const int row = k / _columns;
    return {m + column * (cell.width() + kColumnGapPt), m + row * (cell.height() + kRowGapPt), cell.width(),
            cell.height()};
}

QRectF BarcodeLabelLayout::contentRect(int k) const {
    const QRectF cell = cellRect(k);
    if (!_options.isSheet()) {
        return cell;
    }
    return cell.adjusted(kCellInsetPt, kCellInsetPt, -kCellInsetPt, -kCellInsetPt);
}

double BarcodeLabelLayout::symbolHeight(double contentHeight) {
    // The 0.42 share takes over only for low content: a compact label under about 38 pt gets less
    // than 16 pt.
    return std::min(isCompact(contentHeight) ? 16.0 : 22.0, 0.42 * contentHeight);
}
