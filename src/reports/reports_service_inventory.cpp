/*
 * Answers the stock side of the reports: profit by product, stock lists, movements, expiry,
 * damaged stock and inventory counts. Apart from the static inventoryReportOn and the dashboard
 * form of readerScope, the public methods start with requireReports, which checks the right and
 * fills the organization and branch. Some then build SQL here, others pass the scope to a reader
 * class, and the request methods only gather file and scope for a worker. SQL built here on
 * warehouses or product_stock runs after ensureMultiWarehouseSchema. Both count reports share
 * countStatement, whose values must follow the order of the placeholders in the finished text.
 */
#include "reports/reports_service.h"

#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "l10n/app_localizations.h"
#include "reports/period_figures_reader.h"
#include "reports/product_period_sales.h"
#include "reports/product_profit_reader.h"
#include "reports/report_lists.h"
#include "reports/report_sql.h"
#include "storage/counted_documents.h"
#include "storage/database_service.h"
#include "storage/schema/warehouse_schema.h"

#include <QSqlQuery>
#include <QVariantList>

namespace {
// No id, an empty one and one made of blanks all mean no warehouse filter; any other id comes back
// trimmed. Callers test the result once and add the warehouse condition and its bound value
// together, so that text and values stay in step.
std::optional<QString> activeWarehouse(const std::optional<QString>& warehouseId) {
    if (!warehouseId || warehouseId->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return warehouseId->trimmed();
}

// The period's sold quantities by category go into the count's statement
// as bound values, two a category, well inside what SQLite takes.
constexpr std::size_t kCategoriesBoundAtMost = 10000;

// The five figures of a count's row from its column `first` on.
InventoryCountFigures countFiguresOf(const QSqlQuery& q, int first) {
    // Both shapes of the count statement select stock, sold, returned, total and cost side by side
    // in this order. Per product they start at column 3, after id, name and category; per category
    // at column 1, after the name. A change to either SELECT list has to be matched here.
    return {ReportNumber::of(q.value(first)), ReportNumber::of(q.value(first + 1)), ReportNumber::of(q.value(first + 2)),
            ReportNumber::of(q.value(first + 3)), ReportNumber::of(q.value(first + 4))};
}

// Keeps the order and any repeated id. A repeat just gets its own placeholder: IN matches the
// product's row once however often the id is listed.
QStringList trimmedIds(const QStringList& ids) {
    QStringList out;
    for (const QString& id : ids) {
        if (!id.trimmed().isEmpty()) {
            out << id.trimmed();
        }
    }
    return out;
}
} // namespace

QList<ProductProfitRow> ReportsService::profitByProductBetween(const QDate& from, const QDate& to,
                                                               const std::optional<QString>& warehouseId) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    // The warehouse id is handed on as given here and in profitRequest, without the trimming that
    // activeWarehouse does for the other reports.
    return ProductProfitReader::rows(db, org, branch, ReportPeriod(from, to), warehouseId);
}

ProductProfitReader::Request ReportsService::profitRequest(const QDate& from, const QDate& to,
                                                           const std::optional<QString>& warehouseId) {
    ProductProfitReader::Request request;
    // The scope is written straight into the request. With the file name it lets a worker open its
    // own connection, since a Qt SQL connection belongs to the thread that made it and must not be
    // handed over.
    QSqlDatabase db = requireReports(request.organizationId, request.branchId);
    request.databasePath = db.databaseName();
    request.from = from;
    request.to = to;
    request.warehouseId = warehouseId;
    return request;
}

