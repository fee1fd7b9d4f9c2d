#pragma once

#include "catalog/price_list_item_input.h"
#include "catalog/price_list_item_row.h"
#include "catalog/price_list_row.h"
#include "catalog/product_category_row.h"
#include "catalog/product_details_change.h"
#include "catalog/product_row.h"
#include "catalog/product_sale_unit_input.h"
#include "catalog/product_sale_unit_row.h"
#include "catalog/product_search_index.h"
#include "catalog/product_unit_row.h"
#include "catalog/tax_row.h"
#include "catalog/trashed_product_row.h"
#include "cloud/outbox/product_entity.h"
#include "foundation/ordered_json.h"

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class DomainContext;
class InventoryService;
class ProductSearchMatcher;
struct AppUserSession;

// The catalogue: products with their search, sale units, barcodes, prices,
// trash and permanent deletion, and the master data beside them (units,
// categories, taxes, price lists). Stock of a new product and stock
// corrections go through the inventory area's documents.
class CatalogService {
public:
    CatalogService(DomainContext& context, InventoryService& inventory);
    CatalogService(const CatalogService&) = delete;
    CatalogService& operator=(const CatalogService&) = delete;

    // ---- Search and listing ----
    // With includeSaleUnits every row carries its sale units (an empty list
    // for none); without, none.
    // Longest search text that reaches SQL; the rest is dropped.
    static constexpr int kMaxSearchLength = 200;
    std::vector<ProductRow> searchProducts(const QString& query, int limit,
                                           bool forSaleOrPurchasePicker = true, bool includeSaleUnits = true);
    // Builds the working branch's search index on a worker with a
    // connection of its own (the program calls it once home is shown);
    // until it is in, a search answers from the full-text table. Nothing
    // without a session or on a database only this connection can read.
    void prepareSearchIndexInBackground();
    // Whether a search index build is still under way on a worker.
    bool searchIndexBuilding() const { return _pendingIndex && !_pendingIndex->built.isFinished(); }
    // The home's quick search: products neither hidden nor frozen whose name
    // contains the text as typed (its wildcards taken literally, letter case
    // ignored), by name; at most limit rows with their id, name and stock.
    std::vector<ProductRow> quickSearchProducts(const QString& text, int limit);
    std::vector<ProductRow> listProductsPage(bool forSaleOrPurchasePicker, int limit,
                                             bool favoritesOnly = false, int offset = 0);
    std::vector<ProductRow> listProducts(bool forSaleOrPurchasePicker = false, bool includeSaleUnits = true);
    qint64 countProducts(bool forSaleOrPurchasePicker);
    // Every row carries its sale units, and the sale unit whose barcode
    // matched when it was found through one.
    std::vector<ProductRow> findProductsByExactBarcode(const QString& code,
                                                       bool forSaleOrPurchasePicker = true);
    // categoryId "__none__" lists the products without a category.
    std::vector<ProductRow> listProductsByCategory(const QString& categoryId);
    std::optional<ProductRow> getProductById(const QString& productId);
    std::vector<ProductSaleUnitRow> listProductSaleUnits(const QString& productId);
    // The sale units of many products in one query, by product id.
    static QHash<QString, std::vector<ProductSaleUnitRow>>
    productSaleUnitsForIds(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                           const QStringList& productIds);
    // The FTS5 expression: the query as one phrase (quotes doubled), its last
    // token a prefix, in the name or the barcode column. Always bound.
    static QString productsFtsMatchQuery(const QString& trimmedQuery);
    // How many products of the branch a search reads in catalogue order
    // before it leaves a sparse query to the full-text index. A branch with
    // more products than that is searched through the in-memory index.
    void setSearchWalkRows(int rows);
    QHash<QString, double> warehouseStockQtyByProductId(const QString& warehouseId);
    // The same for the listed products only (one without a stock row in the
    // warehouse is left out), so that a page reads no more than it shows.
    QHash<QString, double> warehouseStockQtyForProducts(const QString& warehouseId, const QStringList& productIds);
    void setProductFavorite(const QString& productId, bool favorite);
    std::optional<QString> productIdByName(const QString& name);

    // ---- Spreadsheet import ----
    // Finds the branch's product of that name (ASCII letters compared without
    // case) and updates its prices (barcode and unit only when given), adding
    // the quantity to its stock as a correction; or adds it with the given
    // prices, barcode and unit and the quantity as its opening stock in the
    // default warehouse. Each in one transaction. Needs the bulk-import right.
    void upsertProductByName(const QString& name, double costPrice, double salePrice, double quantity,
                             const std::optional<QString>& barcode = std::nullopt,
                             const std::optional<QString>& unitName = std::nullopt);
    // A signed correction of one product's stock in the default warehouse;
    // returns the adjustment's id.
    QString adjustProductStockDelta(const QString& productId, double delta);

    // ---- Adding products, sale units, barcodes ----
    void addProduct(const ProductEntity& product, const std::optional<QString>& warehouseId = std::nullopt);
    void replaceProductSaleUnits(const QString& productId, const std::vector<ProductSaleUnitInput>& units);
    QString generateNextProductBarcode();

