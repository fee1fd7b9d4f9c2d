/*
 * Rewrites one picture file in place. The bytes are read whole and the file closed, then decoded,
 * run through the white-to-alpha step and the trim, and encoded as PNG in memory before the same
 * path is written. A missing or undecodable file gives false with nothing written, while failures
 * to open, encode or save throw.
 */
#include "catalog/image_white_background_strip.h"

#include "catalog/catalog_messages.h"
#include "foundation/service_exception.h"
#include "foundation/png_encoder.h"
#include "foundation/whole_file_save.h"
#include "catalog/product_image_optimizer.h"

#include <QFile>

bool ImageWhiteBackgroundStrip::stripWhiteBackgroundFromImageFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ServiceException(CatalogMessages::imageReadFailed(file.errorString()));
    }
    const QByteArray source = file.readAll();
    file.close();
    const QImage image = ProductImageOptimizer::decode(source);
    if (image.isNull()) {
        return false;
    }
    // A picture without an alpha channel (a JPEG logo) gains one first, so
    // its white background can become transparent as well.
    QImage result = ProductImageOptimizer::stripWhiteToAlpha(image);
    result = ProductImageOptimizer::trimTransparentBounds(result);
    const QByteArray bytes = PngEncoder::encode(result);
    // An empty encoding stops here, before the write, so the picture is not replaced by zero
    // bytes.
    if (bytes.isEmpty()) {
        throw ServiceException(CatalogMessages::imageSaveFailed(QString()));
    }
    if (const auto failed = WholeFileSave::write(path, bytes)) {
        throw ServiceException(CatalogMessages::imageSaveFailed(*failed));
    }
    return true;
}
