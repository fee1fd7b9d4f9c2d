#pragma once

#include <QRectF>
#include <memory>

class QPainter;
class QPaintDevice;

// One piece of a PDF page: it tells how tall it is at a given width and
// paints itself into a rectangle of that width and height. Blocks nest
// (columns, rows of cells) and the flow document stacks them down the page.
// Units are points: the PDF writer runs at 72 dots per inch.
class PdfBlock {
public:
    virtual ~PdfBlock() = default;
    // Height in points at this width; fonts are measured on the device.
    virtual double heightFor(double width, QPaintDevice* device) const = 0;
    // Paints into the area, whose height is heightFor(area.width()).
    virtual void paint(QPainter& painter, const QRectF& area) const = 0;
};

using PdfBlockPtr = std::shared_ptr<const PdfBlock>;
