#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the daily sales spark chart draws: margins 6 left and right, 10 on
// top and 8 below; four grid lines from the top to the baseline; one slot
// per day with a bar 55 % of the slot wide (at least 2) centred on the day's
// point; negative days drawn as 0; the tallest day reaches the top line.
class DailySalesSparkGeometry {
public:
    static constexpr double kSide = 6;
    static constexpr double kTop = 10;
    static constexpr double kBottom = 8;

    double maxValue = 1;   // the scale: the largest day, or 1 when none is above 0
    double plotHeight = 0; // H − 18
    double baseline = 0;   // 10 + plotHeight
    double slot = 0;       // (W − 12) ÷ n
    double barWidth = 0;   // max(2, 0.55 × slot)
    QList<double> gridY;   // four lines, the first at the top, the last on the baseline
    QList<QRectF> bars;
    QList<QPointF> points;

    bool isEmpty() const { return points.isEmpty(); }
    static DailySalesSparkGeometry compute(const QList<double>& values, const QSizeF& size);
};
