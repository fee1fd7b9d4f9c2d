#pragma once

#include "printing/pdf_block.h"

#include <QColor>

// A block with lines drawn along the edges it is asked for (any of left,
// top, right and bottom), for a box that closes a table from below.
class PdfEdgeFrameBlock : public PdfBlock {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    PdfEdgeFrameBlock(PdfBlockPtr content, int edges, QColor color, double lineWidth);

    double heightFor(double width, QPaintDevice* device) const override;
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    PdfBlockPtr _content;
    int _edges;
    QColor _color;
    double _lineWidth;
};
