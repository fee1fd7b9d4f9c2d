/*
 * Builds the SQL that keeps branchStockFigures in step with products. The insert and delete
 * triggers each apply one signed share of a row, while the update trigger changes a group in place
 * or moves the share from the old group to the new one. rebuild() computes the same sums from
 * scratch, so its grouping expressions and row filter have to agree with those in the trigger
 * text. create() needs the products table and ends with a rebuild, which brings in rows stored
 * before the triggers.
 */
#include "storage/schema/stock_figures_schema.h"

#include "storage/schema/schema_columns.h"

namespace {
// The row's product added (+1) to or taken (-1) from its branch's figures.
// The share is written out in the update rather than read from
// excluded.*: SQLite's table rename rewrites "excluded" in a trigger into
// the table's name.
QString stockFigureShare(const QString& row, int sign) {
    // The sign goes into the SQL as text and multiplies each sum. Quantity 5 at cost 2 adds 1, 5,
    // 5 and 10 to products, qty, qtyAbs and value, or takes them out with -1. Quantity -3 at cost
    // 2 adds 1, -3, 3 and -6, in a group with isLow 1.
    const QString s = QString::number(sign);
    const QString qty = QStringLiteral("%1 * %2.stockQty").arg(s, row);
    const QString abs = QStringLiteral("%1 * ABS(%2.stockQty)").arg(s, row);
    const QString value = QStringLiteral("%1 * %2.stockQty * %2.costPrice").arg(s, row);
    // The first share of a group inserts its row; later ones hit the primary key and become
    // additions. A row that is frozen or lacks an organization or branch selects nothing.
    return QStringLiteral("INSERT INTO branchStockFigures (organizationId, branchId, categoryId, isService, isHidden, "
                          "isLow, products, qty, qtyAbs, value) SELECT %1.organizationId, %1.branchId, "
                          "COALESCE(%1.categoryId, ''), %1.isService = 1, %1.isHidden = 1, %1.stockQty <= 0, %2, %3, "
                          "%4, %5 WHERE %1.organizationId IS NOT NULL AND %1.branchId IS NOT NULL AND %1.isFrozen = 0 "
                          "ON CONFLICT(organizationId, branchId, categoryId, isService, isHidden, isLow) DO UPDATE SET "
                          "products = products + %2, qty = qty + %3, qtyAbs = qtyAbs + %4, value = value + %5;")
        .arg(row, s, qty, abs, value);
}
// A product that keeps its group (branch, category, kind, low or not) and
// stays unfrozen, as a sale or a purchase leaves it: its group takes the
// change in one write; otherwise the old share goes out and the new one in.
QString stockFigureChange() {
    // IS treats two NULLs as equal, and the outer COALESCE turns an unknown result, as from a NULL
    // isFrozen, into 0. Left as NULL, it would fail this condition and its NOT alike, and neither
    // path would run.
    const QString stays = QStringLiteral(
        "COALESCE(OLD.organizationId IS NEW.organizationId AND OLD.branchId IS NEW.branchId AND "
        "COALESCE(OLD.categoryId, '') IS COALESCE(NEW.categoryId, '') AND (OLD.isService = 1) IS (NEW.isService = 1) "
        "AND (OLD.isHidden = 1) IS (NEW.isHidden = 1) AND (OLD.stockQty <= 0) IS (NEW.stockQty <= 0) AND OLD.isFrozen "
        "= 0 AND NEW.isFrozen = 0, 0)");
    // A sale from 10 to 7 at cost 2 gives -3, -3 and -6 (14 - 20). A sale from 2 to 0 changes
    // isLow, so the pair of moves below runs instead.
    const QString qty = QStringLiteral("(NEW.stockQty - OLD.stockQty)");
    const QString abs = QStringLiteral("(ABS(NEW.stockQty) - ABS(OLD.stockQty))");
    const QString value = QStringLiteral("(NEW.stockQty * NEW.costPrice - OLD.stockQty * OLD.costPrice)");
    const QString inPlace =
        QStringLiteral("INSERT INTO branchStockFigures (organizationId, branchId, categoryId, isService, isHidden, isLow, "
                       "products, qty, qtyAbs, value) SELECT NEW.organizationId, NEW.branchId, COALESCE(NEW.categoryId, "
                       "''), NEW.isService = 1, NEW.isHidden = 1, NEW.stockQty <= 0, 0, %1, %2, %3 WHERE "
                       "NEW.organizationId IS NOT NULL AND NEW.branchId IS NOT NULL AND %4 ON CONFLICT(organizationId, "
                       "branchId, categoryId, isService, isHidden, isLow) DO UPDATE SET qty = qty + %1, qtyAbs = qtyAbs "
                       "+ %2, value = value + %3;")
            .arg(qty, abs, value, stays);
    // Puts the opposite condition at the end of the share's WHERE, so one update takes either the
    // in-place write or this pair, not both. It relies on the exact text " ON CONFLICT(" in
    // stockFigureShare; if that text changed, the guard would be lost and a change would count
    // twice.
    const auto moved = [&](const QString& row, int sign) {
        QString statement = stockFigureShare(row, sign);
        return statement.replace(QStringLiteral(" ON CONFLICT("), QStringLiteral(" AND NOT %1 ON CONFLICT(").arg(stays));
    };
    return inPlace + QLatin1Char(' ') + moved(QStringLiteral("OLD"), -1) + QLatin1Char(' ') +
           moved(QStringLiteral("NEW"), 1);
}

void createUpdateTrigger(QSqlDatabase& db) {
    // UPDATE OF fires when a listed column is named in the SET, even with the same value; the WHEN
    // drops those writes. A new column used by the figures belongs in both lists.
    SchemaColumns::exec(
        db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_products_stock_figures_update AFTER UPDATE OF "
                           "organizationId, branchId, categoryId, isService, isHidden, isFrozen, stockQty, costPrice ON "
                           "products WHEN OLD.organizationId IS NOT NEW.organizationId OR OLD.branchId IS NOT "
                           "NEW.branchId OR OLD.categoryId IS NOT NEW.categoryId OR "
                           "OLD.isService IS NOT NEW.isService OR OLD.isHidden IS NOT NEW.isHidden OR OLD.isFrozen IS "
                           "NOT NEW.isFrozen OR OLD.stockQty IS NOT NEW.stockQty OR OLD.costPrice IS NOT "
                           "NEW.costPrice BEGIN %1 END")
                .arg(stockFigureChange()));
}
} // namespace

