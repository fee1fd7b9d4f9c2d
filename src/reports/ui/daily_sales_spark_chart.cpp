/*
 * Paints the daily sales as one transparent picture and hands that job to a worker as a
 * self-contained function. A setter that sees a real change stores it and asks the base class to
 * redraw; drawing() then packs copies of the values and colours, and the static draw() works from
 * those copies alone. Positions come from DailySalesSparkGeometry, so the code here decides only
 * colours, strokes and the order of the layers.
 */
#include "reports/ui/daily_sales_spark_chart.h"

#include "reports/ui/daily_sales_spark_geometry.h"
#include "ui_kit/app_design.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

DailySalesSparkChart::DailySalesSparkChart(QWidget* parent) : WorkerDrawnPicture(parent) {
    setObjectName(QStringLiteral("dailySalesSparkChart"));
    setFixedHeight(148);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DailySalesSparkChart::setValues(const QList<double>& values) {
    if (values == _values) {
        return;
    }
    _values = values;
    requestRepaint();
}

void DailySalesSparkChart::setColors(const QColor& bar, const QColor& line, const QColor& grid) {
    if (bar == _bar && line == _line && grid == _grid) {
        return;
    }
    _bar = bar;
    _line = line;
    _grid = grid;
    requestRepaint();
}

void DailySalesSparkChart::requestRepaint() {
    ++_repaintRequests;
    redraw();
}

std::function<QImage(const QSize&, qreal)> DailySalesSparkChart::drawing() const {
    // Captured by value: the function runs on a worker, while the setters may change the members
    // on the interface thread.
    return [values = _values, bar = _bar, line = _line, grid = _grid](const QSize& size, qreal pixelRatio) {
        return draw(values, bar, line, grid, size, pixelRatio);
    };
}

QImage DailySalesSparkChart::draw(const QList<double>& values, const QColor& barColor, const QColor& lineColor,
                                  const QColor& gridColor, const QSize& size, qreal pixelRatio) {
    // Sized in device pixels but drawn in logical ones: 400 × 148 at a ratio of 2 makes an image
    // of 800 × 296, and the painter still works in 400 × 148.
    QImage image((QSizeF(size) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    const DailySalesSparkGeometry g = DailySalesSparkGeometry::compute(values, QSizeF(size));
    // Without days the picture stays clear. Past this point there is at least one point, which
    // points.last() below relies on.
    if (g.isEmpty()) {
        return image;
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(gridColor, 1));
    for (double y : g.gridY) {
        p.drawLine(QPointF(DailySalesSparkGeometry::kSide, y), QPointF(size.width() - DailySalesSparkGeometry::kSide, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(AppDesign::withOpacity(barColor, 0.35));
    for (const QRectF& bar : g.bars) {
        p.drawRoundedRect(bar, 3, 3);
    }
    QPainterPath line;
    QPainterPath area;
    for (qsizetype i = 0; i < g.points.size(); ++i) {
        const QPointF pt = g.points[i];
        if (i == 0) {
            line.moveTo(pt);
            // The area starts on the baseline under the first day and returns to it under the
            // last, so it closes along the baseline; the line path has no such legs.
            area.moveTo(pt.x(), g.baseline);
        } else {
            line.lineTo(pt);
        }
        area.lineTo(pt);
    }
    area.lineTo(g.points.last().x(), g.baseline);
    area.closeSubpath();
    QLinearGradient fill(0, DailySalesSparkGeometry::kTop, 0, g.baseline);
    fill.setColorAt(0, AppDesign::withOpacity(lineColor, 0.18));
    fill.setColorAt(1, AppDesign::withOpacity(lineColor, 0.02));
    p.fillPath(area, fill);
    QPen stroke(lineColor, 2.2);
    stroke.setCapStyle(Qt::RoundCap);
    stroke.setJoinStyle(Qt::RoundJoin);
    p.setPen(stroke);
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    p.setBrush(lineColor);
    for (const QPointF& pt : g.points) {
        p.drawEllipse(pt, 2.4, 2.4);
    }
    p.end();
    return image;
}
