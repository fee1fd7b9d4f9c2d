#pragma once

#include "printing/barcode_label_print_options.h"

#include <QRectF>
#include <QSizeF>

// The geometry of label pages in points: the page and its margins, the grid
// cells of a sheet (6 pt between columns, 4 pt between rows, a 4 pt inner
// margin in each cell), the content area a label is laid out in, and the
// label style that content height gives.
class BarcodeLabelLayout {
public:
    static constexpr double kMmToPt = 72.0 / 25.4;
    static constexpr double kSheetMarginPt = 10;
    static constexpr double kColumnGapPt = 6;
    static constexpr double kRowGapPt = 4;
    static constexpr double kCellInsetPt = 4;
    static constexpr double kCompactBelowPt = 90;

    explicit BarcodeLabelLayout(const BarcodeLabelPrintOptions& options);

    QSizeF pageSize() const;
    double pageMargin() const;
    int columns() const { return _columns; }
    int rows() const { return _rows; }
    int labelsPerPage() const;
    // A sheet cell's size (thermal: the content area).
    QSizeF cellSize() const;
    QSizeF contentSize() const;
    // Cell k of a page, from the page's top-left corner, filled row by row
    // from the left in both languages.
    QRectF cellRect(int k) const;
    QRectF contentRect(int k) const;

    static bool isCompact(double contentHeight) { return contentHeight < kCompactBelowPt; }
    // 22 pt (16 compact), at most 0.42 of the content height.
    static double symbolHeight(double contentHeight);

private:
    BarcodeLabelPrintOptions _options;
    int _columns = 1;
    int _rows = 1;
};
