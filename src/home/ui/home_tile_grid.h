#pragma once

#include "home/ui/home_tile_card.h"

#include <QWidget>
#include <vector>

class QGridLayout;
class QScrollArea;

// The grid of module tiles: 2 columns in a compact window, otherwise half
// the tiles rounded up (within 1..6); the tile height shares the room left
// between the figures and the store band, clamped by the window class, and
// the grid scrolls only when it does not fit (outside compact windows, only
// when it overflows by more than 8 pixels).
class HomeTileGrid : public QWidget {
    Q_OBJECT
public:
    explicit HomeTileGrid(QWidget* parent = nullptr);

    void setTiles(const std::vector<HomeTileCard::Config>& tiles);
    void setWindowClasses(bool compact, bool laptop, bool dense, bool chipsShown);

    int columns() const { return _columns; }
    int rows() const { return _rows; }
    int tileHeight() const { return _tileHeight; }
    bool scrolls() const;
    QList<HomeTileCard*> cards() const { return _cards; }

Q_SIGNALS:
    void tileTapped(const QString& tileKey);
    void shortcutTapped(const QString& tileKey, const QString& shortcutKey);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QGridLayout* _grid = nullptr;
    QList<HomeTileCard*> _cards;
    bool _compact = false;
    bool _laptop = false;
    bool _dense = false;
    bool _chips = false;
    int _columns = 1;
    int _rows = 0;
    int _tileHeight = 150;
};
