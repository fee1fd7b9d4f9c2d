/*
 * Sets up an icon-mode list view whose delegate paints the tiles and turns mouse releases into row
 * signals, which the view passes on unchanged.
 */
#include "invoicing/ui/product_catalog_grid.h"

#include "invoicing/ui/product_catalog_grid_tile.h"

ProductCatalogGrid::ProductCatalogGrid(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("productCatalogGrid"));
    _tile = new ProductCatalogGridTile(this);
    setItemDelegate(_tile);
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(_tile, &ProductCatalogGridTile::tapped, this, &ProductCatalogGrid::tapped);
    connect(_tile, &ProductCatalogGridTile::favoriteClicked, this, &ProductCatalogGrid::favoriteClicked);
    setDense(false);
}

void ProductCatalogGrid::setDense(bool dense) {
    _tile->setDense(dense);
    const int gap = dense ? 8 : 10;
    const QSize tile = _tile->tileSize();
    setSpacing(0);
    // The gap is part of the grid cell, as the spacing is zero: a normal 152 by 202 tile gets a
    // 162 by 212 cell, a dense 118 by 166 tile one of 126 by 174.
    setGridSize(QSize(tile.width() + gap, tile.height() + gap));
    doItemsLayout();
}
