#pragma once

#include "printing/pdf_block.h"
#include "printing/pdf_table_columns.h"

#include <QColor>
#include <QList>
#include <memory>
#include <optional>

class PdfTextBlock;

// A grid of text cells whose columns are as wide as their values need
// (PdfTableColumns), measured with the fonts on the page's device. The
// table hands out one block per row, so a page break falls between rows,
// and every row of the table shares the same column widths and type
// sizes. Cells are given in their printed order from left to right. Made
// with std::make_shared: the row blocks keep the table alive.
class PdfTable : public std::enable_shared_from_this<PdfTable> {
public:
    struct Row {
        QList<std::shared_ptr<const PdfTextBlock>> cells;
        std::optional<QColor> fill;
        // A heading or a totals label: its words may go on several lines,
        // so only its longest word claims width, never its whole length.
        bool label = false;
    };

    PdfTable(QColor grid, double gridWidth = 0.45, double paddingY = 5.0);

    void addRow(Row row);
    // The columns (in printed order) that hold one entry a line.
    void setListColumns(QList<qsizetype> columns) { _listColumns = std::move(columns); }
    // One block per row, in the order added.
    QList<PdfBlockPtr> rowBlocks() const;

    const PdfTableColumns::Fit& fitFor(double width, QPaintDevice* device) const;
    double rowHeight(qsizetype row, double width, QPaintDevice* device) const;
    void paintRow(qsizetype row, QPainter& painter, const QRectF& area) const;

private:
    QList<PdfTableColumns::Need> measure(QPaintDevice* device) const;
    std::shared_ptr<const PdfTextBlock> cellAt(qsizetype row, qsizetype column,
                                               const PdfTableColumns::Fit& fit) const;

    QList<Row> _rows;
    QList<qsizetype> _listColumns;
    qsizetype _columns = 0;
    QColor _grid;
    double _gridWidth;
    double _paddingY;
    mutable std::optional<PdfTableColumns::Fit> _fit;
    mutable double _fitWidth = -1;
    mutable int _fitDpi = 0;
};
