#include "ui_kit/fitted_text.h"

namespace FittedText {
QString fit(const QFontMetrics& metrics, const QString& text, int room) {
    if (metrics.horizontalAdvance(text) <= room) {
        return text;
    }
    return metrics.elidedText(text, Qt::ElideRight, qMax(0, room));
}
} // namespace FittedText
