/*
 * Keeps one row per organization and branch with the number of products stored there. Triggers on
 * products move the number with each insert, delete or change of branch, and a recount can replace
 * it from the rows themselves. Setting up ends with that recount, so products stored before the
 * triggers existed are included.
 */
#include "storage/schema/branch_product_count_schema.h"

#include "storage/schema/schema_columns.h"

namespace {
// One product more (+1) or fewer (-1) in the row's branch. The share is
// written out in the update rather than read from excluded.products:
// SQLite's table rename rewrites "excluded" in a trigger into the table's
// name.
QString productCountShare(const QString& row, int sign) {
    // In a branch counted at 4, a new product hits the conflict and makes it 5; in a branch
    // without a row, the insert itself stores 1. Products with a null organization or branch are
    // passed over, as the key columns refuse null.
    return QStringLiteral("INSERT INTO branchProductCounts (organizationId, branchId, products) SELECT "
                          "%1.organizationId, %1.branchId, %2 WHERE %1.organizationId IS NOT NULL AND %1.branchId IS "
                          "NOT NULL ON CONFLICT(organizationId, branchId) DO UPDATE SET products = products + %2;")
        .arg(row, QString::number(sign));
}
} // namespace

void BranchProductCountSchema::create(QSqlDatabase& db) {
    // An empty column list stands for no products table, and a trigger cannot be created on a
    // missing table.
    if (SchemaColumns::columns(db, QStringLiteral("products")).isEmpty()) {
        return;
    }
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS branchProductCounts (organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, products INTEGER NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId)) WITHOUT ROWID");
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_products_count_insert AFTER INSERT ON "
                                           "products BEGIN %1 END")
                                .arg(productCountShare(QStringLiteral("NEW"), 1)));
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_products_count_delete AFTER DELETE ON "
                                           "products BEGIN %1 END")
                                .arg(productCountShare(QStringLiteral("OLD"), -1)));
    // IS NOT treats null as a value, so a product that gains its first branch fires the trigger;
    // with <> the condition would be null. A move from a branch of 3 to one of 7 leaves 2 and 8.
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_products_count_update AFTER UPDATE OF "
                                           "organizationId, branchId ON products WHEN OLD.organizationId IS NOT "
                                           "NEW.organizationId OR OLD.branchId IS NOT NEW.branchId BEGIN %1 %2 END")
                                .arg(productCountShare(QStringLiteral("OLD"), -1), productCountShare(QStringLiteral("NEW"), 1)));
    rebuild(db);
}

void BranchProductCountSchema::rebuild(QSqlDatabase& db) {
    if (SchemaColumns::columns(db, QStringLiteral("branchProductCounts")).isEmpty()) {
        return; // a file from before the kept count
    }
    // The insert below has no conflict clause, so old rows must go first. This also drops branches
    // that no longer hold products.
    SchemaColumns::exec(db, "DELETE FROM branchProductCounts");
    SchemaColumns::exec(db, "INSERT INTO branchProductCounts (organizationId, branchId, products) SELECT "
                            "organizationId, branchId, COUNT(*) FROM products WHERE organizationId IS NOT NULL AND "
                            "branchId IS NOT NULL GROUP BY organizationId, branchId");
}

bool BranchProductCountSchema::isKeptTable(const QString& table) {
    return table == QLatin1String("branchProductCounts");
}
