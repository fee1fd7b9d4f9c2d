/*
 * Scales a picture to fit its box and centres it there. The box height is either fixed or worked
 * out from the picture's proportions at the width available, and painting takes it from the area.
 */
#include "printing/pdf_image_block.h"

#include <QPainter>

PdfImageBlock::PdfImageBlock(QImage image, double boxWidthPt, double boxHeightPt, Place place)
    : _image(std::move(image)), _boxWidth(boxWidthPt), _boxHeight(boxHeightPt), _place(place) {}

double PdfImageBlock::heightFor(double width, QPaintDevice*) const {
    if (_boxHeight > 0) {
        return _boxHeight;
    }
    const double w = qMin(width, _boxWidth);
    // A 400 x 200 picture in a box 100 wide is 50 high; an empty picture takes no height.
    return _image.width() > 0 ? w * _image.height() / _image.width() : 0;
}

void PdfImageBlock::paint(QPainter& painter, const QRectF& area) const {
    if (_image.isNull()) {
        return;
    }
    const double boxW = qMin(area.width(), _boxWidth);
    const double boxH = area.height();
    // The smaller ratio wins: 400 x 200 in a 100 x 100 box scales by 0.25 to 100 x 50, with 25
    // free above and below. Small pictures are enlarged.
    double scale = qMin(boxW / _image.width(), boxH / _image.height());
    const QSizeF size(_image.width() * scale, _image.height() * scale);
    double boxLeft = area.left();
    if (_place == Place::Center) {
        boxLeft = area.left() + (area.width() - boxW) / 2.0;
    } else if (_place == Place::Right) {
        boxLeft = area.right() - boxW;
    }
    const QRectF target(boxLeft + (boxW - size.width()) / 2.0, area.top() + (boxH - size.height()) / 2.0,
                        size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, _image);
    painter.restore();
}
