#pragma once

#include "printing/pdf_block.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <optional>

// Cells side by side, given in their printed order from left to right.
// Each cell takes a share of the width (its flex) or a fixed width, has an
// inner padding and an optional fill; the row is as tall as its tallest
// cell and the cells are centred or top-aligned in it. With a grid colour,
// every cell gets a border of the grid width (table rows).
class PdfRowBlock : public PdfBlock {
public:
    struct Cell {
        PdfBlockPtr content;
        double flex = 1;
        std::optional<double> fixedWidth;
        QMarginsF padding;
        std::optional<QColor> fill;
    };
    enum class VAlign { Top, Center };

    PdfRowBlock(QList<Cell> cells, VAlign valign = VAlign::Center, std::optional<QColor> grid = std::nullopt,
                double gridWidth = 0.45);

    double heightFor(double width, QPaintDevice* device) const override;
    void paint(QPainter& painter, const QRectF& area) const override;
    // The widths the cells get in a row of this width.
    QList<double> cellWidths(double width) const;

private:
    QList<Cell> _cells;
    VAlign _valign;
    std::optional<QColor> _grid;
    double _gridWidth;
};
