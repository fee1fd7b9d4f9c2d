#pragma once

#include <QByteArray>
#include <QImage>

// PNG bytes of a picture with 8-bit red, green, blue and alpha, one chosen
// row filter for every row and a zlib compression level. Empty on failure.
class PngEncoder {
public:
    enum class Filter { None, Sub, Up, Average, Paeth };
    static QByteArray encode(const QImage& image, Filter filter = Filter::Paeth, int compressionLevel = 6);
};
