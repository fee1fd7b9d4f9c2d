#pragma once

#include "printing/pdf_block.h"

#include <QImage>

// A picture fitted (aspect kept) into a box of the given size, the box
// placed at the left, centre or right of the width it gets. A box height of
// 0 follows the picture's aspect at the box width.
class PdfImageBlock : public PdfBlock {
public:
    enum class Place { Left, Center, Right };
    PdfImageBlock(QImage image, double boxWidthPt, double boxHeightPt, Place place);

    double heightFor(double width, QPaintDevice* device) const override;
    void paint(QPainter& painter, const QRectF& area) const override;

private:
    QImage _image;
    double _boxWidth;
    double _boxHeight;
    Place _place;
};
