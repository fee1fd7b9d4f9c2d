#include "catalog/image_white_background_strip.h"

#include "catalog/catalog_messages.h"
#include "foundation/service_exception.h"
#include "foundation/png_encoder.h"
#include "catalog/product_image_optimizer.h"

#include <QFile>
#include <QSaveFile>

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
    QSaveFile out(path);
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw ServiceException(CatalogMessages::imageSaveFailed(out.errorString()));
    }
    return true;
}
