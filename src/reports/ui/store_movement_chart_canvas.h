#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

// The daily stock-movement chart: grid, the faded area and the line through
// each day's activity (or one dot), value labels at the left and day labels
// under the points (StoreMovementChartGeometry). Drawn the same in both
// reading directions.
class StoreMovementChartCanvas : public QWidget {
    Q_OBJECT
public:
    explicit StoreMovementChartCanvas(QWidget* parent = nullptr);

    void setData(const QList<QDate>& days, const QList<double>& values);
    QFont labelFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QDate> _days;
    QList<double> _values;
};
