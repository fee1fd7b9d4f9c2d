/*
 * Builds the catalog part of the database: categories, units, products and their sale units, the
 * trash, taxes, price lists and the full-text index over products. Tables come first, then any
 * missing columns, then the indexes that name those columns; the index steps fail if their table
 * or column is absent. Uniqueness within a branch is kept by unique indexes rather than by the
 * tables. The full-text table is a second copy of the product names and barcodes, filled once in
 * bulk and from then on kept by triggers that share the product's rowid.
 */
#include "storage/schema/catalog_schema.h"

#include "storage/schema/schema_columns.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"

#include <QDebug>

void CatalogSchema::createProductCategories(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS product_categories ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "name TEXT NOT NULL, "
                            "createdAt TEXT NOT NULL, "
                            "sortOrder INTEGER NOT NULL DEFAULT 0, "
                            "cloudRowVersion INTEGER, "
                            "cloudCatalogSnapshotJson TEXT)");
}

void CatalogSchema::createProductCategoryIndexes(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_product_categories_scope ON product_categories(organizationId, branchId)");
    // "Drinks" and "DRINKS" collide within one branch, while two branches may each have their own.
    // NOCASE folds only the ASCII letters, so names differing in the case of an accented letter
    // count as different. Creating the index fails if the stored rows already hold such a pair.
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_product_categories_scope_name_nocase "
                            "ON product_categories(organizationId, branchId, name COLLATE NOCASE)");
}

// A unit points to its parent by id, and parentId and qtyInParent are both nullable, so a unit can
// stand without a parent. No foreign key guards the link. The columns from parentId to costPrice
// are listed again in addUnitTreeColumns for tables made without them, so a change to one
// declaration belongs in both places.
void CatalogSchema::createProductUnits(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS product_units ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "name TEXT NOT NULL, "
                            "parentId TEXT, "
                            "qtyInParent REAL, "
                            "sortOrder INTEGER NOT NULL DEFAULT 0, "
                            "barcode TEXT, "
                            "salePrice REAL, "
                            "costPrice REAL, "
                            "createdAt TEXT NOT NULL, "
                            "cloudRowVersion INTEGER, "
                            "cloudCatalogSnapshotJson TEXT)");
}

void CatalogSchema::createProductUnitIndexes(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_product_units_scope ON product_units(organizationId, branchId)");
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_product_units_scope_name_nocase "
                            "ON product_units(organizationId, branchId, name COLLATE NOCASE)");
}

// The text primary key leaves the table with SQLite's own implicit rowid, and the full-text rows
// are tied to that number. Making this a WITHOUT ROWID table would break the bulk fill and the
// triggers.
void CatalogSchema::createProducts(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS products ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "name TEXT NOT NULL, "
                            "salePrice REAL NOT NULL, "
                            "costPrice REAL NOT NULL, "
                            "stockQty REAL NOT NULL DEFAULT 0, "
                            "barcode TEXT, "
                            "categoryId TEXT, "
                            "description TEXT, "
                            "unitName TEXT, "
                            "imagePath TEXT, "
                            "expiryDate TEXT, "
                            "isHidden INTEGER NOT NULL DEFAULT 0, "
                            "isFrozen INTEGER NOT NULL DEFAULT 0, "
                            "isService INTEGER NOT NULL DEFAULT 0, "
                            "isFavorite INTEGER NOT NULL DEFAULT 0, "
                            "sortOrder INTEGER NOT NULL DEFAULT 0, "
                            "createdAt TEXT NOT NULL, "
                            "cloudRowVersion INTEGER, "
                            "cloudCatalogSnapshotJson TEXT, "
                            "cloudImageUrl TEXT, "
                            "cloudImageLocalPath TEXT)");
}

// Here the parent is named by parentUnitName, not by an id as in product_units. toBaseFactor is
// required even when a parent and qtyInParent are given, so each row carries its own factor to the
// base unit.
void CatalogSchema::createProductSaleUnits(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS product_sale_units ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "productId TEXT NOT NULL, "
                            "unitName TEXT NOT NULL, "
                            "toBaseFactor REAL NOT NULL, "
                            "parentUnitName TEXT, "
                            "qtyInParent REAL, "
                            "barcode TEXT, "
                            "salePrice REAL, "
                            "costPrice REAL, "
                            "sortOrder INTEGER NOT NULL DEFAULT 0, "
                            "createdAt TEXT NOT NULL)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_product_sale_units_scope_product "
                            "ON product_sale_units(organizationId, branchId, productId)");
    // The product is part of the key: two products may both have a unit "Box", but one product
    // cannot have both "Box" and "box".
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_product_sale_units_scope_product_unit "
                            "ON product_sale_units(organizationId, branchId, productId, unitName COLLATE NOCASE)");
}

