/*
 * Holds product rows in three places, the picker list, the browse rows and a cache by id, and
 * keeps them in step by hand. Loads fill a list and the cache together, while a stock overlay or
 * favourite change is written to all three, since a copy left out would show old values. The mode
 * set by applyLoad then decides which list the picker reads.
 */
#include "invoicing/editor_product_row_store.h"

void EditorProductRowStore::applyLoad(qint64 catalogCount, std::vector<ProductRow> products) {
    _catalogCount = catalogCount;
    // Browse mode needs both an empty list and a count above 300: 301 without rows turns it on,
    // while 300, or any list that came filled, does not.
    _sqlBrowseMode = products.empty() && browseModeFor(catalogCount);
    if (!_sqlBrowseMode) {
        _sqlBrowseRows.clear();
        cacheRows(products);
    }
    _products.clear();
    for (const ProductRow& r : products) {
        _products.push_back(withoutMatchedUnit(r));
    }
}

void EditorProductRowStore::setProducts(std::vector<ProductRow> rows) {
    cacheRows(rows);
    _products.clear();
    for (const ProductRow& r : rows) {
        _products.push_back(withoutMatchedUnit(r));
    }
}

void EditorProductRowStore::setSqlBrowseRows(std::vector<ProductRow> rows) {
    // The cache is added to, not emptied, so a product from an earlier query is still found by
    // row() once the browse rows have moved on.
    cacheRows(rows);
    _sqlBrowseRows.clear();
    for (const ProductRow& r : rows) {
        _sqlBrowseRows.push_back(withoutMatchedUnit(r));
    }
}

void EditorProductRowStore::overlayWarehouseStock(std::vector<ProductRow>& rows,
                                                  const QHash<QString, double>& quantities) {
    for (ProductRow& r : rows) {
        if (!r.id.isEmpty()) {
            r.stockQty = quantities.value(r.id, 0.0);
        }
    }
}

// Pass the warehouse's whole set of quantities: a product missing from it becomes 0 here, even one
// cached by an earlier query. Rows stored afterwards keep the stockQty they came with until the
// overlay is applied again.
void EditorProductRowStore::overlayWarehouseStock(const QHash<QString, double>& quantities) {
    overlayWarehouseStock(_products, quantities);
    overlayWarehouseStock(_sqlBrowseRows, quantities);
    for (auto it = _cache.begin(); it != _cache.end(); ++it) {
        it->stockQty = quantities.value(it.key(), 0.0);
    }
}

ProductRow EditorProductRowStore::withoutMatchedUnit(const ProductRow& row) {
    ProductRow copy = row;
    copy.matchedSaleUnit.reset();
    return copy;
}

void EditorProductRowStore::cacheRows(const std::vector<ProductRow>& rows) {
    for (const ProductRow& r : rows) {
        if (r.id.isEmpty()) {
            continue;
        }
        ProductRow entry = withoutMatchedUnit(r);
        const auto it = _cache.constFind(r.id);
        // A row without sale units does not wipe the units already known; a row that has them
        // replaces the old ones.
        if (it != _cache.constEnd() && it->saleUnits && !entry.saleUnits) {
            entry.saleUnits = it->saleUnits;
        }
        _cache.insert(r.id, entry);
    }
}

void EditorProductRowStore::rememberRow(const ProductRow& row) {
    if (row.id.isEmpty()) {
        return;
    }
    // Unlike cacheRows, this replaces the cache entry whole, so a row without sale units drops the
    // units known before.
    const ProductRow entry = withoutMatchedUnit(row);
    _cache.insert(row.id, entry);
    for (auto* list : {&_products, &_sqlBrowseRows}) {
        for (ProductRow& r : *list) {
            if (r.id == row.id) {
                r = entry;
                break;
            }
        }
    }
}

// Null for an id held nowhere. The pointer leads into the store's own containers, so use it before
// the next call that changes them, or copy the row.
const ProductRow* EditorProductRowStore::row(const QString& productId) const {
    const auto it = _cache.constFind(productId);
    if (it != _cache.constEnd()) {
        return &it.value();
    }
    for (const auto* list : {&_products, &_sqlBrowseRows}) {
        for (const ProductRow& r : *list) {
            if (r.id == productId) {
                return &r;
            }
        }
    }
    return nullptr;
}

double EditorProductRowStore::stockQtyOf(const QString& productId) const {
    const ProductRow* r = row(productId);
    // An unknown product reads as 0, the same as one out of stock; call row() to tell them apart.
    return r ? r->stockQty : 0.0;
}

double EditorProductRowStore::costPriceOf(const QString& productId) const {
    const ProductRow* r = row(productId);
    return r ? r->costPrice : 0.0;
}

bool EditorProductRowStore::visibleInSalePicker(const ProductRow& row) const {
    if (_mode != TransactionMode::sale || !_hideZeroStock) {
        return true;
    }
    if (row.isService) {
        return true;
    }
    // A quantity under a billionth counts as none, so a remainder of floating-point subtraction
    // such as 1e-12 does not keep a product on show.
    return row.stockQty >= 0.000000001;
}

std::vector<ProductRow> EditorProductRowStore::favoriteProducts() const {
    std::vector<ProductRow> out;
    for (const ProductRow& r : _products) {
        if (r.isFavorite && visibleInSalePicker(r)) {
            out.push_back(r);
        }
    }
    return out;
}

std::vector<ProductRow> EditorProductRowStore::effectiveBrowseSource() const {
    // Browse mode is asked first, so the favourites switch has no effect on this choice there;
    // applyLoad leaves the list that favoriteProducts reads empty in that mode.
    if (_sqlBrowseMode) {
        return _sqlBrowseRows;
    }
    if (_favoritesOnly) {
        return favoriteProducts();
    }
    return _products;
}

std::vector<ProductRow> EditorProductRowStore::filterBrowseRows(const std::vector<ProductRow>& rows,
                                                                const QString& query) const {
    const QString q = query.trimmed().toLower();
    std::vector<ProductRow> out;
    for (const ProductRow& r : rows) {
        if (!visibleInSalePicker(r)) {
            continue;
        }
        if (!_sqlBrowseMode && !q.isEmpty()) {
            const QString barcode = r.barcode.value_or(QString()).toLower();
            if (!r.name.toLower().contains(q) && !(!barcode.isEmpty() && barcode.contains(q))) {
                continue;
            }
        }
        out.push_back(r);
    }
    return out;
}

qint64 EditorProductRowStore::browseTotal(const std::vector<ProductRow>& source) const {
    // In browse mode the rows are only part of the catalogue, so the count from the load is given
    // instead of their number.
    return _sqlBrowseMode ? _catalogCount : static_cast<qint64>(source.size());
}

void EditorProductRowStore::setFavorite(const QString& productId, bool favorite) {
    auto it = _cache.find(productId);
    if (it != _cache.end()) {
        it->isFavorite = favorite;
    }
    for (auto* list : {&_products, &_sqlBrowseRows}) {
        for (ProductRow& r : *list) {
            if (r.id == productId) {
                r.isFavorite = favorite;
            }
        }
    }
}

void EditorProductRowStore::bumpRecentId(QStringList& list, const QString& id, int limit) {
    if (id.isEmpty()) {
        return;
    }
    // Removing the id first moves a repeat to the front instead of listing it twice: bumping c in
    // a, b, c gives c, a, b.
    list.removeAll(id);
    list.prepend(id);
    while (list.size() > limit) {
        list.removeLast();
    }
}
