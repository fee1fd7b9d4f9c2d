#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

// Categories, the unit tree, products with their sale units, the product
// trash, taxes, price lists and the full-text index of products.
class CatalogSchema {
public:
    static void createProductCategories(QSqlDatabase& db);
    static void createProductCategoryIndexes(QSqlDatabase& db); // scope + unique name
    static void createProductUnits(QSqlDatabase& db);
    static void createProductUnitIndexes(QSqlDatabase& db);     // scope + unique name
    static void createProducts(QSqlDatabase& db);
    static void createProductSaleUnits(QSqlDatabase& db);       // with its scope and unique index
    static void createProductTrash(QSqlDatabase& db);           // with idx_product_trash_scope
    static void createTaxes(QSqlDatabase& db);                  // with its indexes
    static void createPriceLists(QSqlDatabase& db);             // with its indexes
    static void createPriceListItems(QSqlDatabase& db);         // with its indexes

    static void createProductsScopeIndex(QSqlDatabase& db);     // idx_products_scope
    static void createProductsHiddenIndex(QSqlDatabase& db);    // idx_products_scope_hidden
    static void createProductNameIndex(QSqlDatabase& db);       // uq_products_scope_name_nocase
    static void createProductBarcodeIndex(QSqlDatabase& db);    // uq_products_scope_barcode_nocase
    static void createSaleUnitBarcodeIndex(QSqlDatabase& db);   // idx_product_sale_units_barcode

    // cloudImageUrl and cloudImageLocalPath of products.
    static void ensureProductImageCloudColumns(QSqlDatabase& db, QHash<QString, QStringList>* cache = nullptr);
    // The unit-tree columns of product_units and product_sale_units.
    static void addUnitTreeColumns(QSqlDatabase& db, QHash<QString, QStringList>* cache = nullptr);

    // Creates products_fts with its three triggers and fills it when empty.
    // Returns false when the engine has no FTS5 or a later step failed; the
    // database then works without the full-text table. Never throws.
    static bool ensureProductsFts(QSqlDatabase& db);
    // Drops and refills products_fts from products (each row under its
    // product's rowid) and recreates the triggers: for a file whose index
    // was built another way, and after rows were written without the
    // triggers. Returns false like ensureProductsFts.
    static bool rebuildProductsFts(QSqlDatabase& db);
    // The insert, delete and update triggers that keep products_fts equal
    // to products.
    static void createProductsFtsTriggers(QSqlDatabase& db);
};