// Holds the product columns without the four cloud ones, plus deletedAt. The order differs from
// products (createdAt comes before sortOrder here), so a copy between the two tables must name its
// columns; a plain SELECT * would not line up. Only the id is unique, so several deleted products
// with the same name or barcode can lie here together.
void CatalogSchema::createProductTrash(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS product_trash ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "name TEXT NOT NULL, "
                            "salePrice REAL NOT NULL, "
                            "costPrice REAL NOT NULL, "
                            "stockQty REAL NOT NULL DEFAULT 0, "
                            "barcode TEXT, "
                            "categoryId TEXT, "
                            "description TEXT, "
                            "unitName TEXT, "
                            "imagePath TEXT, "
                            "expiryDate TEXT, "
                            "isHidden INTEGER NOT NULL DEFAULT 0, "
                            "isFrozen INTEGER NOT NULL DEFAULT 0, "
                            "isService INTEGER NOT NULL DEFAULT 0, "
                            "isFavorite INTEGER NOT NULL DEFAULT 0, "
                            "createdAt TEXT NOT NULL, "
                            "sortOrder INTEGER NOT NULL DEFAULT 0, "
                            "deletedAt TEXT NOT NULL)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_product_trash_scope ON product_trash(organizationId, branchId)");
}

// isDefault is a plain flag: the table itself accepts more than one default tax in a branch.
void CatalogSchema::createTaxes(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS taxes ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "name TEXT NOT NULL, "
                            "percent REAL NOT NULL DEFAULT 0, "
                            "isDefault INTEGER NOT NULL DEFAULT 0, "
                            "sortOrder INTEGER NOT NULL DEFAULT 0, "
                            "createdAt TEXT NOT NULL, "
                            "cloudRowVersion INTEGER, "
                            "cloudCatalogSnapshotJson TEXT)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_taxes_scope ON taxes(organizationId, branchId)");
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_taxes_scope_name_nocase "
                            "ON taxes(organizationId, branchId, name COLLATE NOCASE)");
}

void CatalogSchema::createPriceLists(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS price_lists ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "name TEXT NOT NULL, "
                            "isDefault INTEGER NOT NULL DEFAULT 0, "
                            "sortOrder INTEGER NOT NULL DEFAULT 0, "
                            "createdAt TEXT NOT NULL, "
                            "cloudRowVersion INTEGER, "
                            "cloudCatalogSnapshotJson TEXT)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_price_lists_scope ON price_lists(organizationId, branchId)");
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_price_lists_scope_name_nocase "
                            "ON price_lists(organizationId, branchId, name COLLATE NOCASE)");
}

// salePrice falls back to 0 and cannot be NULL, so an item inserted without a price reads as a
// price of zero, not as "no price".
void CatalogSchema::createPriceListItems(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS price_list_items ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "priceListId TEXT NOT NULL, "
                            "productId TEXT NOT NULL, "
                            "salePrice REAL NOT NULL DEFAULT 0, "
                            "createdAt TEXT NOT NULL)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_price_list_items_list ON price_list_items(priceListId)");
    // A list holds at most one price per product; a second plain insert for the same pair fails,
    // so changing a price means updating or replacing the row. The branch is not needed in the key
    // because priceListId is already the unique id of one list.
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_price_list_items_list_product "
                            "ON price_list_items(priceListId, productId)");
}

void CatalogSchema::createProductsScopeIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_products_scope ON products(organizationId, branchId)");
}

// Adds isHidden as the last key, so visible and hidden products of a branch are separate index
// ranges. The column has to exist before this runs.
void CatalogSchema::createProductsHiddenIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_products_scope_hidden ON products(organizationId, branchId, isHidden)");
}

// Hidden and frozen products hold their names too, since the index has no WHERE: with a hidden
// "Tea" in the branch, saving "tea" fails.
void CatalogSchema::createProductNameIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_products_scope_name_nocase "
                            "ON products(organizationId, branchId, name COLLATE NOCASE)");
}

