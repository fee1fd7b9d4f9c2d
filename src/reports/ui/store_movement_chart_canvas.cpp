#include "reports/ui/store_movement_chart_canvas.h"

#include "reports/ui/store_movement_chart_geometry.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

StoreMovementChartCanvas::StoreMovementChartCanvas(QWidget* parent) : WorkerDrawnPicture(parent) {
    setObjectName(QStringLiteral("storeMovementChartCanvas"));
    setMinimumHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StoreMovementChartCanvas::setData(const QList<QDate>& days, const QList<double>& values) {
    _days = days;
    _values = values;
    redraw();
}

QFont StoreMovementChartCanvas::labelFont() const {
    QFont f = font();
    f.setPixelSize(10);
    return f;
}

StoreMovementChartCanvas::Colours StoreMovementChartCanvas::coloursNow() {
    const AppStyleColors& c = AppTheme::instance().colors();
    return Colours{c.stockChartGrid, c.stockChartLine, c.stockChartValueLabel, c.stockChartDayLabel};
}

QList<QColor> StoreMovementChartCanvas::colours() const {
    const Colours c = coloursNow();
    return {c.grid, c.line, c.valueLabel, c.dayLabel};
}

std::function<QImage(const QSize&, qreal)> StoreMovementChartCanvas::drawing() const {
    return [days = _days, values = _values, labels = labelFont(), colours = coloursNow()](const QSize& size,
                                                                                          qreal pixelRatio) {
        return draw(days, values, labels, colours, size, pixelRatio);
    };
}

QImage StoreMovementChartCanvas::draw(const QList<QDate>& days, const QList<double>& values, const QFont& labels,
                                      const Colours& colours, const QSize& size, qreal pixelRatio) {
    QImage image((QSizeF(size) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    const StoreMovementChartGeometry g = StoreMovementChartGeometry::compute(days, values, QSizeF(size), labels);
    if (!g.drawn) {
        return image;
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colours.grid, 1));
    for (double y : g.gridY) {
        p.drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
    }
    const QColor line = colours.line;
    if (g.dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawEllipse(*g.dot, 5, 5);
    } else if (g.points.size() >= 2) {
        QPainterPath path;
        path.moveTo(g.points.first());
        for (qsizetype i = 1; i < g.points.size(); ++i) {
            path.lineTo(g.points[i]);
        }
        QPainterPath area = path;
        area.lineTo(g.points.last().x(), g.plot.bottom());
        area.lineTo(g.plot.left(), g.plot.bottom());
        area.closeSubpath();
        QLinearGradient fill(0, g.plot.top(), 0, g.plot.bottom());
        fill.setColorAt(0, AppDesign::withOpacity(line, 0.18));
        fill.setColorAt(1, AppDesign::withOpacity(line, 0.02));
        p.fillPath(area, fill);
        QPen stroke(line, 2.5);
        stroke.setCapStyle(Qt::RoundCap);
        stroke.setJoinStyle(Qt::RoundJoin);
        p.setPen(stroke);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setFont(labels);
    p.setPen(colours.valueLabel);
    for (const auto& label : g.valueLabels) {
        p.drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }
    p.setPen(colours.dayLabel);
    for (const auto& label : g.dayLabels) {
        p.drawText(label.rect, Qt::AlignCenter, label.text);
    }
    p.end();
    return image;
}
