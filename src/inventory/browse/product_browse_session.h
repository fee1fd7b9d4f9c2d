#pragma once

#include "catalog/product_category_row.h"
#include "catalog/product_row.h"
#include "foundation/book_limits.h"
#include "inventory/warehouse_row.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class CatalogService;
class InventoryService;

// What the inventory browse page holds and how it reads it: the branch's
// products with the quantities of one chosen warehouse. A catalogue of at
// most kWholeModeLimit products is held whole and narrowed in memory; a
// larger one is read kPageSize rows at a time, with the quantities of those
// rows only, and searched in the database (paged mode). Every read is synchronous and throws what the services
// throw; the state changes only after a read succeeded.
class ProductBrowseSession {
public:
    static constexpr int kWholeModeLimit = 400;
    static constexpr int kPageSize = 80;
    static constexpr int kSearchLimit = 100;
    // The most rows one listing request returns.
    static constexpr int kListingBatch = 200;
    // A stock at or below this counts as none.
    static constexpr double kStockEpsilon = BookLimits::kTolerance;

    ProductBrowseSession(CatalogService& catalog, InventoryService& inventory);

    static bool pagedModeFor(qint64 productCount) { return productCount > kWholeModeLimit; }

    // ---- Reading ----
    // Counts the products (hidden and frozen included), chooses the mode,
    // reads the categories, the active warehouses (a failure there leaves
    // no warehouses and no selection), keeps or chooses the selected
    // warehouse, re-reads its quantities and reads the products: the first
    // page in paged mode, every product in whole mode (in listing batches
    // until the count is reached or a short batch comes back).
    void fullLoad();
    bool loaded() const { return _loaded; }
    // In paged mode, with nothing searched and more rows to come.
    bool canLoadNextPage(const QString& query) const;
    // Appends the next page; answers the number of rows read (0 when no page
    // may be read now).
    int loadNextPage(const QString& query);
    // Paged mode: the database search for the text (at most kSearchLimit
    // rows, no further pages), or the first page again for an empty text.
    void refreshSearch(const QString& query);
    // The exact product or sale-unit barcode lookup (hidden and frozen
    // products included). With hits, they replace the rows in either mode
    // and the count is answered; without, nothing changes and 0 is answered.
    int applyExactBarcode(const QString& code);
    // The search text changed. In whole mode an empty text after an exact
    // barcode hit brings the whole catalogue back.
    void queryChanged(const QString& query);

    // ---- State ----
    bool pagedMode() const { return _pagedMode; }
    qint64 totalProductCount() const { return _total; }
    int loadedProductCount() const { return _loadedCount; }
    bool hasMoreProducts() const { return _hasMore; }
    const std::vector<ProductRow>& products() const { return _products; }
    const std::vector<ProductCategoryRow>& categories() const { return _categories; }
    const std::vector<WarehouseRow>& warehouses() const { return _warehouses; }
    // Empty when none is selected.
    const QString& selectedWarehouseId() const { return _selectedWarehouseId; }
    QString selectedWarehouseLabel() const;
    bool hasMultipleWarehouses() const { return _warehouses.size() > 1; }
    QString defaultWarehouseId() const;
    bool selectedIsNonDefaultWarehouse() const;
    // Answers false when the id is empty or already selected; otherwise
    // selects it and resets "show all in warehouse" (the caller reloads).
    bool selectWarehouse(const QString& warehouseId);

    bool showFrozenProducts() const { return _showFrozen; }
    void setShowFrozenProducts(bool on) { _showFrozen = on; }
    bool showAllInWarehouse() const { return _showAllInWarehouse; }
    void setShowAllInWarehouse(bool on) { _showAllInWarehouse = on; }

    // ---- What is shown ----
    // Hidden products never; frozen ones only when asked for; in a
    // non-default warehouse only those with stock there, unless all are asked for.
    std::vector<ProductRow> visibleRows() const;
    // The visible rows narrowed by the trimmed text: the exact barcode
    // matches when there are any, else the partial ones.
    std::vector<ProductRow> filteredRows(const QString& query) const;

    // ---- Changes made on screen ----
    // Applies the change to every held copy of the product.
    void updateRow(const QString& productId, const std::function<void(ProductRow&)>& change);
    void removeRow(const QString& productId);

private:
    std::vector<ProductRow> _readWholeCatalogue(qint64 total);
    // The selected warehouse's quantities onto the rows. Whole mode reads
    // the warehouse once at the full load; paged mode reads those of the
    // rows it has not read yet, so a page reads no more than it shows.
    void _applyQtyCache(std::vector<ProductRow>& rows);
    void _readMissingQuantities(const QString& warehouseId, const std::vector<ProductRow>& rows,
                                QHash<QString, double>& cache);

    CatalogService& _catalog;
    InventoryService& _inventory;
    bool _loaded = false;
    bool _pagedMode = false;
    qint64 _total = 0;
    int _loadedCount = 0;
    bool _hasMore = true;
    std::vector<ProductRow> _products;
    // The whole catalogue while an exact barcode hit is shown in whole mode.
    std::optional<std::vector<ProductRow>> _catalogueAside;
    std::vector<ProductCategoryRow> _categories;
    std::vector<WarehouseRow> _warehouses;
    QString _selectedWarehouseId;
    std::optional<QHash<QString, double>> _qtyCache;
    QString _qtyCacheWarehouseId;
    bool _showFrozen = false;
    bool _showAllInWarehouse = false;
};
