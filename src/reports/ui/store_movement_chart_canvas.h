#pragma once

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QWidget>

// The daily stock-movement chart: grid, the faded area and the line through
// each day's activity (or one dot), value labels at the left and day labels
// under the points (StoreMovementChartGeometry). Drawn the same in both
// reading directions.
//
// A year of days takes hundreds of milliseconds to fill and stroke, so the
// picture is drawn on a worker for the chart's size, days, values and
// colours at the time, and painted once it is back; until then a new size
// shows the last picture stretched, and a first one shows nothing. One
// drawing runs at a time: one that is back for a size or data changed
// meanwhile starts the next.
class StoreMovementChartCanvas : public QWidget {
    Q_OBJECT
public:
    explicit StoreMovementChartCanvas(QWidget* parent = nullptr);

    void setData(const QList<QDate>& days, const QList<double>& values);
    QFont labelFont() const;
    // Whether the picture painted is the one of the chart's size, data and
    // colours now.
    bool isDrawn() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Colours {
        QColor grid;
        QColor line;
        QColor valueLabel;
        QColor dayLabel;
        bool operator==(const Colours&) const = default;
    };
    // What a picture is drawn for.
    struct Drawn {
        QSize size;
        qreal pixelRatio = 1;
        int version = -1;
        Colours colours;
        bool operator==(const Drawn&) const = default;
    };
    Drawn wanted() const;
    void drawSoon();
    static QImage draw(const QList<QDate>& days, const QList<double>& values, const QFont& labels,
                       const Colours& colours, const QSize& size, qreal pixelRatio);

    QList<QDate> _days;
    QList<double> _values;
    // Bumped by other data.
    int _version = 0;
    QImage _picture;
    Drawn _pictureOf;
    bool _drawing = false;
};
