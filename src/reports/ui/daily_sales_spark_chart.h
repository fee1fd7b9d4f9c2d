#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// The small daily sales chart of the store-movement dashboard: grid, one
// rounded bar per day, a faded area and a line through the bar tops, a dot
// on every day (DailySalesSparkGeometry). No labels. Repaints only when it
// is handed other values or colours.
class DailySalesSparkChart : public QWidget {
    Q_OBJECT
public:
    explicit DailySalesSparkChart(QWidget* parent = nullptr);

    void setValues(const QList<double>& values);
    void setColors(const QColor& bar, const QColor& line, const QColor& grid);
    const QList<double>& values() const { return _values; }
    int repaintRequests() const { return _repaintRequests; }

    QSize sizeHint() const override { return QSize(400, 148); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void requestRepaint();

    QList<double> _values;
    QColor _bar;
    QColor _line;
    QColor _grid;
    int _repaintRequests = 0;
};
