/*
 * Turns a stored picture path into a square, rounded thumbnail and keeps the result in one
 * process-wide table. A missing path or an unreadable file yields an icon instead, and that is
 * cached like a picture. Entries hold the theme colours and file contents of the moment they were
 * made, so a change in either shows only after clear().
 */
#include "inventory/ui/product_thumbnail_cache.h"

#include "catalog/product_image_storage.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace {
QHash<QString, QPixmap>& cache() {
    static QHash<QString, QPixmap> c;
    return c;
}

// Paints `inner` centred on a rounded square of `ground`. Sizes are in logical pixels while the
// bitmap has size * dpr: size 48 at dpr 2 is 96 pixels wide.
QPixmap framed(const QPixmap& inner, int size, qreal dpr, const QColor& ground) {
    QPixmap out(int(size * dpr), int(size * dpr));
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), 8, 8);
    p.setClipPath(clip);
    p.fillRect(QRectF(0, 0, size, size), ground);
    if (!inner.isNull()) {
        const QSizeF s = inner.deviceIndependentSize();
        p.drawPixmap(QPointF((size - s.width()) / 2, (size - s.height()) / 2), inner);
    }
    return out;
}
} // namespace

QPixmap ProductThumbnailCache::thumbnail(const QString& storedPath, int size, qreal dpr) {
    const QString key = storedPath + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + QString::number(dpr);
    auto it = cache().constFind(key);
    if (it != cache().constEnd()) {
        return *it;
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    QPixmap result;
    const QString trimmed = storedPath.trimmed();
    if (trimmed.isEmpty()) {
        result = framed(KitIcons::pixmap(QStringLiteral("image"), c.textFaint, size / 2, dpr), size, dpr, c.surfaceSubtle);
    } else {
        const QString file = ProductImageStorage::resolveDisplayPath(trimmed);
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        if (full.isValid()) {
            const int px = int(size * dpr);
            // Decodes at just the size that covers the square: 4000x3000 for 96 pixels becomes
            // 128x96. If the size cannot be told beforehand, the picture is read in full.
            const QSize scaled = full.scaled(px, px, Qt::KeepAspectRatioByExpanding);
            reader.setScaledSize(scaled);
        }
        QImage image = reader.read();
        if (image.isNull()) {
            result = framed(KitIcons::pixmap(QStringLiteral("error"), c.textFaint, size / 2, dpr), size, dpr,
                            c.surfaceSubtle);
        } else {
            const int px = int(size * dpr);
            // Cuts out the centre, here 16 pixels off each side of 128. The offsets come from the
            // decoded image, as the orientation step may have swapped its sides.
            image = image.copy((image.width() - px) / 2, (image.height() - px) / 2, px, px);
            QPixmap inner = QPixmap::fromImage(image);
            inner.setDevicePixelRatio(dpr);
            result = framed(inner, size, dpr, c.surfaceSubtle);
        }
    }
    cache().insert(key, result);
    return result;
}

void ProductThumbnailCache::clear() { cache().clear(); }
