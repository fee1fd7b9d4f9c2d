#pragma once

#include "catalog/product_row.h"
#include "invoicing/ui/product_browse_model.h"

#include <QWidget>
#include <optional>
#include <utility>

class ProductCatalogGrid;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The invoice editor's product panel beside the lines: a header with the
// title, the list/grid switch, the favourites switch and the close button;
// a line with the zero-stock switch and the count; the products as a list
// or as the catalog grid. It shows what the editor hands it and reports
// taps; the editor decides what is listed.
class ProductBrowsePanel : public QWidget {
    Q_OBJECT
public:
    explicit ProductBrowsePanel(QWidget* parent = nullptr);

    struct Content {
        std::vector<ProductRow> rows;
        ProductBrowseModel::TextFor priceLabelFor;
        ProductBrowseModel::TextFor subtitleFor;
        qint64 total = 0;
        QString emptyText;
        bool loading = false;
        bool favoritesOnly = false;
        bool gridView = false;
        // Empty: no zero-stock switch.
        QString zeroStockToggleText;
    };
    void setContent(Content content);
    void setDense(bool dense);

    ProductBrowseModel* model() const { return _model; }
    QListView* listView() const { return _list; }
    ProductCatalogGrid* grid() const { return _grid; }
    QLabel* countLabel() const { return _count; }
    QLabel* emptyLabel() const { return _empty; }
    QPushButton* zeroStockButton() const { return _zeroStock; }
    QToolButton* favoritesButton() const { return _favorites; }
    QToolButton* viewButton() const { return _view; }
    QToolButton* closeButton() const { return _close; }
    bool gridShown() const;

Q_SIGNALS:
    void productTapped(const ProductRow& row);
    void favoriteToggleRequested(const ProductRow& row);
    void gridViewToggleRequested();
    void favoritesFilterToggleRequested();
    void zeroStockToggleRequested();
    void closeRequested();

private:
    void tapRow(int row);

    // Favourites only, grid view: as the header shows them.
    std::optional<std::pair<bool, bool>> _headerState;

    ProductBrowseModel* _model = nullptr;
    QLabel* _icon = nullptr;
    QLabel* _title = nullptr;
    QHBoxLayout* _header = nullptr;
    // The title's own line above the buttons, used while the panel is dense.
    QHBoxLayout* _titleRow = nullptr;
    bool _titleOnOwnRow = false;
    QToolButton* _view = nullptr;
    QToolButton* _favorites = nullptr;
    QToolButton* _close = nullptr;
    QPushButton* _zeroStock = nullptr;
    QLabel* _count = nullptr;
    QStackedWidget* _body = nullptr;
    QListView* _list = nullptr;
    ProductCatalogGrid* _grid = nullptr;
    QLabel* _empty = nullptr;
    QLabel* _loading = nullptr;
};
