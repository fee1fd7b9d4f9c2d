/*
 * Reads an image's size first, works out the pixel size needed for the screen, and lets the reader
 * scale while decoding. Cover then crops the overflow, rounding masks the corners, and the result
 * is tagged with the pixel ratio so the label has its logical size. Either failed step, the size
 * check or the decoding, ends in the text fallback.
 */
#include "ui_kit/ruzidov_brand_image.h"

#include "ui_kit/app_theme.h"
#include "ui_kit/ui_assets.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

// A height of 148 at ratio 1.5 gives 222 pixels; 40 at ratio 1 is raised to 64.
int RuziDovBrandImage::decodeSize(double logical, double dpr) {
    const long px = std::lround(logical * dpr);
    return int(std::clamp<long>(px, 64, 4096));
}

RuziDovBrandImage::RuziDovBrandImage(const QString& assetPath, int height, std::optional<int> width, Fit fit,
                                     qreal cornerRadius, QWidget* parent)
    : QLabel(parent) {
    setAccessibleName(QStringLiteral("RuziDov"));
    setAlignment(Qt::AlignCenter);
    UiAssets::ensureLoaded();
    const qreal dpr = devicePixelRatioF();
    QImageReader reader(assetPath);
    const QSize source = reader.size();
    if (!reader.canRead() || !source.isValid()) {
        _fallback = true;
        setText(QStringLiteral("RuziDov"));
        setStyleSheet(QStringLiteral("font-size: 22pt; font-weight: 800; color: %1;")
                          .arg(AppTheme::instance().themeData().scheme.primary.name()));
        setMinimumHeight(height);
        return;
    }
    const int pxHeight = decodeSize(height, dpr);
    QSize target;
    if (width) {
        target = QSize(decodeSize(*width, dpr), pxHeight);
    } else {
        // Width follows the source's proportions: a 600×200 picture at 222 pixels high becomes 666
        // wide. At least 1 pixel is kept for very narrow sources.
        target = QSize(std::max(1, int(std::lround(double(source.width()) * pxHeight / source.height()))), pxHeight);
    }
    QSize scaled = source.scaled(target, fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    reader.setScaledSize(scaled);
    QImage image = reader.read();
    // A readable header does not guarantee that the pixel data decodes, hence this second check.
    if (image.isNull()) {
        _fallback = true;
        setText(QStringLiteral("RuziDov"));
        return;
    }
    if (fit == Fit::Cover) {
        // Keeps the centre: 600×200 scaled to cover 196×196 is 588×196, so the cut starts at x =
        // 196.
        image = image.copy(QRect(QPoint((image.width() - target.width()) / 2, (image.height() - target.height()) / 2), target));
    }
    if (cornerRadius > 0) {
        QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
        rounded.fill(Qt::transparent);
        QPainter p(&rounded);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The canvas is in device pixels, so the logical radius is multiplied by the ratio.
        path.addRoundedRect(QRectF(rounded.rect()), cornerRadius * dpr, cornerRadius * dpr);
        p.setClipPath(path);
        p.drawImage(0, 0, image);
        p.end();
        image = rounded;
    }
    QPixmap pm = QPixmap::fromImage(image);
    pm.setDevicePixelRatio(dpr);
    setPixmap(pm);
    setFixedSize(QSize(int(std::lround(image.width() / dpr)), int(std::lround(image.height() / dpr))));
}