void StockFiguresSchema::recreateUpdateTrigger(QSqlDatabase& db) {
    if (SchemaColumns::columns(db, QStringLiteral("branchStockFigures")).isEmpty()) {
        return; // a file from before the kept figures
    }
    // The IF NOT EXISTS in createUpdateTrigger would keep a trigger with an older body, so the
    // drop has to come first.
    SchemaColumns::exec(db, "DROP TRIGGER IF EXISTS trg_products_stock_figures_update");
    createUpdateTrigger(db);
}

// SQLite uses an expression index only for a matching expression, so a change here needs the same
// change in the index made by create(). A service with quantity 3 and cost 4 counts 0 here but 12
// in the kept value column, under its isService group.
QString StockFiguresSchema::reportValueSql(const QString& alias) {
    return QStringLiteral("(CASE WHEN %1.isService = 1 THEN 0 ELSE %1.stockQty * %1.costPrice END)").arg(alias);
}

void StockFiguresSchema::create(QSqlDatabase& db) {
    if (SchemaColumns::columns(db, QStringLiteral("products")).isEmpty()) {
        return;
    }
    // categoryId holds '' rather than NULL because the upsert finds its row through the primary
    // key, and NULLs do not conflict with each other.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS branchStockFigures (organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, categoryId TEXT NOT NULL, isService INTEGER NOT NULL, isHidden "
                            "INTEGER NOT NULL, isLow INTEGER NOT NULL, products INTEGER NOT NULL DEFAULT 0, qty REAL NOT "
                            "NULL DEFAULT 0, qtyAbs REAL NOT NULL DEFAULT 0, value REAL NOT NULL DEFAULT 0, PRIMARY KEY "
                            "(organizationId, branchId, categoryId, isService, isHidden, isLow)) WITHOUT ROWID");
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_products_stock_figures_insert AFTER "
                                           "INSERT ON products BEGIN %1 END")
                                .arg(stockFigureShare(QStringLiteral("NEW"), 1)));
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_products_stock_figures_delete AFTER "
                                           "DELETE ON products BEGIN %1 END")
                                .arg(stockFigureShare(QStringLiteral("OLD"), -1)));
    createUpdateTrigger(db);
    // The stock reports' default order (value at cost, largest first, then
    // name) read straight from the index, one page at a time.
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_products_scope_report_value ON products("
                                           "organizationId, branchId, %1 DESC, name COLLATE NOCASE, id)")
                                .arg(QStringLiteral("(CASE WHEN isService = 1 THEN 0 ELSE stockQty * costPrice END)")));
    rebuild(db);
}

void StockFiguresSchema::rebuild(QSqlDatabase& db) {
    if (SchemaColumns::columns(db, QStringLiteral("branchStockFigures")).isEmpty()) {
        return; // a file from before the kept figures
    }
    SchemaColumns::exec(db, "DELETE FROM branchStockFigures");
    // The ordinals group by the computed keys, not the raw columns. A NULL and an empty category
    // thus form one group instead of two rows with the same primary key, which this insert, having
    // no conflict clause, could not store.
    SchemaColumns::exec(db, "INSERT INTO branchStockFigures (organizationId, branchId, categoryId, isService, "
                            "isHidden, isLow, products, qty, qtyAbs, value) SELECT organizationId, branchId, "
                            "COALESCE(categoryId, ''), isService = 1, isHidden = 1, stockQty <= 0, COUNT(*), "
                            "SUM(stockQty), SUM(ABS(stockQty)), SUM(stockQty * costPrice) FROM products WHERE "
                            "organizationId IS NOT NULL AND branchId IS NOT NULL AND isFrozen = 0 GROUP BY 1, 2, 3, 4, "
                            "5, 6");
}

bool StockFiguresSchema::isKeptTable(const QString& table) {
    return table == QLatin1String("branchStockFigures");
}
