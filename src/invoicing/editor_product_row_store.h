#pragma once

#include "catalog/product_row.h"
#include "invoicing/invoice_editor_mode.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The product rows the invoice editor works with: the whole picker list of
// a small catalogue, or the rows of the last browse query of a large one
// (more than kBrowseModeThreshold products), the row cache by id that the
// line rules read, the selected warehouse's quantities laid over the rows,
// which rows the sale picker shows, favourites and the recent products.
//
// A cached row never carries the sale unit a barcode matched: that unit
// belongs to the one add the scan started, not to later taps on the
// product.
class EditorProductRowStore {
public:
    static constexpr int kBrowseModeThreshold = 300;
    static constexpr int kBrowsePageSize = 100;
    static constexpr int kRecentLimit = 12;

    void setMode(TransactionMode mode) { _mode = mode; }
    TransactionMode mode() const { return _mode; }

    // ---- Loading ----
    // The result of the editor's load: the count of visible products and the
    // list (empty above the threshold: browse mode).
    void applyLoad(qint64 catalogCount, std::vector<ProductRow> products);
    static bool browseModeFor(qint64 catalogCount) { return catalogCount > kBrowseModeThreshold; }
    bool sqlBrowseMode() const { return _sqlBrowseMode; }
    qint64 catalogProductCount() const { return _catalogCount; }
    const std::vector<ProductRow>& products() const { return _products; }
    void setProducts(std::vector<ProductRow> rows);
    const std::vector<ProductRow>& sqlBrowseRows() const { return _sqlBrowseRows; }
    void setSqlBrowseRows(std::vector<ProductRow> rows);

    // Sets stockQty of every row to the warehouse's quantity (0 when the
    // warehouse holds none of it).
    static void overlayWarehouseStock(std::vector<ProductRow>& rows, const QHash<QString, double>& quantities);
    void overlayWarehouseStock(const QHash<QString, double>& quantities);

    // ---- Row cache ----
    // Caches the rows; a cached row with sale units keeps them when the new
    // row has none.
    void cacheRows(const std::vector<ProductRow>& rows);
    // The row becomes the cache entry and replaces its first copy in the
    // list and in the browse rows.
    void rememberRow(const ProductRow& row);
    // The cache entry, else the list's row, else the browse rows' row.
    const ProductRow* row(const QString& productId) const;
    double stockQtyOf(const QString& productId) const;
    double costPriceOf(const QString& productId) const;

    // ---- What the picker shows ----
    // Selling from a warehouse other than the default hides products without
    // stock (services stay) until the user asks for all.
    void setHideZeroStock(bool hide) { _hideZeroStock = hide; }
    bool hideZeroStock() const { return _hideZeroStock; }
    bool visibleInSalePicker(const ProductRow& row) const;
    void setFavoritesOnly(bool on) { _favoritesOnly = on; }
    bool favoritesOnly() const { return _favoritesOnly; }
    std::vector<ProductRow> favoriteProducts() const;
    // Browse rows in browse mode; else the favourites when that switch is
    // on; else the list.
    std::vector<ProductRow> effectiveBrowseSource() const;
    // The visible rows whose name or barcode holds the text (browse mode:
    // the query has filtered already).
    std::vector<ProductRow> filterBrowseRows(const std::vector<ProductRow>& rows, const QString& query) const;
    // The total beside the shown count.
    qint64 browseTotal(const std::vector<ProductRow>& source) const;
    // Sets the favourite flag on every held copy of the product.
    void setFavorite(const QString& productId, bool favorite);

    // ---- Recent products ----
    static void bumpRecentId(QStringList& list, const QString& id, int limit = kRecentLimit);
    void bumpProductRecent(const QString& productId) { bumpRecentId(_recentProductIds, productId); }
    const QStringList& recentProductIds() const { return _recentProductIds; }

private:
    static ProductRow withoutMatchedUnit(const ProductRow& row);

    TransactionMode _mode = TransactionMode::sale;
    std::vector<ProductRow> _products;
    std::vector<ProductRow> _sqlBrowseRows;
    QHash<QString, ProductRow> _cache;
    qint64 _catalogCount = 0;
    bool _sqlBrowseMode = false;
    bool _hideZeroStock = false;
    bool _favoritesOnly = false;
    QStringList _recentProductIds;
};
