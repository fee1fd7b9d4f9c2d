/*
 * Encodes a picture in memory through libpng: the pixels are converted to RGBA, libpng gets row
 * pointers into that copy, and a callback appends its output to a byte array. An error inside
 * libpng jumps back to one cleanup point that returns an empty array.
 */
#include "foundation/png_encoder.h"

#include <png.h>
#include <csetjmp>
#include <vector>

namespace {
// libpng hands over its output in pieces, so each call must append; the io pointer is the array
// given to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

// Without a flush callback libpng would use its default one, which treats the io pointer as a
// FILE*.
void noFlush(png_structp) {}

int filterFlag(PngEncoder::Filter f) {
    switch (f) {
    case PngEncoder::Filter::None: return PNG_FILTER_NONE;
    case PngEncoder::Filter::Sub: return PNG_FILTER_SUB;
    case PngEncoder::Filter::Up: return PNG_FILTER_UP;
    case PngEncoder::Filter::Average: return PNG_FILTER_AVG;
    case PngEncoder::Filter::Paeth: return PNG_FILTER_PAETH;
    }
    return PNG_FILTER_PAETH;
}
} // namespace

QByteArray PngEncoder::encode(const QImage& image, Filter filter, int compressionLevel) {
    if (image.isNull()) {
        return {};
    }
    // This format has the bytes in R, G, B, A order on every platform, as the PNG rows need them.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return {};
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // Built before setjmp, so an error jump does not pass over its construction or destruction.
    std::vector<png_bytep> rows(static_cast<std::size_t>(rgba.height()));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()), static_cast<png_uint_32>(rgba.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filterFlag(filter));
    png_set_compression_level(png, compressionLevel);
    for (int y = 0; y < rgba.height(); ++y) {
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgba.constScanLine(y));
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
