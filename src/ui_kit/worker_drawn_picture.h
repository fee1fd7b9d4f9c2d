#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

// A widget whose picture takes long to draw (a chart of a year of days):
// the picture is drawn on a worker for the widget's size, pixel ratio, data
// and colours at the time, and painted once it is back; until then a new
// size shows the last picture stretched, and a first one shows nothing. One
// drawing runs at a time: one that is back for a size, data or colours
// changed meanwhile starts the next. A hidden widget is drawn once it shows.
class WorkerDrawnPicture : public QWidget {
    Q_OBJECT
public:
    // Whether the picture painted is the one of the widget's size, data and
    // colours now.
    bool isDrawn() const;

protected:
    explicit WorkerDrawnPicture(QWidget* parent = nullptr);

    // The data changed: the picture is drawn again.
    void redraw();
    // What draws the picture of the data now at a size and pixel ratio, run
    // on a worker: it holds copies of what it draws from.
    virtual std::function<QImage(const QSize& size, qreal pixelRatio)> drawing() const = 0;
    // The colours the picture is drawn in, when they are read as it is
    // drawn (a theme switch draws it again); none by default.
    virtual QList<QColor> colours() const { return {}; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What a picture is drawn for.
    struct Drawn {
        QSize size;
        qreal pixelRatio = 1;
        int version = -1;
        QList<QColor> colours;
        bool operator==(const Drawn&) const = default;
    };
    Drawn wanted() const;
    // Starts the drawing of the wanted picture unless it is painted or
    // being drawn.
    void drawSoon();

    // Bumped by other data.
    int _version = 0;
    QImage _picture;
    Drawn _pictureOf;
    bool _drawing = false;
};
