#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

// The small daily sales chart of the store-movement dashboard: grid, one
// rounded bar per day, a faded area and a line through the bar tops, a dot
// on every day (DailySalesSparkGeometry). No labels. Repaints only when it
// is handed other values or colours.
//
// A year of days takes tens of milliseconds to draw, so the picture is
// drawn on a worker, for the chart's size, values and colours at the time,
// and painted once it is back; until then a new size shows the last picture
// stretched, and a first one shows nothing. One drawing runs at a time: one
// that is back for a size or values changed meanwhile starts the next.
class DailySalesSparkChart : public QWidget {
    Q_OBJECT
public:
    explicit DailySalesSparkChart(QWidget* parent = nullptr);

    void setValues(const QList<double>& values);
    void setColors(const QColor& bar, const QColor& line, const QColor& grid);
    const QList<double>& values() const { return _values; }
    int repaintRequests() const { return _repaintRequests; }
    // Whether the picture painted is the one of the chart's size, values
    // and colours now.
    bool isDrawn() const;

    QSize sizeHint() const override { return QSize(400, 148); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What a picture is drawn for.
    struct Drawn {
        QSize size;
        qreal pixelRatio = 1;
        int version = -1;
        bool operator==(const Drawn&) const = default;
    };
    void requestRepaint();
    Drawn wanted() const;
    // Starts the drawing of the wanted picture unless it is painted or
    // being drawn; a drawing under way for another one starts the next when
    // it is back.
    void drawSoon();
    static QImage draw(const QList<double>& values, const QColor& barColor, const QColor& lineColor,
                       const QColor& gridColor, const QSize& size, qreal pixelRatio);

    QList<double> _values;
    QColor _bar;
    QColor _line;
    QColor _grid;
    int _repaintRequests = 0;
    // Bumped by other values or colours.
    int _version = 0;
    QImage _picture;
    Drawn _pictureOf;
    bool _drawing = false;
};
