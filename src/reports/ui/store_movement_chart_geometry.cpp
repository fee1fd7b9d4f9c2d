/*
 * Turns days and values into the plot rectangle, grid lines, points and label boxes that the chart
 * is drawn from. The scale top is found first, because point heights and value labels both depend
 * on it. With no data or no room the result comes back with its drawn flag unset.
 */
#include "reports/ui/store_movement_chart_geometry.h"

#include <QFontMetricsF>
#include <algorithm>

// Leaves 8% headroom above the largest value: 50 gives 54. When nothing is above zero it returns
// 1.0, so callers can divide by it.
double StoreMovementChartGeometry::scaleTopOf(const QList<double>& values) {
    double max = 0;
    bool any = false;
    for (double v : values) {
        max = any ? std::max(max, v) : v;
        any = true;
    }
    return any && max > 0 ? max * 1.08 : 1.0;
}

// 12.4 reads "12" and 3.25 keeps one decimal.
QString StoreMovementChartGeometry::valueText(double value) {
    return value >= 10 ? QString::number(value, 'f', 0) : QString::number(value, 'f', 1);
}

QString StoreMovementChartGeometry::dayText(const QDate& day) {
    return QString::number(day.month()) + QLatin1Char('/') + QString::number(day.day());
}

// First, middle and last index without repeats: 7 days give 0, 3 and 6, 2 days give 0 and 1.
QList<int> StoreMovementChartGeometry::labelledDays(int count) {
    QList<int> out;
    if (count <= 0) {
        return out;
    }
    out.append(0);
    if (count >= 3) {
        out.append(count / 2);
    }
    if (count >= 2) {
        out.append(count - 1);
    }
    return out;
}

StoreMovementChartGeometry StoreMovementChartGeometry::compute(const QList<QDate>& days, const QList<double>& values,
                                                               const QSizeF& size, const QFont& labelFont) {
    StoreMovementChartGeometry g;
    const double w = size.width() - (kLeft + kRight);
    const double h = size.height() - (kTop + kBottom);
    if (days.isEmpty() || values.isEmpty() || w <= 0 || h <= 0) {
        return g;
    }
    g.drawn = true;
    g.plot = QRectF(kLeft, kTop, w, h);
    g.scaleTop = scaleTopOf(values);
    const double baseline = kTop + h;
    for (int i = 0; i <= 4; ++i) {
        g.gridY.append(kTop + i * h / 4);
    }
    const qsizetype n = values.size();
    // A lone value is centred as a dot; the spacing below would divide by zero for it.
    if (n == 1) {
        g.dot = QPointF(kLeft + w / 2, kTop + (1 - values[0] / g.scaleTop) * h);
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            // Negative values are held on the baseline.
            const double r = std::clamp(values[i] / g.scaleTop, 0.0, 1.0);
            g.points.append(QPointF(kLeft + double(i) / double(n - 1) * w, kTop + (1 - r) * h));
        }
    }
    const QFontMetricsF metrics(labelFont);
    for (int i = 0; i <= 4; ++i) {
        // Labels match the grid from the top down: a scale top of 108 gives 108, 81, 54, 27 and 0.
        const QString text = valueText((1 - i / 4.0) * g.scaleTop);
        const QSizeF s(metrics.horizontalAdvance(text), metrics.height());
        // The inner max keeps the upper bound from dropping below zero, as std::clamp is undefined
        // when its bounds are reversed.
        const double top = std::clamp(g.gridY[i] - s.height() / 2, 0.0, std::max(0.0, size.height() - s.height()));
        g.valueLabels.append({text, QRectF(QPointF(4, top), s)});
    }
    // The lists may differ in length, so labels stay within the shorter one.
    const qsizetype dayCount = std::min(days.size(), n);
    for (int index : labelledDays(int(dayCount))) {
        const QString text = dayText(days[index]);
        const QSizeF s(metrics.horizontalAdvance(text), metrics.height());
        const double centre = dayCount == 1 ? kLeft + w / 2 : kLeft + double(index) / double(dayCount - 1) * w;
        const double left = std::clamp(centre - s.width() / 2, 0.0, std::max(0.0, size.width() - s.width()));
        g.dayLabels.append({text, QRectF(QPointF(left, baseline + 6), s)});
    }
    return g;
}
