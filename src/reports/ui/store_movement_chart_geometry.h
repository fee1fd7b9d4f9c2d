#pragma once

#include <QDate>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// Where the daily stock-movement chart draws. The plot starts 44 from the
// left and 8 from the top and leaves 12 on the right and 28 below; five grid
// lines; the scale's top is the largest day × 1.08 (1 when no day is above
// 0). One day is a dot in the middle; more days are points spread from the
// left edge of the plot to its right edge. Value labels sit at the left edge
// on the grid lines, day labels (M/D) under the first, the middle (from
// three days) and the last point, each kept inside the canvas. The same in
// both reading directions.
class StoreMovementChartGeometry {
public:
    static constexpr double kLeft = 44;
    static constexpr double kTop = 8;
    static constexpr double kRight = 12;
    static constexpr double kBottom = 28;

    struct Label {
        QString text;
        QRectF rect;
    };

    bool drawn = false; // false: nothing to draw
    QRectF plot;
    double scaleTop = 1;
    QList<double> gridY;
    std::optional<QPointF> dot; // exactly one day
    QList<QPointF> points;      // two days or more
    QList<Label> valueLabels;
    QList<Label> dayLabels;

    static double scaleTopOf(const QList<double>& values);
    // No decimals from 10, else one decimal.
    static QString valueText(double value);
    // "3/14": month and day without leading zeros.
    static QString dayText(const QDate& day);
    // The indexes of the labelled days: 0, n ÷ 2 when n ≥ 3, n − 1 when n ≥ 2.
    static QList<int> labelledDays(int count);
    // The labels are measured in the given font (size 10 on screen).
    static StoreMovementChartGeometry compute(const QList<QDate>& days, const QList<double>& values,
                                              const QSizeF& size, const QFont& labelFont);
};