WarehouseStockList ReportsService::listWarehouseStockReport(const QString& warehouseId) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    // Comes before the default warehouse is asked for and before the warehouses table is read;
    // keep this order.
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    const QString warehouse =
        warehouseId.trimmed().isEmpty() ? _inventory.getDefaultWarehouseId() : warehouseId.trimmed();
    struct Named {
        QString name;
        QString code;
    };
    const QList<Named> found = ReportSql::records<Named>(
        db, QStringLiteral("SELECT name, code FROM warehouses WHERE id = ? AND organizationId = ? AND branchId = ? "
                           "LIMIT 1"),
        {warehouse, org, branch}, [](const QSqlQuery& q) { return Named{q.value(0).toString(), q.value(1).toString()}; });
    // The fallback name stays when no warehouse of this scope has the id, or when its stored name
    // is null. The test is isNull, not isEmpty, so a name stored as empty text is taken as it is.
    // The code has no fallback and stays empty.
    QString name = AppLocalizations::reportsWarehouseFallback();
    QString code;
    if (!found.isEmpty()) {
        if (!found.first().name.isNull()) {
            name = found.first().name;
        }
        code = found.first().code;
    }
    return ReportLists::warehouseStock(db, org, branch, warehouse, name, code);
}

QList<InventoryReportRow> ReportsService::inventoryReport(const std::optional<QString>& warehouseId) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    if (const auto w = activeWarehouse(warehouseId)) {
        WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
        // The inner join starts from the stock rows, so a product without a row in this warehouse
        // is not listed. Organization and branch are tested on the product. A null cost price
        // counts as 0 in the value column, so 5 pieces without a cost are worth 0 rather than
        // null, while the price column itself keeps the null. The product id settles the order of
        // equal names.
        return ReportSql::records<InventoryReportRow>(
            db,
            QStringLiteral("SELECT p.name, s.qty, p.costPrice, p.salePrice, s.qty * COALESCE(p.costPrice, 0) FROM "
                           "product_stock s JOIN products p ON p.id = s.productId WHERE s.warehouseId = ? AND s.qty > "
                           "0 AND p.organizationId = ? AND p.branchId = ? AND COALESCE(p.isFrozen, 0) = 0 "
                           "ORDER BY p.name COLLATE NOCASE, p.id"),
            {*w, org, branch}, [](const QSqlQuery& q) {
                return InventoryReportRow{q.value(0).toString(), ReportNumber::of(q.value(1)),
                                          ReportNumber::of(q.value(2)), ReportNumber::of(q.value(3)),
                                          ReportNumber::of(q.value(4))};
            });
    }
    // The form for all warehouses is static and takes its connection and scope as arguments, so a
    // worker can call the same code without this service.
    return inventoryReportOn(db, org, branch);
}

InventoryStockPage ReportsService::inventoryStockPage(const InventoryStockQuery& query,
                                                    const std::optional<InventoryPageCursor>& after, int limit) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    return InventoryStockPages::pageOn(db, org, branch, query, after, limit);
}

InventoryReportStats ReportsService::inventoryStockFigures(const InventoryStockQuery& query) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    return InventoryStockPages::figuresOn(db, org, branch, query);
}

ReportsService::ReaderScope ReportsService::readerScope(ReaderRight right) {
    ReaderScope scope;
    if (right == ReaderRight::financialReports) {
        // requireReports fills the two ids of the scope, and the connection it returns gives the
        // file.
        scope.databasePath = requireReports(scope.organizationId, scope.branchId).databaseName();
        return scope;
    }
    // The dashboard form follows the steps of requireReports without the check of the right: a
    // working session is still needed, and the cache policy still sees it.
    const AppUserSession session = _context.requireSession();
    _cache->checkSession(session);
    scope.organizationId = session.organizationId;
    scope.branchId = session.branchId;
    scope.databasePath = _context.database().databaseName();
    return scope;
}

QList<InventoryReportRow> ReportsService::inventoryReportOn(QSqlDatabase& db, const QString& organizationId,
                                                            const QString& branchId) {
    return ReportLists::inventory(db, organizationId, branchId);
}

