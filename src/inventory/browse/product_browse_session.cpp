/*
 * Keeps the product list, the warehouse selection and that warehouse's quantities together, and
 * answers from them what to show. fullLoad() sets the mode, and the later calls depend on it:
 * whole mode narrows the loaded rows in memory, while paged mode goes back to the catalogue
 * through loadNextPage() and refreshSearch(). Fetched rows pass through _applyQtyCache() before
 * they are stored, so their stock is that of the warehouse last loaded, if there is one. An exact
 * barcode hit replaces the rows in both modes; whole mode sets the full list aside and
 * queryChanged() restores it.
 */
#include "inventory/browse/product_browse_session.h"
#include "l10n/built_in_name_text.h"

#include "catalog/catalog_service.h"
#include "inventory/inventory_service.h"
#include "invoicing/barcode_scan_match.h"

#include <algorithm>

// Both services are held by reference and must outlive the session.
ProductBrowseSession::ProductBrowseSession(CatalogService& catalog, InventoryService& inventory)
    : _catalog(catalog), _inventory(inventory) {}

void ProductBrowseSession::fullLoad() {
    const qint64 total = _catalog.countProducts(false);
    const bool paged = pagedModeFor(total);
    std::vector<ProductCategoryRow> categories = _catalog.listProductCategories();

    std::vector<WarehouseRow> warehouses;
    try {
        warehouses = _inventory.listWarehouses(true);
    } catch (const std::exception&) {
        // Without warehouses the quantities are those of the products table.
        warehouses.clear();
    }
    QString selection;
    if (!warehouses.empty()) {
        // An empty selection, or one that is no longer listed, falls back to the default
        // warehouse, or to the first one when none is marked default.
        const bool listed = !_selectedWarehouseId.isEmpty() &&
                            std::any_of(warehouses.begin(), warehouses.end(), [this](const WarehouseRow& w) {
                                return !w.id.isEmpty() && w.id == _selectedWarehouseId;
                            });
        if (listed) {
            selection = _selectedWarehouseId;
        } else {
            const auto def = std::find_if(warehouses.begin(), warehouses.end(),
                                          [](const WarehouseRow& w) { return w.isDefault; });
            selection = def != warehouses.end() ? def->id : warehouses.front().id;
        }
    }

    // Read everything before anything changes, so a failure leaves the
    // previous state whole.
    std::vector<ProductRow> rows =
        paged ? _catalog.listProductsPage(false, kPageSize, false, 0) : _readWholeCatalogue(total);
    std::optional<QHash<QString, double>> cache;
    if (!selection.isEmpty()) {
        if (paged) {
            cache.emplace();
            _readMissingQuantities(selection, rows, *cache);
        } else {
            cache = _catalog.warehouseStockQtyByProductId(selection);
        }
    }

    // _applyQtyCache() reads these three members, so they are set before the call. In paged mode
    // the local cache already covers these rows, so the call sends no further read in the middle
    // of the changes.
    _qtyCache = std::move(cache);
    _qtyCacheWarehouseId = _qtyCache ? selection : QString();
    _pagedMode = paged;
    _applyQtyCache(rows);
    _total = total;
    _categories = std::move(categories);
    _warehouses = std::move(warehouses);
    _selectedWarehouseId = selection;
    _products = std::move(rows);
    // A list set aside by an earlier barcode hit is stale now; if kept, it would replace the fresh
    // rows at the next queryChanged() with an empty text.
    _catalogueAside.reset();
    _loadedCount = static_cast<int>(_products.size());
    _hasMore = paged && _loadedCount >= kPageSize;
    _loaded = true;
}

