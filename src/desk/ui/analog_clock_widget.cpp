/*
 * Paints a clock face from one stored time. setTime keeps the time and asks for a repaint, and
 * paintEvent draws everything anew from that time and the current theme. No timer runs here, so
 * the hands move only when the owner calls setTime.
 */
#include "desk/ui/analog_clock_widget.h"

#include "desk/live_clock_face.h"
#include "ui_kit/app_theme.h"

#include <QPainter>
#include <QtMath>

AnalogClockWidget::AnalogClockWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("liveClockFace"));
    setMinimumSize(140, 140);
}

void AnalogClockWidget::setTime(const QDateTime& time) {
    if (time != _time) {
        _time = time;
        update();
    }
}

void AnalogClockWidget::paintEvent(QPaintEvent*) {
    const AppColorScheme s = AppTheme::instance().themeData().scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // The 2 pixels taken off leave room for the outer half of the 3 wide ring pen.
    const double r = qMin(width(), height()) / 2.0 - 2;
    p.setPen(Qt::NoPen);
    p.setBrush(s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface);
    p.drawEllipse(c, r, r);
    QColor ring = s.primary;
    ring.setAlphaF(0.55);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ring, 3));
    p.drawEllipse(c, r, r);
    const QColor tickColour = s.onSurfaceVariant.isValid() ? s.onSurfaceVariant : s.onSurface;
    // Degrees run clockwise from twelve. Cosine and sine start at three o'clock, hence the 90
    // taken off: 0 degrees gives a point straight above the centre.
    const auto along = [&](double degrees, double distance) {
        const double a = qDegreesToRadians(degrees - 90.0);
        return QPointF(c.x() + distance * std::cos(a), c.y() + distance * std::sin(a));
    };
    for (int i = 0; i < 60; ++i) {
        const bool hourTick = i % 5 == 0;
        QColor t = tickColour;
        t.setAlphaF(hourTick ? 1.0 : 0.5);
        p.setPen(QPen(t, hourTick ? 3 : 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(along(6.0 * i, r - 6), along(6.0 * i, r - (hourTick ? 18 : 11)));
    }
    const QTime t = _time.time();
    const auto hand = [&](double degrees, double length, const QColor& colour, double width) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, along(degrees, length));
    };
    hand(LiveClockFace::hourAngle(t), 0.48 * r, s.onSurface, 6);
    hand(LiveClockFace::minuteAngle(t), 0.68 * r, s.primary, 4);
    hand(LiveClockFace::secondAngle(t), 0.78 * r, s.tertiary.isValid() ? s.tertiary : s.secondary, 1.6);
    // The hub comes last so that it covers the point where the hands meet.
    p.setPen(Qt::NoPen);
    p.setBrush(s.primary);
    p.drawEllipse(c, 5, 5);
}
