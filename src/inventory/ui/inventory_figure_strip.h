#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

// A row of figure tiles (icon, label, value) for the inventory reports. At
// 640 pixels or more the tiles share one row in equal parts, 10 pixels
// apart; narrower they wrap, centred, each as wide as the strip less 10 but
// never below 140.
class InventoryFigureStrip : public QWidget {
    Q_OBJECT
public:
    struct Figure {
        QString icon;
        QString label;
        QString value;
        QColor color;
    };
    static constexpr int kWideFrom = 640;
    static constexpr int kSpacing = 10;
    static constexpr int kTileHeight = 64;

    explicit InventoryFigureStrip(QWidget* parent = nullptr);

    void setFigures(const QList<Figure>& figures);
    const QList<Figure>& figures() const { return _figures; }
    QList<QWidget*> tiles() const { return _tiles; }

    // The tiles' rectangles for a strip of that width, in reading order from
    // the strip's left edge (the caller mirrors them for right to left).
    static QList<QRect> tileRects(int width, int count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();

    QList<Figure> _figures;
    QList<QWidget*> _tiles;
};
