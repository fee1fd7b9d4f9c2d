/*
 * Turns a picture file into a smaller PNG or JPEG beside it. optimizeFile runs its steps in a
 * fixed order: decode, shrink, clear near-white pixels, trim the cleared border, then choose the
 * format by whether clear and solid pixels occur together. It encodes again with smaller settings
 * until the bytes fit kTargetBytes or the settings reach their floor, so a result may stay above
 * the target. The helpers share no state beyond the class constants.
 */
#include "catalog/product_image_optimizer.h"

#include "catalog/catalog_messages.h"
#include "foundation/service_exception.h"
#include "foundation/png_encoder.h"
#include "foundation/whole_file_save.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace {
void writeWhole(const QString& path, const QByteArray& bytes) {
    if (const auto failed = WholeFileSave::write(path, bytes)) {
        throw ServiceException(CatalogMessages::imageSaveFailed(*failed));
    }
}
} // namespace

// From 1024 the edges run 768, 576, 432, 324 and 320, the last being 243 raised to kMinEdge. An
// edge under 320 would come back larger, so callers test edge > kMinEdge first.
int ProductImageOptimizer::nextEdge(int edge) {
    return std::clamp(static_cast<int>(std::lround(edge * 0.75)), kMinEdge, kMaxEdge);
}

// Quality gives way first, the edge only after it. From 85 the steps are 77, 69, 61 and 53,
// because 61 is still above kMinQuality when 8 is taken off; then quality stays at 53 and the edge
// shrinks until it is 320.
std::optional<ProductImageOptimizer::JpegStep> ProductImageOptimizer::nextJpegStep(int quality, int edge) {
    if (quality > kMinQuality) {
        return JpegStep{quality - kQualityStep, edge};
    }
    if (edge > kMinEdge) {
        return JpegStep{quality, nextEdge(edge)};
    }
    return std::nullopt;
}

QImage ProductImageOptimizer::decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

// Never enlarges: an image already within edge, or a null one, comes back as it is. For 2000 x
// 1000 and edge 1024 the scale is 0.512, giving 1024 x 512.
QImage ProductImageOptimizer::resizeToMaxEdge(const QImage& image, int edge) {
    const int longer = std::max(image.width(), image.height());
    if (edge >= longer || longer <= 0) {
        return image;
    }
    const double scale = static_cast<double>(edge) / longer;
    // The short side of a very thin picture can round to 0, which would give an empty image; 1 is
    // the floor.
    const int w = std::max(1, static_cast<int>(std::lround(scale * image.width())));
    const int h = std::max(1, static_cast<int>(std::lround(scale * image.height())));
    // Smooth down-scaling averages the source pixels under each target one.
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Alpha up to 16 counts as clear, anything above as solid, and both must occur; a wholly clear or
// wholly solid picture gives false. The limit of 32 only ends the scan early, since one pixel of
// each kind is enough at the end.
bool ProductImageOptimizer::hasMeaningfulAlpha(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return false;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int clear = 0;
    int solid = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) <= 16) {
                ++clear;
            } else {
                ++solid;
            }
            if (clear > 32 && solid > 32) {
                return true;
            }
        }
    }
    return clear > 0 && solid > 0;
}

QImage ProductImageOptimizer::stripWhiteToAlpha(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // Only the alpha goes to 0 and the colour values stay. An all-white picture then has
            // no solid pixel left, so optimizeFile takes the JPEG path for it.
            if (qAlpha(p) > 0 && qRed(p) >= 248 && qGreen(p) >= 248 && qBlue(p) >= 248) {
                line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), 0);
            }
        }
    }
    return out;
}

QImage ProductImageOptimizer::trimTransparentBounds(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return image;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int left = argb.width();
    int top = argb.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) > 16) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // No pixel was above alpha 16, so left and top still lie past the image and there is no box to
    // cut.
    if (right < 0) {
        return image;
    }
    // A margin of two pixels stays where the image has room: solid columns 10 to 50 of 100 keep 8
    // to 52, which is 45 columns.
    left = std::max(0, left - 2);
    top = std::max(0, top - 2);
    right = std::min(argb.width() - 1, right + 2);
    bottom = std::min(argb.height() - 1, bottom + 2);
    return image.copy(left, top, right - left + 1, bottom - top + 1);
}

QByteArray ProductImageOptimizer::encodeJpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        throw ServiceException(CatalogMessages::imageEncodeFailed(writer.errorString()));
    }
    return bytes;
}

QString ProductImageOptimizer::optimizeFile(const QString& path) {
    QFile file(path);
    if (!file.exists() || file.size() == 0) {
        return path;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ServiceException(CatalogMessages::imageReadFailed(file.errorString()));
    }
    const QByteArray source = file.readAll();
    file.close();
    QImage image = decode(source);
    if (image.isNull()) {
        return path;
    }
    image = resizeToMaxEdge(image, kMaxEdge);
    image = stripWhiteToAlpha(image);
    image = trimTransparentBounds(image);
    // Measured again because trimming may have cut the longer edge; both loops below shrink from
    // this value.
    int edge = std::max(image.width(), image.height());

    QByteArray bytes;
    QString extension;
    if (hasMeaningfulAlpha(image)) {
        bytes = PngEncoder::encode(image, PngEncoder::Filter::Paeth, 6);
        while (bytes.size() > kTargetBytes && edge > kMinEdge) {
            edge = nextEdge(edge);
            image = resizeToMaxEdge(image, edge);
            bytes = PngEncoder::encode(image, PngEncoder::Filter::Paeth, 6);
        }
        extension = QStringLiteral(".png");
    } else {
        int quality = kStartQuality;
        bytes = encodeJpeg(image, quality);
        while (bytes.size() > kTargetBytes) {
            const auto step = nextJpegStep(quality, edge);
            if (!step) {
                break;
            }
            if (step->edge != edge) {
                image = resizeToMaxEdge(image, step->edge);
            }
            quality = step->quality;
            edge = step->edge;
            bytes = encodeJpeg(image, quality);
        }
        extension = QStringLiteral(".jpg");
    }
    if (bytes.isEmpty()) {
        throw ServiceException(CatalogMessages::imageEncodeFailed());
    }
    const QFileInfo info(path);
    const QString output = info.dir().filePath(info.completeBaseName() + extension);
    writeWhole(output, bytes);
    // When the input already had the output's name, the result has just replaced it, and removing
    // path would delete that result.
    if (QFileInfo(output).absoluteFilePath() != info.absoluteFilePath()) {
        QFile::remove(path); // a leftover input is harmless
    }
    return output;
}