std::vector<ProductRow> ProductBrowseSession::_readWholeCatalogue(qint64 total) {
    // One listing request returns at most kListingBatch rows: read batch
    // after batch until the count is reached or a short batch ends it.
    std::vector<ProductRow> rows;
    // A total of 250 takes two requests, 200 rows and then 50; the second is short and ends the
    // loop. A total of 0 still makes one request.
    const qint64 wanted = std::clamp<qint64>(total, 1, kWholeModeLimit);
    while (static_cast<qint64>(rows.size()) < wanted) {
        const int offset = static_cast<int>(rows.size());
        std::vector<ProductRow> batch = _catalog.listProductsPage(false, kListingBatch, false, offset);
        const size_t got = batch.size();
        rows.insert(rows.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        if (got < static_cast<size_t>(kListingBatch)) {
            break;
        }
    }
    return rows;
}

bool ProductBrowseSession::canLoadNextPage(const QString& query) const {
    return _loaded && _pagedMode && _hasMore && query.trimmed().isEmpty();
}

int ProductBrowseSession::loadNextPage(const QString& query) {
    if (!canLoadNextPage(query)) {
        return 0;
    }
    std::vector<ProductRow> rows = _catalog.listProductsPage(false, kPageSize, false, _loadedCount);
    _applyQtyCache(rows);
    const int got = static_cast<int>(rows.size());
    _products.insert(_products.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    _loadedCount += got;
    // A last page that is exactly full leaves _hasMore true, so one more call reads zero rows and
    // clears it: 480 products take six full pages and an empty seventh.
    if (got < kPageSize) {
        _hasMore = false;
    }
    return got;
}

void ProductBrowseSession::refreshSearch(const QString& query) {
    // In whole mode filteredRows() narrows the rows in memory, so no database search is needed.
    if (!_pagedMode) {
        return;
    }
    const QString q = query.trimmed();
    std::vector<ProductRow> rows;
    bool more = false;
    if (!q.isEmpty()) {
        rows = _catalog.searchProducts(q, kSearchLimit, false, false);
    } else {
        rows = _catalog.listProductsPage(false, kPageSize, false, 0);
        more = static_cast<int>(rows.size()) >= kPageSize;
    }
    _applyQtyCache(rows);
    _products = std::move(rows);
    _loadedCount = static_cast<int>(_products.size());
    _hasMore = more;
}

int ProductBrowseSession::applyExactBarcode(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) {
        return 0;
    }
    std::vector<ProductRow> rows;
    try {
        rows = _catalog.findProductsByExactBarcode(c, false);
    } catch (const std::exception&) {
        return 0; // a failed lookup counts as no hit
    }
    if (rows.empty()) {
        return 0;
    }
    _applyQtyCache(rows);
    // The list is set aside only on the first hit. A second scan in a row finds _catalogueAside
    // filled and must not overwrite it with the first scan's hits.
    if (!_pagedMode && !_catalogueAside) {
        _catalogueAside = std::move(_products);
    }
    _products = std::move(rows);
    // Hits are not a page of the listing, so appending a next page to them is blocked until
    // refreshSearch() or fullLoad() reads the first page again.
    _hasMore = false;
    _loadedCount = static_cast<int>(_products.size());
    return _loadedCount;
}

void ProductBrowseSession::queryChanged(const QString& query) {
    if (!_pagedMode && _catalogueAside && query.trimmed().isEmpty()) {
        _products = std::move(*_catalogueAside);
        _catalogueAside.reset();
        _loadedCount = static_cast<int>(_products.size());
    }
}

QString ProductBrowseSession::selectedWarehouseLabel() const {
    if (_selectedWarehouseId.isEmpty()) {
        return {};
    }
    for (const WarehouseRow& w : _warehouses) {
        if (w.id == _selectedWarehouseId) {
            return BuiltInNameText::display(w.name);
        }
    }
    return {};
}

QString ProductBrowseSession::defaultWarehouseId() const {
    for (const WarehouseRow& w : _warehouses) {
        if (w.isDefault) {
            return w.id;
        }
    }
    // The same fallback as in fullLoad(): a first warehouse selected there for lack of a default
    // counts as the default here too, so visibleRows() does not hide its products without stock.
    return _warehouses.empty() ? QString() : _warehouses.front().id;
}

bool ProductBrowseSession::selectedIsNonDefaultWarehouse() const {
    const QString def = defaultWarehouseId();
    return _warehouses.size() > 1 && !_selectedWarehouseId.isEmpty() && !def.isEmpty() &&
           def != _selectedWarehouseId;
}

bool ProductBrowseSession::selectWarehouse(const QString& warehouseId) {
    const QString id = warehouseId.trimmed();
    if (id.isEmpty() || id == _selectedWarehouseId) {
        return false;
    }
    // The rows and the quantity cache still belong to the former warehouse until fullLoad() runs.
    _selectedWarehouseId = id;
    _showAllInWarehouse = false;
    return true;
}

std::vector<ProductRow> ProductBrowseSession::visibleRows() const {
    const bool stockOnly = selectedIsNonDefaultWarehouse() && !_showAllInWarehouse;
    std::vector<ProductRow> out;
    out.reserve(_products.size());
    for (const ProductRow& row : _products) {
        if (row.isHidden || (row.isFrozen && !_showFrozen) || (stockOnly && row.stockQty < kStockEpsilon)) {
            continue;
        }
        out.push_back(row);
    }
    return out;
}

std::vector<ProductRow> ProductBrowseSession::filteredRows(const QString& query) const {
    const QString q = query.trimmed();
    std::vector<ProductRow> visible = visibleRows();
    if (q.isEmpty()) {
        return visible;
    }
    // Matching runs on the visible rows only, so a hidden product is not found here even by its
    // exact barcode.
    BarcodeScanMatch match = BarcodeScanMatch::matchProducts(visible, q);
    return !match.exact.empty() ? std::move(match.exact) : std::move(match.partial);
}

// During a barcode hit in whole mode a product can be held twice, and change then runs once for
// each copy.
void ProductBrowseSession::updateRow(const QString& productId, const std::function<void(ProductRow&)>& change) {
    const auto apply = [&](std::vector<ProductRow>& rows) {
        for (ProductRow& row : rows) {
            if (row.id == productId) {
                change(row);
            }
        }
    };
    apply(_products);
    if (_catalogueAside) {
        apply(*_catalogueAside);
    }
}

void ProductBrowseSession::removeRow(const QString& productId) {
    const auto drop = [&](std::vector<ProductRow>& rows) {
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const ProductRow& r) { return r.id == productId; }),
                   rows.end());
    };
    drop(_products);
    if (_catalogueAside) {
        drop(*_catalogueAside);
    }
}