// The key is the trimmed, lower-cased barcode, so " ABC1 " and "abc1" clash within a branch. NULL
// and blank barcodes stay out of the index, which lets any number of products go without one.
// SQLite uses the index only for a query that writes the same LOWER(TRIM(barcode)) expression and
// whose conditions imply the WHERE terms.
void CatalogSchema::createProductBarcodeIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_products_scope_barcode_nocase "
                            "ON products(organizationId, branchId, LOWER(TRIM(barcode))) "
                            "WHERE barcode IS NOT NULL AND TRIM(barcode) != ''");
}

// Not unique, and keyed on the barcode as stored: several sale units may share a code, and neither
// this index nor the product one compares codes between the two tables. A lookup that wraps the
// column in LOWER or TRIM cannot seek on the barcode here.
void CatalogSchema::createSaleUnitBarcodeIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_product_sale_units_barcode "
                            "ON product_sale_units(organizationId, branchId, barcode) "
                            "WHERE barcode IS NOT NULL AND TRIM(barcode) != ''");
}

// Both columns are nullable without a default, so rows already stored read NULL in them until
// something writes a value.
void CatalogSchema::ensureProductImageCloudColumns(QSqlDatabase& db, QHash<QString, QStringList>* cache) {
    const QString products = QStringLiteral("products");
    SchemaColumns::addColumnIfMissing(db, products, QStringLiteral("cloudImageUrl"), QStringLiteral("TEXT"), cache);
    SchemaColumns::addColumnIfMissing(db, products, QStringLiteral("cloudImageLocalPath"), QStringLiteral("TEXT"),
                                      cache);
}

// Brings unit tables made with fewer columns up to the present form. It has to run before
// createSaleUnitBarcodeIndex, which names a barcode column that such a table may lack.
void CatalogSchema::addUnitTreeColumns(QSqlDatabase& db, QHash<QString, QStringList>* cache) {
    struct Col {
        const char* table;
        const char* name;
        const char* decl;
    };
    // SQLite adds a NOT NULL column to a table only with a non-null default, which is why
    // sortOrder carries DEFAULT 0 while the others stay nullable.
    static const Col cols[] = {
        {"product_units", "parentId", "TEXT"},
        {"product_units", "qtyInParent", "REAL"},
        {"product_units", "sortOrder", "INTEGER NOT NULL DEFAULT 0"},
        {"product_units", "barcode", "TEXT"},
        {"product_units", "salePrice", "REAL"},
        {"product_units", "costPrice", "REAL"},
        {"product_sale_units", "parentUnitName", "TEXT"},
        {"product_sale_units", "qtyInParent", "REAL"},
        {"product_sale_units", "barcode", "TEXT"},
        {"product_sale_units", "salePrice", "REAL"},
        {"product_sale_units", "costPrice", "REAL"},
        {"product_sale_units", "sortOrder", "INTEGER NOT NULL DEFAULT 0"},
    };
    for (const Col& c : cols) {
        SchemaColumns::addColumnIfMissing(db, QString::fromLatin1(c.table), QString::fromLatin1(c.name),
                                          QString::fromLatin1(c.decl), cache);
    }
}

namespace {
// Only name and barcode are searchable; the UNINDEXED columns are stored with the row so that a
// match can be narrowed to its organization and branch and led back to its product. Looking a row
// up by productId would scan the whole table, hence the shared rowid. The statement throws where
// SQLite was built without FTS5.
void createProductsFtsTable(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE VIRTUAL TABLE IF NOT EXISTS products_fts USING fts5("
                            "productId UNINDEXED, organizationId UNINDEXED, branchId UNINDEXED, name, barcode, "
                            "tokenize = 'unicode61')");
}

// Expects an empty products_fts: each row is written under its product's rowid, so one already
// there would stop the whole insert. Both callers see to this, one by counting first and the other
// by dropping the table. A NULL barcode is stored as an empty string.
void fillProductsFts(QSqlDatabase& db) {
    SchemaColumns::exec(db, "INSERT INTO products_fts (rowid, productId, organizationId, branchId, name, barcode) "
                            "SELECT rowid, id, organizationId, branchId, COALESCE(name, ''), COALESCE(barcode, '') FROM products");
}
} // namespace

