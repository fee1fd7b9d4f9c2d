#pragma once

#include <QSqlDatabase>
#include <QString>

// The stock figures of a branch's products that are not frozen, kept by
// triggers on the products table in the same transaction as the rows, so
// the stock reports' figures are a few kept rows instead of a pass over
// every product. One row per branch, category and kind of product:
//
//   branchStockFigures(organizationId, branchId, categoryId, isService,
//                      isHidden, isLow, products, qty, qtyAbs, value)
//
// categoryId is the product's ('' without one); isLow is a quantity of 0
// or below; qty sums the products' total
// quantities (stockQty, the sum of their warehouse rows), qtyAbs their
// absolute values and value quantity times cost price. A row whose count
// fell to 0 stays with zero sums.
class StockFiguresSchema {
public:
    // The table and its triggers, then its rows from the stored products,
    // and the index the stock reports page their rows by. Idempotent.
    static void create(QSqlDatabase& db);
    // Empties the table and sums it again from the products; for a file
    // whose products went in without the triggers (a restore).
    static void rebuild(QSqlDatabase& db);
    // Makes the products' update trigger anew from its present form (a
    // product that keeps its group writes it once), leaving the kept rows
    // as they are.
    static void recreateUpdateTrigger(QSqlDatabase& db);
    static bool isKeptTable(const QString& table);

    // A product's value at cost as the stock reports order and page by it
    // (a service has none), on the products table named `alias`; the
    // index idx_products_scope_report_value holds the same expression.
    static QString reportValueSql(const QString& alias);
};