QList<StockMovementReportRow> ReportsService::stockMovementsBetween(const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    // The left join keeps a movement whose product is no longer found in the scope and shows it as
    // '?'; an inner join would drop it from the history. Both period bounds are included, and the
    // id settles the order of movements with the same date. The record is filled by column
    // position.
    return ReportSql::records<StockMovementReportRow>(
        db,
        QStringLiteral("SELECT m.movementDate, m.movementType, m.quantity, m.referenceType, m.referenceId, "
                       "COALESCE(p.name, '?') FROM stockMovements m LEFT JOIN products p ON p.id = m.productId AND "
                       "p.organizationId = m.organizationId AND p.branchId = m.branchId WHERE m.organizationId = ? "
                       "AND m.branchId = ? AND m.movementDate >= ? AND m.movementDate <= ? "
                       "ORDER BY m.movementDate DESC, m.id DESC"),
        {org, branch, period.start(), period.end()}, [](const QSqlQuery& q) {
            return StockMovementReportRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                                          q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
        });
}

QList<StockActivityDay> ReportsService::stockActivityByDayBetween(const QDate& from, const QDate& to) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    const ReportPeriod period(from, to);
    // Summed in the engine: a long period hands back one row per day, not
    // every movement with its product.
    return ReportSql::records<StockActivityDay>(
        db,
        QStringLiteral("SELECT substr(m.movementDate, 1, 10) AS movementDate, SUM(ABS(m.quantity)) AS quantity FROM "
                       "stockMovements m WHERE m.organizationId = ? AND m.branchId = ? AND m.movementDate >= ? AND "
                       "m.movementDate <= ? GROUP BY 1 ORDER BY 1"),
        {org, branch, period.start(), period.end()},
        [](const QSqlQuery& q) { return StockActivityDay{q.value(0).toString(), q.value(1).toDouble()}; });
}

QList<ProductMovementRow> ReportsService::stockMovementsForProductsBetween(const QStringList& productIds,
                                                                           const QDate& from, const QDate& to,
                                                                           const std::optional<QString>& warehouseId) {
    const QStringList ids = trimmedIds(productIds);
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    // Checked after requireReports, so a caller without the right is refused even for an empty
    // list. With no usable id the answer is empty, not every product's movements.
    if (ids.isEmpty()) {
        return {};
    }
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    const ReportPeriod period(from, to);
    // The chosen products' movements found by product and date
    // (idx_stockMovements_product_date), not by every movement of the
    // period in the scope.
    QString sql = QStringLiteral(
        "SELECT m.movementDate, m.movementType, m.quantity, m.referenceType, m.referenceId, COALESCE(p.name, '?'), "
        "COALESCE(w.name, '') FROM stockMovements m LEFT JOIN products p ON p.id = m.productId AND "
        "p.organizationId = m.organizationId AND p.branchId = m.branchId LEFT JOIN warehouses w ON w.id = "
        "m.warehouseId WHERE +m.organizationId = ? AND +m.branchId = ? AND m.movementDate >= ? AND m.movementDate <= ? "
        "AND m.productId IN (%1)")
                      .arg(ReportSql::placeholders(ids.size()));
    // The unary + before the scope columns in the text keeps SQLite from using an index on them,
    // but leaves the comparison in force, so product and date lead the search. Values go in as the
    // text names them: scope, period, ids, then the warehouse. Two ids and a warehouse make 4 + 2
    // + 1 = 7.
    QVariantList binds{org, branch, period.start(), period.end()};
    for (const QString& id : ids) {
        binds << id;
    }
    if (const auto w = activeWarehouse(warehouseId)) {
        // Stands after the IN list, so its value must be added after the ids.
        sql += QStringLiteral(" AND m.warehouseId = ?");
        binds << *w;
    }
    sql += QStringLiteral(" ORDER BY m.movementDate DESC, m.id DESC");
    return ReportSql::records<ProductMovementRow>(db, sql, binds, [](const QSqlQuery& q) {
        // The inner braces hold the six columns that stockMovementsBetween also reads; the
        // warehouse name follows as the seventh.
        return ProductMovementRow{{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                                   q.value(3).toString(), q.value(4).toString(), q.value(5).toString()},
                                  q.value(6).toString()};
    });
}