// Replaces the three triggers instead of using IF NOT EXISTS, so a database holding another text
// under these names gets the present one. The triggers run inside each write to products, so
// products_fts must exist by then or the product's own write fails.
void CatalogSchema::createProductsFtsTriggers(QSqlDatabase& db) {
    // A product's full-text row has the product's rowid, so each trigger
    // reaches it directly. Before writing a row the triggers clear the
    // rowid they write, so a row left behind by work done without them
    // (a bulk restore) cannot make a save fail. An update rewrites the row
    // only when a column the search reads has changed: stock, prices and
    // flags change far more often than names and barcodes.
    SchemaColumns::exec(db, "DROP TRIGGER IF EXISTS products_fts_ai");
    SchemaColumns::exec(db, "DROP TRIGGER IF EXISTS products_fts_ad");
    SchemaColumns::exec(db, "DROP TRIGGER IF EXISTS products_fts_au");
    // AFTER matters here: in a BEFORE INSERT trigger the rowid SQLite is about to assign is not
    // yet known, and new.rowid is what ties the two rows together.
    SchemaColumns::exec(db, "CREATE TRIGGER products_fts_ai AFTER INSERT ON products BEGIN "
                            "DELETE FROM products_fts WHERE rowid = new.rowid; "
                            "INSERT INTO products_fts (rowid, productId, organizationId, branchId, name, barcode) "
                            "VALUES (new.rowid, new.id, new.organizationId, new.branchId, COALESCE(new.name, ''), "
                            "COALESCE(new.barcode, '')); "
                            "END");
    SchemaColumns::exec(db, "CREATE TRIGGER products_fts_ad AFTER DELETE ON products BEGIN "
                            "DELETE FROM products_fts WHERE rowid = old.rowid; "
                            "END");
    // Two filters decide whether this runs. UPDATE OF passes when the statement sets a listed
    // column, even to the same value; WHEN then compares the values. A save that writes every
    // column but changes only stockQty from 5 to 4 passes the first and stops at the second. IS
    // NOT also treats NULL as a value: with != a barcode going from NULL to "123" would compare as
    // NULL and be missed. The two deletes cover an update that moves the product to another rowid.
    SchemaColumns::exec(db, "CREATE TRIGGER products_fts_au AFTER UPDATE OF id, organizationId, branchId, name, barcode "
                            "ON products WHEN old.id IS NOT new.id OR old.organizationId IS NOT new.organizationId "
                            "OR old.branchId IS NOT new.branchId OR old.name IS NOT new.name OR old.barcode IS NOT new.barcode BEGIN "
                            "DELETE FROM products_fts WHERE rowid = old.rowid; "
                            "DELETE FROM products_fts WHERE rowid = new.rowid; "
                            "INSERT INTO products_fts (rowid, productId, organizationId, branchId, name, barcode) "
                            "VALUES (new.rowid, new.id, new.organizationId, new.branchId, COALESCE(new.name, ''), "
                            "COALESCE(new.barcode, '')); "
                            "END");
}

// Can be called repeatedly: it makes the table if missing, fills it if empty and renews the
// triggers. A DatabaseException is logged and turned into false, so the rest of the set-up can go
// on without full-text search; other exceptions pass through to the caller.
bool CatalogSchema::ensureProductsFts(QSqlDatabase& db) {
    try {
        createProductsFtsTable(db);
    } catch (const DatabaseException& e) {
        qDebug().noquote() << "[db] products_fts unavailable:" << e.message();
        return false;
    }
    try {
        // Tests only for an empty index. One holding 3 rows for 500 products is kept as it is;
        // rebuildProductsFts is the call that sums up the products afresh. With no products the
        // fill simply inserts nothing.
        if (Sql::count(db, QStringLiteral("SELECT COUNT(*) AS c FROM products_fts")) == 0) {
            fillProductsFts(db);
        }
        createProductsFtsTriggers(db);
    } catch (const DatabaseException& e) {
        qDebug().noquote() << "[db] products_fts set-up stopped:" << e.message();
        // The table may exist by now, even with rows in it, so the return value and not the
        // table's presence tells whether the set-up finished.
        return false;
    }
    return true;
}

// Makes the index anew from the products whatever it held, for rows written without the triggers.
// It opens no transaction of its own: on false, the steps already done stay unless the caller
// rolls them back, so a caller that needs all or nothing has to wrap the call.
bool CatalogSchema::rebuildProductsFts(QSqlDatabase& db) {
    try {
        // Dropping is far cheaper than deleting every row of the index.
        SchemaColumns::exec(db, "DROP TABLE IF EXISTS products_fts");
        // The fill needs the fresh, empty table, so the order of drop, create and fill is fixed.
        createProductsFtsTable(db);
        fillProductsFts(db);
        // Dropping products_fts does not remove the triggers, which belong to products; this step
        // renews them, and makes them where they were absent.
        createProductsFtsTriggers(db);
    } catch (const DatabaseException& e) {
        qDebug().noquote() << "[db] products_fts rebuild stopped:" << e.message();
        return false;
    }
    return true;
}
