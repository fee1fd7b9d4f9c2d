#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class FittedValueLabel;
class QGridLayout;
class QLabel;

// The tiles above a report list: an icon, a label and a value each. From
// `oneRowWidth` logical pixels on the tiles share one row in equal widths;
// narrower, they stack centred, each as wide as the strip less 10 pixels
// but at least 140.
class ReportSummaryStrip : public QWidget {
    Q_OBJECT
public:
    struct Tile {
        QString icon;
        QString label;
        QString value;
        QColor iconColor; // none: the theme's accent
    };

    ReportSummaryStrip(int oneRowWidth, QWidget* parent = nullptr);

    void setTiles(const QList<Tile>& tiles);
    const QList<Tile>& tiles() const { return _tiles; }
    bool isOneRow() const { return _oneRow; }
    QList<QLabel*> valueLabels() const;
    QList<QLabel*> iconLabels() const { return _icons; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void fillTile(qsizetype index, const Tile& tile);

    int _oneRowWidth;
    bool _oneRow = true;
    QList<Tile> _tiles;
    QList<QWidget*> _tileWidgets;
    QList<QLabel*> _icons;
    QList<QLabel*> _labels;
    QList<FittedValueLabel*> _values;
    QList<QColor> _inks;
    QString _look;
    QGridLayout* _grid = nullptr;
};
