/*
 * Shows the module tiles in a scroll area and passes their taps on under the grid's own signals.
 * New tiles, new window classes and a new size all end in relayout, which asks DashboardTiles for
 * columns, rows, tile height and spacing, places the cards again and decides whether to scroll.
 */
#include "home/ui/home_tile_grid.h"

#include "home/dashboard_tiles.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

HomeTileGrid::HomeTileGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeTileGrid"));
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    _content = new QWidget(_scroll);
    _content->setObjectName(QStringLiteral("homeTileGridContent"));
    _content->setStyleSheet(QStringLiteral("QWidget#homeTileGridContent { background: transparent; }"));
    _grid = new QGridLayout(_content);
    // The content gets its layout before it is handed to the scroll area, as Qt requires.
    _scroll->setWidget(_content);
    _scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(_scroll);
}

void HomeTileGrid::setTiles(const std::vector<HomeTileCard::Config>& tiles) {
    for (HomeTileCard* card : _cards) {
        // Deletion waits for the event loop, so the old cards are hidden at once.
        card->hide();
        card->deleteLater();
    }
    _cards.clear();
    for (const HomeTileCard::Config& config : tiles) {
        auto* card = new HomeTileCard(config, _content);
        // A tap opens a module, often a dialog with its own loop, during
        // which the tiles may be made anew: the module opens once the card
        // has finished handling its click, so the card is never deleted
        // under its own event handler.
        connect(card, &HomeTileCard::tapped, this, &HomeTileGrid::tileTapped, Qt::QueuedConnection);
        connect(card, &HomeTileCard::shortcutTapped, this, &HomeTileGrid::shortcutTapped, Qt::QueuedConnection);
        _cards << card;
    }
    relayout();
}

void HomeTileGrid::setWindowClasses(bool compact, bool laptop, bool dense, bool chipsShown) {
    _compact = compact;
    // A compact window also counts as laptop, whatever the caller passes.
    _laptop = laptop || compact;
    _dense = dense;
    _chips = chipsShown;
    relayout();
}

bool HomeTileGrid::scrolls() const { return _scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }

void HomeTileGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void HomeTileGrid::relayout() {
    const int count = int(_cards.size());
    _columns = DashboardTiles::columns(count, _compact);
    _rows = DashboardTiles::rows(count, _columns);
    // The grid's own height, not the content's, so the result does not feed back into itself.
    const int available = height();
    _tileHeight = DashboardTiles::tileHeight(available, _rows, _compact, _laptop, _chips);
    const int h = DashboardTiles::horizontalPadding(_laptop);
    const int v = DashboardTiles::verticalPadding(_laptop);
    const int gap = DashboardTiles::gap(_laptop);
    _grid->setContentsMargins(h, v, h, v);
    _grid->setHorizontalSpacing(gap);
    _grid->setVerticalSpacing(gap);
    while (_grid->count() > 0) {
        // Deletes only the layout item; the card stays alive.
        delete _grid->takeAt(0);
    }
    for (int i = 0; i < count; ++i) {
        _cards[i]->setTileHeight(_tileHeight, _dense);
        // With 4 columns, tile 5 lands in row 1, column 1.
        _grid->addWidget(_cards[i], i / _columns, i % _columns);
        _cards[i]->show();
    }
    // Clears columns left from a wider layout: going from 4 to 3, the fourth would keep its share
    // of the width.
    for (int c = 0; c < 6; ++c) {
        _grid->setColumnStretch(c, c < _columns ? 1 : 0);
    }
    // Three rows of 150 with gaps of 12 and padding of 10 need 450 + 24 + 20 = 494. With 490
    // available, a compact window scrolls and others do not.
    const int full = _rows * _tileHeight + std::max(0, _rows - 1) * gap + 2 * v;
    const int overflow = full - available;
    const bool scroll = _compact ? overflow > 0 : overflow > 8;
    _scroll->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
