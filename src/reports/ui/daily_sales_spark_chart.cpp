#include "reports/ui/daily_sales_spark_chart.h"

#include "reports/ui/daily_sales_spark_geometry.h"
#include "ui_kit/app_design.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

DailySalesSparkChart::DailySalesSparkChart(QWidget* parent) : QWidget(parent) {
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
    update();
}

void DailySalesSparkChart::paintEvent(QPaintEvent*) {
    const DailySalesSparkGeometry g = DailySalesSparkGeometry::compute(_values, QSizeF(size()));
    if (g.isEmpty()) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(_grid, 1));
    for (double y : g.gridY) {
        p.drawLine(QPointF(DailySalesSparkGeometry::kSide, y), QPointF(width() - DailySalesSparkGeometry::kSide, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(AppDesign::withOpacity(_bar, 0.35));
    for (const QRectF& bar : g.bars) {
        p.drawRoundedRect(bar, 3, 3);
    }
    QPainterPath line;
    QPainterPath area;
    for (qsizetype i = 0; i < g.points.size(); ++i) {
        const QPointF pt = g.points[i];
        if (i == 0) {
            line.moveTo(pt);
            area.moveTo(pt.x(), g.baseline);
        } else {
            line.lineTo(pt);
        }
        area.lineTo(pt);
    }
    area.lineTo(g.points.last().x(), g.baseline);
    area.closeSubpath();
    QLinearGradient fill(0, DailySalesSparkGeometry::kTop, 0, g.baseline);
    fill.setColorAt(0, AppDesign::withOpacity(_line, 0.18));
    fill.setColorAt(1, AppDesign::withOpacity(_line, 0.02));
    p.fillPath(area, fill);
    QPen stroke(_line, 2.2);
    stroke.setCapStyle(Qt::RoundCap);
    stroke.setJoinStyle(Qt::RoundJoin);
    p.setPen(stroke);
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    p.setBrush(_line);
    for (const QPointF& pt : g.points) {
        p.drawEllipse(pt, 2.4, 2.4);
    }
}