QList<ExpiryReportRow> ReportsService::inventoryExpiryBetween(const QDate& from, const QDate& to,
                                                              const std::optional<QString>& warehouseId) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    // The joins give one row for each warehouse that holds the product, so a product in stock in
    // two warehouses is listed twice, and one with no quantity above 0 not at all. Null and blank
    // expiry dates are left out, and a text that SQLite's date() can't read gives null and fails
    // the comparison.
    QString sql = QStringLiteral(
        "SELECT p.id, p.name, w.id, w.name, p.expiryDate, COALESCE(s.qty, 0), COALESCE(p.salePrice, 0), "
        "COALESCE(p.costPrice, 0) FROM products p JOIN product_stock s ON s.productId = p.id AND s.organizationId = "
        "p.organizationId AND s.branchId = p.branchId AND s.qty > 0 JOIN warehouses w ON w.id = s.warehouseId AND "
        "w.organizationId = p.organizationId AND w.branchId = p.branchId WHERE p.organizationId = ? AND p.branchId = "
        "? AND COALESCE(p.isFrozen, 0) = 0 AND p.expiryDate IS NOT NULL AND TRIM(p.expiryDate) <> '' AND "
        "date(p.expiryDate) >= ? AND date(p.expiryDate) <= ? AND p.expiryDate >= ? AND p.expiryDate < ?");
    // The date read by SQLite decides; the plain text bounds (a date written
    // with or without its time sorts between them) let the scope's expiry
    // index find the rows.
    const QString first = from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString last = to.toString(QStringLiteral("yyyy-MM-dd"));
    // The first pair serves date(), the second the plain text. The upper text bound is the day
    // after the last one, and excluded: for a period ending 2026-03-31 it is 2026-04-01, so
    // '2026-03-31T10:00' still passes. Compared with '2026-03-31' as text it would sort after it
    // and be lost.
    QVariantList binds{org, branch, first, last, first, to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))};
    if (const auto w = activeWarehouse(warehouseId)) {
        sql += QStringLiteral(" AND s.warehouseId = ?");
        binds << *w;
    }
    // The two ids at the end give rows of equal date and names a fixed order.
    sql += QStringLiteral(" ORDER BY p.expiryDate, p.name COLLATE NOCASE, w.name COLLATE NOCASE, p.id, w.id");
    return ReportSql::records<ExpiryReportRow>(db, sql, binds, [](const QSqlQuery& q) {
        return ExpiryReportRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toDouble(),
                               q.value(6).toDouble(),  q.value(7).toDouble()};
    });
}

