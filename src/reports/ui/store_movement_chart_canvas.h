#pragma once

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include "ui_kit/worker_drawn_picture.h"

// The daily stock-movement chart: grid, the faded area and the line through
// each day's activity (or one dot), value labels at the left and day labels
// under the points (StoreMovementChartGeometry). Drawn the same in both
// reading directions.
//
// A year of days takes hundreds of milliseconds to fill and stroke, so the
// picture is drawn on a worker (WorkerDrawnPicture).
class StoreMovementChartCanvas : public WorkerDrawnPicture {
    Q_OBJECT
public:
    explicit StoreMovementChartCanvas(QWidget* parent = nullptr);

    void setData(const QList<QDate>& days, const QList<double>& values);
    QFont labelFont() const;

protected:
    std::function<QImage(const QSize& size, qreal pixelRatio)> drawing() const override;
    QList<QColor> colours() const override;

private:
    struct Colours {
        QColor grid;
        QColor line;
        QColor valueLabel;
        QColor dayLabel;
        bool operator==(const Colours&) const = default;
    };
    static Colours coloursNow();
    static QImage draw(const QList<QDate>& days, const QList<double>& values, const QFont& labels,
                       const Colours& colours, const QSize& size, qreal pixelRatio);

    QList<QDate> _days;
    QList<double> _values;
};
