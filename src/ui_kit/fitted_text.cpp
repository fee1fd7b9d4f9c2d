/*
 * Fits one line of text to a width, either by shortening the text or by shrinking its font.
 */
#include "ui_kit/fitted_text.h"

#include <QFontInfo>

namespace FittedText {
QString fit(const QFontMetrics& metrics, const QString& text, int room) {
    if (metrics.horizontalAdvance(text) <= room) {
        return text;
    }
    return metrics.elidedText(text, Qt::ElideRight, qMax(0, room));
}

QFont figureFont(const QFont& font, const QString& text, int room, int leastPixelSize) {
    QFont f = font;
    // A font set in points reports a pixel size of -1, so its real size is looked up first.
    if (f.pixelSize() <= 0) {
        f.setPixelSize(QFontInfo(font).pixelSize());
    }
    while (f.pixelSize() > leastPixelSize && QFontMetrics(f).horizontalAdvance(text) > room) {
        f.setPixelSize(f.pixelSize() - 1);
    }
    return f;
}
} // namespace FittedText