// Builds the text and values of one count in one of three shapes: a row per product; the same
// statement wrapped and summed by category name; or, for every category over all warehouses, a
// union over kept figures that skips the product list. The stock, sold and returned pieces are
// written first and pasted in later. Placeholders are matched by position, so whoever moves a
// piece in the text must move its values in the list too.
ReportStatement ReportsService::countStatement(QSqlDatabase& db, const QString& org, const QString& branch,
                                              const ReportPeriod& period, const std::optional<QStringList>& productIds,
                                              const std::optional<QString>& warehouseId, bool byCategory) {
    WarehouseSchema::ensureMultiWarehouseSchema(db, _context.databaseService().runtimeState());
    const auto w = activeWarehouse(warehouseId);
    // The listed products, when there is a list, inside every sub-select.
    QString only;
    QVariantList onlyBinds;
    // No list means every product. An empty list is not expected here:
    // inventoryProductCountBetween returns before the call.
    if (productIds) {
        // Filled in two steps: this arg takes the lowest marker, %1, and leaves %2 for the column
        // name that `listed` puts in. For two ids the sold part gets " AND it.productId IN (?,
        // ?)". As the ids appear again in each sub-select, onlyBinds is added again each time.
        only = QStringLiteral(" AND %2 IN (%1)").arg(ReportSql::placeholders(productIds->size()));
        for (const QString& id : *productIds) {
            onlyBinds << id;
        }
    }
    const auto listed = [&](const QString& column) { return only.isEmpty() ? QString() : only.arg(column); };
    // Three grouped sub-selects (stock, sold, returned) joined to the
    // product list: one statement for the whole report.
    QVariantList binds;
    QString stock;
    if (w) {
        stock = QStringLiteral("SELECT productId, SUM(qty) AS q FROM product_stock WHERE organizationId = ? AND "
                               "branchId = ? AND warehouseId = ?");
        binds << org << branch << *w;
        stock += listed(QStringLiteral("productId")) + QStringLiteral(" GROUP BY productId");
        binds += onlyBinds;
    } else {
        // All warehouses read the products' kept totals (below).
        stock = QStringLiteral("SELECT NULL AS productId, NULL AS q WHERE 0");
    }
    // For a few listed products the items are found by product first (the
    // planner would walk every invoice of the period).
    const QString soldFrom = productIds ? QStringLiteral("salesInvoiceItems it CROSS JOIN salesInvoices i ON i.id = "
                                                         "it.invoiceId")
                                        : QStringLiteral("salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId = "
                                                         "i.id");
    // SQLite keeps the written table order of a CROSS JOIN, which is how the listed products'
    // items come before their invoices; a plain JOIN leaves the order to the planner. Both forms
    // match the same rows, so the choice affects speed and not the figures.
    QString sold = QStringLiteral("SELECT it.productId AS productId, SUM(it.quantity) AS q FROM %1 WHERE "
                                  "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
                                  "i.invoiceDate <= ? AND ").arg(soldFrom) +
                   PeriodFiguresReader::reportableSale(QStringLiteral("i"));
    binds << org << branch << period.start() << period.end();
    if (w) {
        sold += QStringLiteral(" AND i.warehouseId = ?");
        binds << *w;
    }
    sold += listed(QStringLiteral("it.productId")) + QStringLiteral(" GROUP BY it.productId");
    binds += onlyBinds;
    // Marks where the values of the returned part begin. The category shape below swaps the sold
    // part and its values, and uses this mark to keep those of the returns.
    const qsizetype soldEnd = binds.size();
    QString returned = QStringLiteral(
        "SELECT ri.productId AS productId, SUM(ri.quantity) AS q FROM %1 WHERE r.organizationId = ? AND r.branchId = ? AND r.returnDate >= ? AND r.returnDate <= ? "
        "AND %2")
                           .arg(productIds ? QStringLiteral("salesReturnItems ri CROSS JOIN salesReturns r ON r.id = "
                                                            "ri.returnId")
                                           : QStringLiteral("salesReturns r JOIN salesReturnItems ri ON ri.returnId = "
                                                            "r.id"),
                                CountedDocuments::salesReturn(QStringLiteral("r")));
    binds << org << branch << period.start() << period.end();
    if (w) {
        // A return is counted for the warehouse of the invoice it goes back to. With a warehouse
        // chosen, a return without a matching original invoice therefore drops out; without one it
        // is counted.
        returned += QStringLiteral(" AND EXISTS (SELECT 1 FROM salesInvoices oi WHERE oi.id = r.originalInvoiceId AND "
                                   "oi.warehouseId = ?)");
        binds << *w;
    }
    returned += listed(QStringLiteral("ri.productId")) + QStringLiteral(" GROUP BY ri.productId");
    binds += onlyBinds;
    // A warehouse or a product list rules this shape out, as the kept figures it reads are
    // selected by organization, branch and category alone.
    if (byCategory && !w && !productIds) {
        // Every category over all warehouses: the stock and its cost from
        // the kept stock figures per category, the period's sold and
        // returned quantities of the products that are not frozen; no
        // pass over every product.
        const QString categoryOf = QStringLiteral(
            "JOIN products p ON p.id = %1.productId AND p.organizationId = ? AND p.branchId = ? AND p.isFrozen = 0 "
            "LEFT JOIN product_categories c ON c.id = p.categoryId AND c.organizationId = p.organizationId AND "
            "c.branchId = p.branchId");
        // The sold quantities as profit by product reads them (the kept
        // product sales of whole years and months and the lines of the
        // days around them, a product counted while any of its lines in
        // the period stands), summed by category before they come here:
        // not a pass over every line of the period, nor a grouping of every
        // product's sums in SQL.
        QVariantList soldBinds = binds.mid(0, soldEnd);
        // Starts as the join through the product, which fits any sold part that carries productId.
        // It is replaced below when the sold part carries categoryId instead.
        QString soldOf = categoryOf.arg(QStringLiteral("so"));
        // With an invalid day at either end, the sold part written above stays as it is, together
        // with its four values.
        if (period.from().isValid() && period.to().isValid()) {
            const std::vector<ProductPeriodSales::CategoryQuantity> byCategory =
                ProductPeriodSales::soldByCategory(db, org, branch, period);
            // Two values go in per category, so the largest list, 10000 categories, binds 20000
            // values here; 10001 take the other branch.
            if (byCategory.size() <= kCategoriesBoundAtMost) {
                QStringList rows;
                // The four values of the replaced sold part must go, or all later ones would
                // shift.
                soldBinds.clear();
                for (const ProductPeriodSales::CategoryQuantity& c : byCategory) {
                    rows << QStringLiteral("(?, ?)");
                    soldBinds << c.categoryId << c.quantity;
                }
                // SQLite names the columns of VALUES column1 and column2. Two categories give
                // (VALUES (?, ?), (?, ?)) with four values. VALUES can't be empty, so with no
                // category a select without rows takes its place, and nothing is bound.
                sold = rows.isEmpty() ? QStringLiteral("SELECT NULL AS categoryId, NULL AS q WHERE 0")
                                      : QStringLiteral("SELECT column1 AS categoryId, column2 AS q FROM (VALUES ") +
                                            rows.join(QStringLiteral(", ")) + QLatin1Char(')');
                // Only the category's name is wanted here: its products
                // were matched already.
                soldOf = QStringLiteral("LEFT JOIN product_categories c ON c.id = so.categoryId AND "
                                        "c.organizationId = ? AND c.branchId = ?");
            } else {
                // More categories than a statement takes values: each
                // product's kept sums grouped in SQL.
                const ProductProfitReader::ProductSums sums =
                    ProductProfitReader::productSums(db, org, branch, period, std::nullopt);
                // This form carries productId again, so soldOf keeps the join through the product,
                // which also drops frozen products.
                sold = sums.sql.isEmpty() ? QStringLiteral("SELECT NULL AS productId, NULL AS q WHERE 0")
                                          : QStringLiteral("SELECT pid AS productId, q FROM (") + sums.sql +
                                                QStringLiteral(") WHERE n > 0");
                // The values belong to the text in sums.sql and replace the earlier four together
                // with it.
                soldBinds = sums.binds;
            }
        }
        // The list follows the finished text, where the markers stand in the order %1, %3, %2, %4:
        // kept figures, their category names, sold, its join, returned, its join. Three sold
        // categories give 2 + 2 + 6 + 2 + 4 + 2 = 18 values.
        QVariantList all{org, branch, org, branch};
        all += soldBinds;
        // Either form of soldOf has two placeholders, for organization and branch, so this line
        // fits both.
        all << org << branch;
        all += binds.mid(soldEnd);
        all << org << branch;
        // Each arm of the union fills its own figures and puts 0 in the rest, and the outer sums
        // bring them together by name. Stock 10, sold 4 and returned 1 give a total of 10 + 4 - 1
        // = 13. Rows without a category name fall under '-', and categories of one name merge. A
        // category with none of the three sums above 0 is left out.
        return {
            QStringLiteral(
                "SELECT categoryName, SUM(stockQty) AS stockQty, SUM(qtySold) AS qtySold, SUM(qtyReturned) AS "
                "qtyReturned, SUM(stockQty) + SUM(qtySold) - SUM(qtyReturned) AS totalQty, SUM(totalCost) AS totalCost "
                "FROM (SELECT COALESCE(c.name, '-') AS categoryName, f.q AS stockQty, 0 AS qtySold, 0 AS qtyReturned, "
                "f.v AS totalCost FROM (SELECT categoryId, SUM(qty) AS q, SUM(value) AS v FROM branchStockFigures "
                "WHERE organizationId = ? AND branchId = ? GROUP BY categoryId) f LEFT JOIN product_categories c ON "
                "c.id = f.categoryId AND c.organizationId = ? AND c.branchId = ? UNION ALL SELECT COALESCE(c.name, "
                "'-'), 0, so.q, 0, 0 FROM (%1) so %3 UNION ALL SELECT COALESCE(c.name, '-'), 0, 0, re.q, 0 FROM (%2) re "
                "%4) GROUP BY categoryName HAVING SUM(stockQty) > 0 OR SUM(qtySold) > 0 OR SUM(qtyReturned) > 0 ORDER "
                "BY categoryName COLLATE NOCASE, categoryName")
                .arg(sold, returned, soldOf, categoryOf.arg(QStringLiteral("re"))),
            all};
    }
    // Without a warehouse a product's quantity is its kept total, the sum
    // of all its warehouse rows (its own total while it has none): no pass
    // over every stock row of the branch.
    const QString stockQty = w ? QStringLiteral("COALESCE(st.q, 0)") : QStringLiteral("COALESCE(p.stockQty, 0)");
    // Each sub-select has at most one row per product, so the joins can't multiply quantities, and
    // a product missing from one of them counts 0 there. Stock 7, sold 5, returned 2 and cost
    // price 3 give a total of 10 and a cost of 21: the cost covers the stock, not the total. The
    // stock expression is pasted three times, which works because it has no placeholder. One arg
    // call fills all markers, so the pasted pieces are not scanned for markers again.
    QString sql =
        QStringLiteral("SELECT p.id AS productId, p.name AS name, COALESCE(c.name, '-') AS categoryName, "
                       "%1 AS stockQty, COALESCE(so.q, 0) AS qtySold, COALESCE(re.q, 0) AS qtyReturned, "
                       "%1 + COALESCE(so.q, 0) - COALESCE(re.q, 0) AS totalQty, %1 * COALESCE(p.costPrice, 0) AS "
                       "totalCost FROM products p LEFT JOIN (%2) st ON st.productId = p.id LEFT JOIN (%3) so ON "
                       "so.productId = p.id LEFT JOIN (%4) re ON re.productId = p.id LEFT JOIN product_categories c ON "
                       "c.id = p.categoryId AND c.organizationId = p.organizationId AND c.branchId = p.branchId WHERE "
                       "%5p.organizationId = ? AND %5p.branchId = ? AND COALESCE(p.isFrozen, 0) = 0")
            .arg(stockQty, stock, sold, returned,
                 // A few listed products are found by id, not by walking the
                 // scope's name index for its order.
                 productIds ? QStringLiteral("+") : QString());
    // The outer filter stands after the three sub-selects, so its values come last. Two products
    // and a warehouse make 5 for stock, 7 for sold, 7 for returned and 4 here, 23 in all.
    binds << org << branch;
    if (productIds) {
        // The list is needed here as well: the sub-selects are left joined, so without it every
        // product of the branch would appear, with zeros.
        sql += QStringLiteral(" AND p.id IN (%1)").arg(ReportSql::placeholders(productIds->size()));
        for (const QString& id : *productIds) {
            binds << id;
        }
    }
    // Reached for categories when a warehouse is chosen. The wrapper adds no placeholder, so the
    // values stay as they are, and the order by product name is left off because the outer query
    // sorts by category.
    if (byCategory) {
        // Summed per category name: categories of the same name form one
        // row; only those with stock, sales or returns.
        return {
            QStringLiteral("SELECT categoryName, SUM(stockQty) AS stockQty, SUM(qtySold) AS qtySold, SUM(qtyReturned) "
                           "AS qtyReturned, SUM(stockQty) + SUM(qtySold) - SUM(qtyReturned) AS totalQty, "
                           "SUM(totalCost) AS totalCost FROM (") +
                sql +
                QStringLiteral(") GROUP BY categoryName HAVING SUM(stockQty) > 0 OR SUM(qtySold) > 0 OR "
                               "SUM(qtyReturned) > 0 ORDER BY categoryName COLLATE NOCASE, categoryName"),
            binds};
    }
    sql += QStringLiteral(" ORDER BY p.name COLLATE NOCASE, p.id");
    return {sql, binds};
}

