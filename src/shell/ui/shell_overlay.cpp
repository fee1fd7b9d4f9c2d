/*
 * Paints a dimming layer over the parent and keeps one card centred on it. The layer tracks the
 * parent through an event filter: a parent resize sets the geometry, that raises resizeEvent(),
 * and place() recomputes the card. The setters call place() themselves, because new limits change
 * nothing about the layer's own size and so raise no event.
 */
#include "shell/ui/shell_overlay.h"

#include "ui_kit/app_theme.h"

#include <QEvent>
#include <QPainter>

ShellOverlay::ShellOverlay(QWidget* parent, double dimOpacity) : QWidget(parent), _dim(dimOpacity) {
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    _card = new QWidget(this);
    _card->setObjectName(QStringLiteral("overlayCard"));
    _card->setAttribute(Qt::WA_StyledBackground);
    _card->setStyleSheet(QStringLiteral("QWidget#overlayCard { background: palette(window); border-radius: 24px; }"));
    // A child gets no event when its parent resizes, hence the filter. The parent must not be
    // null.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

void ShellOverlay::setCardLimits(int maxWidth, double maxHeightFraction, int sideMargin) {
    _maxWidth = maxWidth;
    _maxHeightFraction = maxHeightFraction;
    _sideMargin = sideMargin;
    place();
}

void ShellOverlay::setCardPreferredHeight(int height) {
    _preferredHeight = height;
    place();
}

void ShellOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor scrim = AppTheme::instance().colors().scrim;
    scrim.setAlpha(static_cast<int>(255 * _dim));
    p.fillRect(rect(), scrim);
}

bool ShellOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void ShellOverlay::resizeEvent(QResizeEvent*) { place(); }

void ShellOverlay::place() {
    // With the defaults, a width of 300 gives min(420, 268) = 268; a width of 200 gives 168, which
    // the floor below raises to 200.
    const int w = std::min(_maxWidth, width() - 2 * _sideMargin);
    const int maxH = static_cast<int>(height() * _maxHeightFraction);
    _card->setFixedWidth(std::max(200, w));
    _card->setMaximumHeight(maxH);
    const int wanted = std::max({_card->sizeHint().height(), _card->minimumSizeHint().height(), _preferredHeight});
    const int h = std::min(maxH, wanted);
    _card->setMinimumHeight(0);
    _card->resize(_card->width(), h);
    _card->move((width() - _card->width()) / 2, (height() - _card->height()) / 2);
}