    // ---- Product maintenance ----
    void updateProductDetails(const ProductDetailsChange& change);
    void setProductFrozen(bool frozen, const QString& productId);
    void setProductBarcode(const QString& barcode, const QString& productId);
    // Puts the product of the working branch's trash back (its whole kept
    // row); refused when its barcode was taken meanwhile.
    void restoreProduct(const QString& trashedProductId);
    void updateProductPrices(const QString& productId, double costPrice, double salePrice);
    void setProductStockQuantity(const QString& productId, const std::optional<QString>& warehouseId,
                                 double targetQuantity);

    // ---- Trash and permanent deletion ----
    // Moves the product to the trash; the row kept there.
    TrashedProductRow deleteProduct(const QString& productId);
    // The working branch's trash, newest first.
    std::vector<TrashedProductRow> listTrashedProducts();
    void permanentlyDeleteProduct(const QString& productId, bool forceIfReferenced = false);
    qint64 productTransactionalReferenceCount(const QString& productId);
    static QString productPermanentDeleteBlockedMessage(qint64 count);
    // The trash row kept for a deleted product: its whole stored row, kept
    // as it is so that it comes back whole.
    static QVariantMap productTrashRowFromProduct(const QVariantMap& product);

    // ---- Units, categories, taxes, price lists ----
    std::vector<ProductUnitRow> listProductUnits();
    std::vector<ProductCategoryRow> listProductCategories();
    std::vector<TaxRow> listTaxes();
    std::vector<PriceListRow> listPriceLists();
    std::vector<PriceListItemRow> listPriceListItems(const QString& priceListId);
    // A unit name stored with its UTF-8 read as Latin-1, read back; none when
    // the name is not such a text.
    static std::optional<QString> repairedMojibakeUnitName(const QString& name);
    void addProductCategory(const QString& name);
    void updateProductCategoryName(const QString& categoryId, const QString& name);
    void deleteProductCategory(const QString& categoryId);
    QString addProductUnit(const QString& name);
    void updateProductUnitDetails(const QString& name, const QString& unitId);
    void deleteProductUnit(const QString& unitId);
    void addPriceList(bool isDefault, const QString& name);
    // Replaces the list's name, default flag and its whole set of prices.
    void updatePriceList(bool isDefault, const std::vector<PriceListItemInput>& items, const QString& name,
                         const QString& priceListId);
    void deletePriceList(const QString& priceListId);
    void addTax(bool isDefault, const QString& name, double percent);
    void updateTax(bool isDefault, const QString& name, const QString& taxId, double percent);
    void deleteTax(const QString& taxId);

private:
    bool searchByCatalogueWalk(QSqlDatabase& db, const AppUserSession& s, const ProductSearchMatcher& matcher,
                               const QString& match, const QString& picker, int limit,
                               std::vector<ProductRow>* out);
    // The product rows at the index's places, in that order.
    void rowsAtIndexPlaces(QSqlDatabase& db, const AppUserSession& s,
                           const std::vector<std::uint32_t>& places, std::vector<ProductRow>* out);
    bool searchByIndex(QSqlDatabase& db, const AppUserSession& s, const ProductSearchMatcher& matcher,
                       const QString& match, bool pickerOnly, int limit, std::vector<ProductRow>* out);
    static qint64 _nextProductSortOrder(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    static void _assertCategoryBelongsToBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                               const std::optional<QString>& categoryId);
    static void _assertBarcodeUniqueForBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                              const std::optional<QString>& barcode,
                                              const std::optional<QString>& excludeProductId = std::nullopt);
    void _syncOutboxAfterProductChange(const QString& operation, const QString& productId,
                                       const ProductEntity* product = nullptr,
                                       const QVariantMap* deletedSnapshot = nullptr);
    static QVariant _productExpiryDayForSql(const std::optional<QDate>& date);
    static void _ensureDefaultProductUnits(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    static void _repairProductUnitCatalog(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    static void _renameUnitStringRefs(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                      const QString& oldName, const QString& newName);
    void _syncPriceListOutbox(const QString& priceListId, const QString& operation);
    // The one place where a new stock product's starting quantity becomes an
    // opening-stock document (runs inside addProduct's transaction).
    void _postOpeningStockForNewProduct(const ProductEntity& product, const QString& warehouseId);

    DomainContext& _context;
    int _searchWalkRows = 2000;
    ProductSearchIndex _searchIndex;
    // The index being built on a worker (prepareSearchIndexInBackground).
    struct PendingIndex {
        QFuture<std::shared_ptr<ProductSearchIndex>> built;
        ProductSearchIndex::Marks marks;
        QString organizationId;
        QString branchId;
    };
    std::optional<PendingIndex> _pendingIndex;
    // Whether a search is to answer from the full-text table while the
    // index is built on a worker; a finished build is taken first.
    bool searchIndexStillBuilding(QSqlDatabase& db, const AppUserSession& s);
    // The last search that found nothing at all: a text that only adds to
    // it finds nothing either, until the products change.
    struct EmptySearch {
        QString text;
        bool pickerOnly = false;
        quint64 generation = 0;
        bool valid = false;
    };
    EmptySearch _emptySearch;
    InventoryService& _inventory;
};
