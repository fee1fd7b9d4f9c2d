/*
 * Keeps the whole text in _full and gives QLabel only what fits. A new text, width, font or style
 * leads to refit, which always starts from _full, so the text grows back when there is room.
 */
#include "ui_kit/elided_label.h"

#include "ui_kit/fitted_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(text);
}

// QLabel::setText is not virtual: a call through a QLabel pointer would bypass _full.
void ElidedLabel::setText(const QString& text) {
    _full = text;
    refit();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize base = QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3 + m.left() + m.right(), base.height()};
}

QSize ElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    // Measured from the whole text, so a shortened label still asks for its full width.
    return {fontMetrics().horizontalAdvance(_full) + 2 * margin() + m.left() + m.right(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        refit();
    }
}

void ElidedLabel::refit() {
    const int room = contentsRect().width() - 2 * margin();
    // The end of the text gives way, in either direction of writing.
    const QString shown = room <= 0 ? _full : FittedText::fit(fontMetrics(), _full, room);
    if (shown != QLabel::text()) {
        QLabel::setText(shown);
    }
    setToolTip(shown == _full ? QString() : _full);
}
