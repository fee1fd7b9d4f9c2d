/*
 * Turns daily values and a size into the coordinates of grid lines, bars and points, without
 * painting or keeping state between calls.
 */
#include "reports/ui/daily_sales_spark_geometry.h"

#include <algorithm>

DailySalesSparkGeometry DailySalesSparkGeometry::compute(const QList<double>& values, const QSizeF& size) {
    DailySalesSparkGeometry g;
    const qsizetype n = values.size();
    if (n == 0) {
        return g;
    }
    double max = 0;
    for (double v : values) {
        max = std::max(max, v);
    }
    // With no value above 0 the scale is 1, which avoids dividing 0 by 0 and puts each point on
    // the baseline.
    g.maxValue = max > 0 ? max : 1;
    const double w = size.width();
    g.plotHeight = size.height() - (kTop + kBottom);
    g.baseline = kTop + g.plotHeight;
    for (int k = 0; k < 4; ++k) {
        g.gridY.append(kTop + k / 3.0 * g.plotHeight);
    }
    g.slot = (w - 2 * kSide) / double(n);
    g.barWidth = std::max(2.0, 0.55 * g.slot);
    for (qsizetype i = 0; i < n; ++i) {
        const double v = std::max(0.0, values[i]);
        const double x = kSide + i * g.slot + g.slot / 2;
        // At height 148 the plot is 130 high; a day of 50 against a maximum of 200 lies at 10 +
        // 0.75 × 130 = 107.5.
        const double y = kTop + (1 - v / g.maxValue) * g.plotHeight;
        g.bars.append(QRectF(QPointF(x - g.barWidth / 2, y), QPointF(x + g.barWidth / 2, g.baseline)));
        g.points.append(QPointF(x, y));
    }
    return g;
}
