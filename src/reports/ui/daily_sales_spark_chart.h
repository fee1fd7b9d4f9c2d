#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include "ui_kit/worker_drawn_picture.h"

// The small daily sales chart of the store-movement dashboard: grid, one
// rounded bar per day, a faded area and a line through the bar tops, a dot
// on every day (DailySalesSparkGeometry). No labels. Repaints only when it
// is handed other values or colours.
//
// A year of days takes tens of milliseconds to draw, so the picture is
// drawn on a worker (WorkerDrawnPicture).
class DailySalesSparkChart : public WorkerDrawnPicture {
    Q_OBJECT
public:
    explicit DailySalesSparkChart(QWidget* parent = nullptr);

    void setValues(const QList<double>& values);
    void setColors(const QColor& bar, const QColor& line, const QColor& grid);
    const QList<double>& values() const { return _values; }
    int repaintRequests() const { return _repaintRequests; }

    QSize sizeHint() const override { return QSize(400, 148); }

protected:
    std::function<QImage(const QSize& size, qreal pixelRatio)> drawing() const override;

private:
    void requestRepaint();
    static QImage draw(const QList<double>& values, const QColor& barColor, const QColor& lineColor,
                       const QColor& gridColor, const QSize& size, qreal pixelRatio);

    QList<double> _values;
    QColor _bar;
    QColor _line;
    QColor _grid;
    int _repaintRequests = 0;
};