QList<InventoryProductCountRow> ReportsService::inventoryProductCountBetween(const QDate& from, const QDate& to,
                                                                            const QStringList& productIds,
                                                                            const std::optional<QString>& warehouseId) {
    const QStringList ids = trimmedIds(productIds);
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    // The right is checked even for an empty list, and countStatement is not called without a
    // product.
    if (ids.isEmpty()) {
        return {};
    }
    const ReportStatement count = countStatement(db, org, branch, ReportPeriod(from, to), ids, warehouseId);
    return ReportSql::records<InventoryProductCountRow>(db, count.sql, count.binds, [](const QSqlQuery& q) {
        return InventoryProductCountRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                        countFiguresOf(q, 3)};
    });
}

QList<InventoryCategoryCountRow> ReportsService::inventoryCategoryCountBetween(
    const QDate& from, const QDate& to, const std::optional<QString>& warehouseId) {
    QString org, branch;
    QSqlDatabase db = requireReports(org, branch);
    // No product list and the category flag: without a warehouse this takes the shape over kept
    // figures, with one the wrapped product statement.
    const ReportStatement count =
        countStatement(db, org, branch, ReportPeriod(from, to), std::nullopt, warehouseId, true);
    return ReportSql::records<InventoryCategoryCountRow>(db, count.sql, count.binds, [](const QSqlQuery& q) {
        return InventoryCategoryCountRow{q.value(0).toString(), countFiguresOf(q, 1)};
    });
}

QList<DamagedStockRow> ReportsService::damagedStockBetween(const QDate& from, const QDate& to,
                                                           const std::optional<QString>& warehouseId) {
    QString org, branch;
    // Called for its checks alone: the connection and the two ids are not used here, as the
    // inventory service reads the rows. Without this call the report would skip the check of the
    // right made in this class.
    requireReports(org, branch);
    QList<DamagedStockRow> out;
    for (const DamagedStockHistoryRow& r :
         _inventory.damagedStockBetween(from, to, activeWarehouse(warehouseId))) {
        // Copied field by field in the order the inventory service returns the rows.
        out.append({r.movementDate, r.signedQuantity, r.productName, r.warehouseName, r.reason});
    }
    return out;
}

ClassicReportsReader::Request ReportsService::classicReportsRequest(const std::optional<QDate>& from,
                                                                    const std::optional<QDate>& to, int cashRows) {
    ClassicReportsReader::Request request;
    // Fills the request's scope after the check of the right. The optional days are passed on as
    // they came, so a missing one stays missing for the reader.
    QSqlDatabase db = requireReports(request.organizationId, request.branchId);
    request.databasePath = db.databaseName();
    request.from = from;
    request.to = to;
    request.cashRows = cashRows;
    return request;
}
