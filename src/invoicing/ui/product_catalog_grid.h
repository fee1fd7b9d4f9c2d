#pragma once

#include <QListView>

class ProductCatalogGridTile;

// Products as a grid of tiles, as many columns as fit, 10 apart (8 when
// dense). Used by the invoice editor's browse panel; a tap hands the row
// number to the owner.
class ProductCatalogGrid : public QListView {
    Q_OBJECT
public:
    explicit ProductCatalogGrid(QWidget* parent = nullptr);

    void setDense(bool dense);
    ProductCatalogGridTile* tile() const { return _tile; }

Q_SIGNALS:
    void tapped(int row);
    void favoriteClicked(int row);

private:
    ProductCatalogGridTile* _tile = nullptr;
};
