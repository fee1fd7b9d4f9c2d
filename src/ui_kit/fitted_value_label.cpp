#include "ui_kit/fitted_value_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

FittedValueLabel::FittedValueLabel(const QString& text, int pixelSize, int leastPixelSize, QFont::Weight weight,
                                   QWidget* parent)
    : QLabel(text, parent), _pixelSize(pixelSize), _leastPixelSize(qMin(leastPixelSize, pixelSize)), _weight(weight) {
    setFont(sized(_pixelSize));
}

QFont FittedValueLabel::sized(int pixels) const {
    QFont f = font();
    f.setPixelSize(pixels);
    f.setWeight(_weight);
    return f;
}

QSize FittedValueLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    const QFontMetrics least(sized(_leastPixelSize));
    const QFontMetrics full(sized(_pixelSize));
    return {least.horizontalAdvance(text()) + m.left() + m.right(), full.height() + m.top() + m.bottom()};
}

QSize FittedValueLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    const QFontMetrics full(sized(_pixelSize));
    return {full.horizontalAdvance(text()) + m.left() + m.right(), full.height() + m.top() + m.bottom()};
}

void FittedValueLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

void FittedValueLabel::refit() {
    const int room = contentsRect().width();
    int pixels = _pixelSize;
    while (pixels > _leastPixelSize && QFontMetrics(sized(pixels)).horizontalAdvance(text()) > room) {
        --pixels;
    }
    if (pixels != font().pixelSize()) {
        setFont(sized(pixels));
    }
}
