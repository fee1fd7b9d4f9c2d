/*
 * Paints a three-quarter arc whose start angle a timer advances. The timer runs only between the
 * show and hide events, so a hidden ring causes no repaints.
 */
#include "ui_kit/progress_ring.h"

#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

ProgressRing::ProgressRing(QWidget* parent, int diameter, qreal strokeWidth)
    : QWidget(parent), _diameter(diameter), _stroke(strokeWidth), _color(palette().color(QPalette::Highlight)) {
    setObjectName(QStringLiteral("progressRing"));
    setFixedSize(diameter, diameter);
    // Lets clicks reach the widget beneath the ring.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer.setInterval(40);
    connect(&_timer, &QTimer::timeout, this, [this] {
        // Twelve degrees every 40 ms makes a full turn in 30 ticks, or 1.2 seconds.
        _angle = (_angle + 12) % 360;
        update();
    });
}

QWidget* ProgressRing::loadingPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new ProgressRing(page), 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

void ProgressRing::setColor(const QColor& color) {
    _color = color;
    update();
}

QSize ProgressRing::sizeHint() const { return {_diameter, _diameter}; }

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _timer.start();
}

void ProgressRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _timer.stop();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color, _stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The pen is centred on the arc, so half its width falls outside; one more pixel leaves room
    // for smoothed edges. A stroke of 4 gives an inset of 3, and a 36-wide ring a 30-wide box.
    const qreal inset = _stroke / 2 + 1;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise.
    p.drawArc(box, -_angle * 16, 270 * 16);
}