void ProductBrowseSession::_readMissingQuantities(const QString& warehouseId, const std::vector<ProductRow>& rows,
                                                  QHash<QString, double>& cache) {
    QStringList missing;
    for (const ProductRow& row : rows) {
        if (!row.id.isEmpty() && !cache.contains(row.id)) {
            missing << row.id;
        }
    }
    if (missing.isEmpty()) {
        return;
    }
    // Nothing is inserted until the read has returned, so a failure leaves the cache as it was.
    // Storing 0 for products without a stock row keeps them from being asked for again.
    const QHash<QString, double> read = _catalog.warehouseStockQtyForProducts(warehouseId, missing);
    for (const QString& id : missing) {
        cache.insert(id, read.value(id, 0.0)); // no stock row: none there
    }
}

void ProductBrowseSession::_applyQtyCache(std::vector<ProductRow>& rows) {
    if (!_qtyCache) {
        return;
    }
    // Whole mode loaded the entire warehouse at once, so there an id absent from the cache is
    // taken as having no stock.
    if (_pagedMode) {
        _readMissingQuantities(_qtyCacheWarehouseId, rows, *_qtyCache);
    }
    for (ProductRow& row : rows) {
        if (!row.id.isEmpty()) {
            row.stockQty = _qtyCache->value(row.id, 0.0);
        }
    }
}
