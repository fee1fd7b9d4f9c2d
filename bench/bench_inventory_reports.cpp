// The inventory reports on the seeded store (RUZIDOV_BENCH_DATA_DIR names a
// folder built with ruzidov-seed, copied first): each of the six kinds'
// loads for all warehouses, and the full inventory report over five
// warehouses (its first page with the figures, and a later page), each beside the bare statements that read the same rows in the
// same run on the same connection:
//   median_ms / p99_ms         the program's call
//   bare_median_ms / bare_p99  the bare statements
//   ratio                      program median / bare median
// The copy is brought to five active warehouses, each product with a stock
// row in each (some negative), and to RUZIDOV_BENCH_MOVEMENTS stock
// movements (500,000 by default) when it has fewer. The query plans of the
// statements the program ran go to standard error first.
#include "support/bench_call_report.h"
#include "support/bare_statement.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/uuid_text.h"
#include "inventory/inventory_service.h"
#include "reports/inventory_stock_pages.h"
#include "reports/reports_service.h"
#include "reports/warehouse_stock_pages.h"
#include "storage/schema/stock_figures_schema.h"
#include "reports/inventory_report_table.h"
#include "reports/report_period.h"
#include "reports/report_sql.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {
// Times the program's report calls against hand-written SQL that reads comparable rows, in
// alternation, so that both meet the same data and cache state. main opens the database and
// prepareCopy fills it up and sets the session, period and product ids that the benchmarks share
// through globals. The query plans are printed next, and only then do the benchmarks run. The bare
// statements are built inside each benchmark function because their placeholders depend on those
// ids.
SeededBenchDatabase* g_db = nullptr;
// Set by prepareCopy; scope() and the bind lists read it, so they give usable values only after
// that.
AppUserSession g_session;
// The period and chosen products handed to the program's reports. The bare statements take their
// dates and ids from here too, which keeps both sides on the same selection.
InventoryReportLive g_live;
const QDate kFrom(2000, 1, 1);
const QDate kTo(2099, 12, 31);

// Dereferences g_db, so it can be called only while main holds the database open.
AccountingService& app() { return g_db->service(); }
QSqlDatabase db() { return app().context().database(); }

// DoNotOptimize keeps the compiler from dropping a result that nothing else reads.
void runKind(InventoryReportKind kind) {
    benchmark::DoNotOptimize(InventoryReportTable::query(app().reports(), kind, g_live));
}

// Runs the program's call and the bare work once per iteration, one after the other, so a slow
// spell of the machine tends to touch both. Only the program's time goes to SetIterationTime,
// which the UseManualTime registrations rely on; the bare time reaches the output through
// report(). The time is given in seconds: 25,000,000 ns becomes 0.025.
void bench(benchmark::State& state, InventoryReportKind kind, const std::function<void()>& bareWork) {
    CallTimes program, bare;
    for (auto _ : state) {
        const qint64 ns = timed([kind] { runKind(kind); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed(bareWork));
    }
    report(state, program, bare);
}

// The order matters: organization first, then branch, as the statements' placeholders have them.
QVariantList scope() { return {g_session.organizationId, g_session.branchId}; }

// Appends the ids after the binds passed in. withIds(scope()) therefore suits SQL with the IN list
// last, and withIds({}) suits SQL that opens with it.
QVariantList withIds(QVariantList binds) {
    for (const QString& id : g_live.productIds) {
        binds << id;
    }
    return binds;
}

// Gives one mark for each id that withIds() binds, so three ids make "?, ?, ?". Both read the same
// list, which keeps marks and values equal in number.
QString idMarks() {
    QStringList marks;
    for (qsizetype i = 0; i < g_live.productIds.size(); ++i) {
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}

// The stock report as it opens: its first page and the kept figures.
void BM_Stock(benchmark::State& state) {
    // The expression is written for the table alias p, so each statement it is put into must call
    // products p. arg() replaces every %1, which makes the selected value and the sort key the
    // same expression.
    const QString value = StockFiguresSchema::reportValueSql(QStringLiteral("p"));
    // The closing 6 equals the number of selected columns, as in the other bare statements that
    // spell out their columns.
    BareStatement rows(db(), QStringLiteral("SELECT p.id, p.name, p.stockQty, p.costPrice, p.salePrice, %1 FROM products "
                                            "p WHERE p.organizationId = ? AND p.branchId = ? AND p.isFrozen = 0 ORDER BY "
                                            "%1 DESC, p.name COLLATE NOCASE, p.id LIMIT ?").arg(value), 6);
    BareStatement figures(db(), QStringLiteral("SELECT isService, isLow, products, qtyAbs, value FROM "
                                               "branchStockFigures WHERE organizationId = ? AND branchId = ?"), 5);
    QVariantList binds = scope();
    // Asks for one row beyond the page, which is enough to tell whether another page follows.
    binds << InventoryStockPages::kPageRows + 1;
    // The loop is written out here because the program's step is two calls, the page and its
    // figures, while bench() takes a single report kind.
    CallTimes program, bare;
    for (auto _ : state) {
        const qint64 ns = timed([] {
            runKind(InventoryReportKind::stock);
            benchmark::DoNotOptimize(app().reports().inventoryStockFigures({}));
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            rows.run(binds);
            figures.run(scope());
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_Stock)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_ByCategory(benchmark::State& state) {
    const ReportPeriod p(g_live.from, g_live.to);
    // Both ends of the period are inclusive, and the grouping leaves one row per product sold.
    BareStatement sold(db(), QStringLiteral("SELECT it.productId, SUM(it.quantity) FROM salesInvoices i JOIN "
                                            "salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId = ? AND "
                                            "i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? GROUP BY "
                                            "it.productId"), 2);
    BareStatement returned(db(), QStringLiteral("SELECT ri.productId, SUM(ri.quantity) FROM salesReturns r JOIN "
                                                "salesReturnItems ri ON ri.returnId = r.id WHERE r.organizationId = ? AND "
                                                "r.branchId = ? AND r.returnDate >= ? AND r.returnDate <= ? GROUP BY "
                                                "ri.productId"), 2);
    // The stock per category from the kept figures, and the products of
    // what was sold or returned.
    BareStatement products(db(), QStringLiteral("SELECT f.categoryId, c.name, SUM(f.qty), SUM(f.value) FROM "
                                                "branchStockFigures f LEFT JOIN product_categories c ON c.id = "
                                                "f.categoryId WHERE f.organizationId = ? AND f.branchId = ? GROUP BY "
                                                "f.categoryId"), 4);
    // Sales and returns have their four placeholders in the same order, so one list serves both.
    // The kept stock figures carry no date and take only scope().
    const QVariantList period{g_session.organizationId, g_session.branchId, p.start(), p.end()};
    bench(state, InventoryReportKind::byCategory, [&] {
        sold.run(period);
        returned.run(period);
        products.run(scope());
    });
}
BENCHMARK(BM_ByCategory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SingleProduct(benchmark::State& state) {
    const ReportPeriod p(g_live.from, g_live.to);
    // Here the scope comes before the IN list, unlike in the two statements after it, so this one
    // needs its own bind order.
    BareStatement stock(db(), QStringLiteral("SELECT productId, SUM(qty) FROM product_stock WHERE organizationId = ? AND "
                                             "branchId = ? AND productId IN (%1) GROUP BY productId").arg(idMarks()), 2);
    BareStatement sold(db(), QStringLiteral("SELECT it.productId, SUM(it.quantity) FROM salesInvoiceItems it JOIN "
                                            "salesInvoices i ON i.id = it.invoiceId WHERE it.productId IN (%1) AND "
                                            "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
                                            "i.invoiceDate <= ? GROUP BY it.productId").arg(idMarks()), 2);
    BareStatement returned(db(), QStringLiteral("SELECT ri.productId, SUM(ri.quantity) FROM salesReturnItems ri JOIN "
                                                "salesReturns r ON r.id = ri.returnId WHERE ri.productId IN (%1) AND "
                                                "r.organizationId = ? AND r.branchId = ? AND r.returnDate >= ? AND "
                                                "r.returnDate <= ? GROUP BY ri.productId").arg(idMarks()), 2);
    BareStatement products(db(), QStringLiteral("SELECT id, name, categoryId, costPrice FROM products WHERE id IN (%1)")
                                     .arg(idMarks()), 4);
    // The ids go first because the IN list opens the WHERE clause of both the sold and returned
    // statements. With ten ids this makes 14 values: ten ids, organization, branch, start and end.
    QVariantList period = withIds({});
    period << g_session.organizationId << g_session.branchId << p.start() << p.end();
    bench(state, InventoryReportKind::singleProduct, [&] {
        stock.run(withIds(scope()));
        sold.run(period);
        returned.run(period);
        products.run(withIds({}));
    });
}
BENCHMARK(BM_SingleProduct)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Expiry(benchmark::State& state) {
    // The join gives a row for each warehouse that holds the product, so one product can appear
    // several times. Warehouses with zero or negative stock drop out through s.qty > 0.
    BareStatement rows(db(), QStringLiteral("SELECT p.id, p.name, w.id, w.name, p.expiryDate, s.qty, p.salePrice, "
                                            "p.costPrice FROM products p JOIN product_stock s ON s.productId = p.id AND "
                                            "s.qty > 0 JOIN warehouses w ON w.id = s.warehouseId WHERE p.organizationId = "
                                            "? AND p.branchId = ? AND p.isFrozen = 0 AND p.expiryDate >= ? AND "
                                            "p.expiryDate < ? ORDER BY p.expiryDate"), 8);
    // The upper bound is the day after the last one, compared with "<". For a period ending
    // 2025-12-31 it is 2026-01-01, so a stored text such as 2025-12-31T10:00, which sorts after
    // the plain date 2025-12-31, still counts.
    const QVariantList binds{g_session.organizationId, g_session.branchId, g_live.from.toString(Qt::ISODate),
                             g_live.to.addDays(1).toString(Qt::ISODate)};
    bench(state, InventoryReportKind::expiry, [&] { rows.run(binds); });
}
BENCHMARK(BM_Expiry)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Damaged(benchmark::State& state) {
    const ReportPeriod p(g_live.from, g_live.to);
    // The left joins keep a movement whose product or warehouse row no longer exists; its name is
    // then null.
    BareStatement rows(db(), QStringLiteral("SELECT m.movementDate, m.quantity, p.name, w.name FROM stockMovements m LEFT "
                                            "JOIN products p ON p.id = m.productId LEFT JOIN warehouses w ON w.id = "
                                            "m.warehouseId WHERE m.organizationId = ? AND m.branchId = ? AND "
                                            "m.referenceType = 'damage' AND m.movementDate >= ? AND m.movementDate <= ? "
                                            "ORDER BY m.movementDate DESC"), 4);
    const QVariantList binds{g_session.organizationId, g_session.branchId, p.start(), p.end()};
    bench(state, InventoryReportKind::damaged, [&] { rows.run(binds); });
}
BENCHMARK(BM_Damaged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ProductMovement(benchmark::State& state) {
    const ReportPeriod p(g_live.from, g_live.to);
    BareStatement rows(db(), QStringLiteral("SELECT m.movementDate, m.movementType, m.quantity, m.referenceType, "
                                            "m.referenceId, p.name, w.name FROM stockMovements m LEFT JOIN products p ON "
                                            "p.id = m.productId LEFT JOIN warehouses w ON w.id = m.warehouseId WHERE "
                                            "m.productId IN (%1) AND m.organizationId = ? AND m.branchId = ? AND "
                                            "m.movementDate >= ? AND m.movementDate <= ? ORDER BY m.movementDate DESC")
                                 .arg(idMarks()), 7);
    // The ids lead, as the IN list is the first condition; scope and period follow. These are the
    // products with the most movements, so the statement sorts a large share of rows per product.
    QVariantList binds = withIds({});
    binds << g_session.organizationId << g_session.branchId << p.start() << p.end();
    bench(state, InventoryReportKind::productMovement, [&] { rows.run(binds); });
}
BENCHMARK(BM_ProductMovement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The warehouse rows of a page's products, and the active warehouses, as the
// bare reads of the full inventory report.
QString stockRowsSql(qsizetype products) {
    // The number passed in must equal the number of ids bound when the statement runs, since each
    // id needs its own placeholder.
    return QStringLiteral("SELECT productId, warehouseId, qty FROM product_stock WHERE productId IN (%1) ORDER BY rowid")
        .arg(ReportSql::placeholders(products));
}
// Takes the two values of scope() as its binds.
const QString kActiveWarehouses =
    QStringLiteral("SELECT * FROM warehouses WHERE organizationId = ? AND branchId = ? AND isActive = 1");

// The full inventory report as it opens: its first page and the figures of
// every row.
void fullReport() {
    // One query object serves both calls, so the page and the figures describe the same selection.
    // The empty cursor asks for the first page.
    const WarehouseStockQuery query;
    benchmark::DoNotOptimize(WarehouseStockPages::page(app().context(), query, std::nullopt));
    benchmark::DoNotOptimize(WarehouseStockPages::figures(app().context(), query));
}

void BM_FullInventoryReport(benchmark::State& state) {
    CallTimes program, bare;
    const QString value = StockFiguresSchema::reportValueSql(QStringLiteral("p"));
    BareStatement page(db(), QStringLiteral("SELECT p.id, p.name, c.name, p.unitName, p.barcode, p.salePrice, "
                                            "p.costPrice, p.stockQty, p.description, p.isService, p.isHidden, %1 FROM "
                                            "products p LEFT JOIN product_categories c ON c.id = p.categoryId WHERE "
                                            "p.organizationId = ? AND p.branchId = ? AND p.isFrozen = 0 ORDER BY %1 "
                                            "DESC, p.name COLLATE NOCASE, p.id LIMIT ?").arg(value), 12);
    // The first page's products, for the bare read of their stock rows.
    QVariantList ids;
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT p.id FROM products p WHERE p.organizationId = ? AND p.branchId = ? AND "
                                 "p.isFrozen = 0 ORDER BY %1 DESC, p.name COLLATE NOCASE, p.id LIMIT ?").arg(value));
        q.addBindValue(g_session.organizationId);
        q.addBindValue(g_session.branchId);
        // No extra row here, unlike the page statement: stock is read just for the products on the
        // page. The sort order is the same in both, so these ids are the page's leading rows.
        q.addBindValue(WarehouseStockPages::kPageRows);
        q.exec();
        while (q.next()) {
            ids << q.value(0);
        }
    }
    // Sized by the ids found rather than by kPageRows, because a small store may not fill a page.
    BareStatement stock(db(), stockRowsSql(ids.size()), 3);
    BareStatement figures(db(), QStringLiteral("SELECT isService, isHidden, isLow, products, qty, value FROM "
                                               "branchStockFigures WHERE organizationId = ? AND branchId = ?"), 6);
    BareStatement warehouses(db(), kActiveWarehouses, 3);
    QVariantList pageBinds = scope();
    pageBinds << WarehouseStockPages::kPageRows + 1;
    for (auto _ : state) {
        const qint64 ns = timed(fullReport);
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        // Four reads stand against fullReport(): the warehouses, the page with its extra row, the
        // page's stock rows and the kept figures.
        bare.add(timed([&] {
            warehouses.run(scope());
            page.run(pageBinds);
            stock.run(ids);
            figures.run(scope());
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_FullInventoryReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A page deep in the report (after the 50th), as scrolling reads it. Its
// floor is the least work that gives what the page shows: the active
// warehouses, the page's products from the cursor on (with their category,
// unit, barcode, prices and description) and those products' warehouse rows
// (the distribution column).
void BM_FullInventoryReportLaterPage(benchmark::State& state) {
    const WarehouseStockQuery query;
    std::optional<WarehouseStockCursor> after;
    // Each page returns the cursor for the one after it, so 50 steps leave the cursor at the start
    // of the 51st page. This needs a store with more than 50 pages, since an empty cursor means
    // the first page.
    for (int i = 0; i < 50; ++i) {
        after = WarehouseStockPages::page(app().context(), query, after).next;
    }
    const QString value = StockFiguresSchema::reportValueSql(QStringLiteral("p"));
    // Resumes after the cursor in the sort order: value descending, then name, then id. With a
    // cursor of 100, "Milk", "b", a value of 120 fails "<= ?", and 100 with "Bread" or with "Milk"
    // and id "b" is cut by the NOT. 100 with "Milk" and "c" stays, as does 90 with any name.
    BareStatement page(db(), QStringLiteral("SELECT p.id, p.name, c.name, p.unitName, p.barcode, p.salePrice, "
                                            "p.costPrice, p.stockQty, p.description, p.isService, p.isHidden, %1 FROM "
                                            "products p LEFT JOIN product_categories c ON c.id = p.categoryId WHERE "
                                            "p.organizationId = ? AND p.branchId = ? AND p.isFrozen = 0 AND %1 <= ? AND "
                                            "NOT (%1 = ? AND (p.name COLLATE NOCASE < ? OR (p.name COLLATE NOCASE = ? "
                                            "AND p.id <= ?))) ORDER BY %1 DESC, p.name COLLATE NOCASE, p.id LIMIT ?")
                                 .arg(value), 12);
    QVariantList binds = scope();
    const WarehouseStockCursor at = after.value_or(WarehouseStockCursor{0.0, {}, {}});
    // Key and name are each bound twice, because the condition tests them twice. With scope() in
    // front and the limit at the end this fills eight placeholders.
    binds << at.key << at.key << at.name << at.name << at.id << WarehouseStockPages::kPageRows + 1;
    // The page's products, for the bare read of their stock rows.
    QVariantList ids;
    // The ids come from the program's own page, so the bare stock read covers exactly the products
    // that page returned.
    for (const WarehouseStockReportRow& row : WarehouseStockPages::page(app().context(), query, after).report.rows) {
        ids << row.productId;
    }
    BareStatement stock(db(), stockRowsSql(ids.size()), 3);
    BareStatement warehouses(db(), kActiveWarehouses, 3);
    CallTimes program, bare;
    for (auto _ : state) {
        // The cursor does not move between iterations, so each one reads the same page. The
        // figures are not part of this step on either side.
        const qint64 ns = timed([&] { benchmark::DoNotOptimize(WarehouseStockPages::page(app().context(), query, after)); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            warehouses.run(scope());
            page.run(binds);
            stock.run(ids);
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_FullInventoryReportLaterPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Five active warehouses with a stock row of every product in each, and
// enough stock movements.
void prepareCopy() {
    QSqlDatabase d = db();
    // Comes first because the inserts below and later scope() bind its organization and branch.
    g_session = app().context().requireSession();
    InventoryService& inventory = app().inventory();
    int have = int(inventory.listWarehouses(true).size());
    // Creates just the missing ones: with two present, i runs from 2 to 4 and adds B2, B3 and B4.
    // With five or more nothing is added.
    for (int i = have; i < 5; ++i) {
        inventory.createWarehouse(QStringLiteral("B%1").arg(i), QStringLiteral("Branch store %1").arg(i));
    }
    // Listed again so that the warehouses just created get stock rows too.
    const auto warehouses = inventory.listWarehouses(true);
    const QString defaultId = inventory.getDefaultWarehouseId();
    QSqlQuery q(d);
    // One transaction around all the bulk writes spares a commit per statement. If a statement
    // fails, the exception leaves before commit(), so the changes are not committed.
    d.transaction();
    for (const WarehouseRow& w : warehouses) {
        // The default warehouse keeps the stock rows it already has.
        if (w.id == defaultId) {
            continue;
        }
        // Every product, a quantity from -3 to 36 (a tenth of them negative).
        q.prepare(QStringLiteral("INSERT OR IGNORE INTO product_stock (id, organizationId, branchId, productId, "
                                 "warehouseId, qty) SELECT lower(hex(randomblob(16))), organizationId, branchId, id, ?, "
                                 "(abs(random()) % 40) - 3 FROM products WHERE organizationId = ? AND branchId = ? AND NOT "
                                 "EXISTS (SELECT 1 FROM product_stock s WHERE s.productId = products.id AND "
                                 "s.warehouseId = ?)"));
        // The warehouse id is bound twice: first as the value to insert, last in the NOT EXISTS
        // test. That test passes over products already stocked there, so preparing a copy again
        // leaves earlier quantities alone.
        q.addBindValue(w.id);
        q.addBindValue(g_session.organizationId);
        q.addBindValue(g_session.branchId);
        q.addBindValue(w.id);
        if (!q.exec()) {
            throw std::runtime_error("stock rows: " + q.lastError().text().toStdString());
        }
    }
    // A product's total is the sum of its warehouse rows, as the stock
    // writers keep it.
    q.prepare(QStringLiteral("UPDATE products SET stockQty = (SELECT SUM(qty) FROM product_stock s WHERE s.productId = "
                             "products.id) WHERE organizationId = ? AND branchId = ? AND EXISTS (SELECT 1 FROM "
                             "product_stock s WHERE s.productId = products.id) AND stockQty IS NOT (SELECT SUM(qty) FROM "
                             "product_stock s WHERE s.productId = products.id)"));
    // Has to follow the inserts, as it sums their rows: 12, -3 and 5 give 14. EXISTS spares
    // products without stock rows, whose sum would be null. IS NOT also compares nulls properly
    // and limits the writes to totals that differ.
    q.addBindValue(g_session.organizationId);
    q.addBindValue(g_session.branchId);
    if (!q.exec()) {
        throw std::runtime_error("stock totals: " + q.lastError().text().toStdString());
    }
    // The variable reads as 0 when it is unset or not a number, so those cases and negative values
    // fall back to the default.
    const qint64 wanted = qEnvironmentVariableIntValue("RUZIDOV_BENCH_MOVEMENTS") > 0
                              ? qEnvironmentVariableIntValue("RUZIDOV_BENCH_MOVEMENTS")
                              : 500000;
    const qint64 movements = Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM stockMovements"));
    if (movements < wanted) {
        // Copies of the existing movements, spread over other products and
        // days, until there are enough.
        q.prepare(QStringLiteral(
            "INSERT INTO stockMovements (id, organizationId, branchId, productId, warehouseId, movementType, quantity, "
            "movementDate, referenceType, referenceId) SELECT lower(hex(randomblob(16))), p.organizationId, p.branchId, "
            "p.id, ?, CASE WHEN abs(random()) % 3 = 0 THEN 'in' ELSE 'out' END, 1 + abs(random()) % 9, "
            "strftime('%Y-%m-%dT%H:%M:%S.000', '2024-01-01', '+' || (abs(random()) % 700) || ' days', '+' || "
            "(abs(random()) % 86000) || ' seconds'), CASE WHEN abs(random()) % 50 = 0 THEN 'damage' ELSE 'sale' END, "
            "lower(hex(randomblob(8))) FROM products p, (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
            "SELECT 4 UNION ALL SELECT 5) k WHERE p.organizationId = ? AND p.branchId = ? LIMIT ?"));
        // Each product is paired with five numbers, so at most five rows per product are added
        // before LIMIT cuts them: 20,000 existing of 500,000 wanted sets a limit of 480,000, which
        // takes at least 96,000 products to reach. Days run from 0 to 699 after 2024-01-01, ending
        // 2025-11-30, inside the reported period. About one row in 50 is damage, which gives
        // BM_Damaged its data.
        q.addBindValue(defaultId);
        q.addBindValue(g_session.organizationId);
        q.addBindValue(g_session.branchId);
        q.addBindValue(wanted - movements);
        if (!q.exec()) {
            throw std::runtime_error("movements: " + q.lastError().text().toStdString());
        }
    }
    d.commit();
    // Gathers the planner's statistics, so it runs after the bulk writes; earlier it would
    // describe the tables as they were before them. The program's statements and the bare ones are
    // both planned with the result.
    Sql::run(d, QStringLiteral("ANALYZE"));
    // The ten products with the most movements.
    QSqlQuery busiest(d);
    busiest.exec(QStringLiteral("SELECT productId FROM stockMovements GROUP BY productId ORDER BY COUNT(*) DESC LIMIT 10"));
    while (busiest.next()) {
        // idMarks() and withIds() depend on this list, so it must be filled before any plan is
        // printed or benchmark run.
        g_live.productIds << busiest.value(0).toString();
    }
    // Covers the dates of the movements generated above. The count of expiring products printed
    // below uses the same two years, with 2026-01-01 as its exclusive end.
    g_live.from = QDate(2024, 1, 1);
    g_live.to = QDate(2025, 12, 31);
    g_live.name = QStringLiteral("all");
    std::fprintf(stderr, "products %lld, warehouses %lld, stock rows %lld, movements %lld, expiring %lld\n",
                 Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM products")),
                 Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE isActive = 1")),
                 Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM product_stock")),
                 Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM stockMovements")),
                 Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM products WHERE expiryDate >= '2024-01-01' AND "
                                              "expiryDate < '2026-01-01'")));
}

void printPlans(const char* title, const std::function<void()>& call) { StatementProfile::printPlans(db(), title, call); }
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    try {
        // Lives inside the try block, so it is destroyed before main returns, also when an
        // exception is thrown.
        SeededBenchDatabase database;
        g_db = &database;
        std::fprintf(stderr, "database: %s\n", qPrintable(database.source()));
        // Must come before the plans and benchmarks, which need its session, period, product ids
        // and table statistics.
        prepareCopy();
        // The plan runs come before the timing, so their cost stays out of the figures.
        printPlans("stock", [] { runKind(InventoryReportKind::stock); });
        printPlans("by category", [] { runKind(InventoryReportKind::byCategory); });
        printPlans("chosen products", [] { runKind(InventoryReportKind::singleProduct); });
        printPlans("expiry", [] { runKind(InventoryReportKind::expiry); });
        printPlans("damaged", [] { runKind(InventoryReportKind::damaged); });
        printPlans("product movement", [] { runKind(InventoryReportKind::productMovement); });
        printPlans("full inventory report", fullReport);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Cleared while the database still exists, so the pointer does not outlast it on this
        // path.
        g_db = nullptr;
    } catch (const std::exception& e) {
        // Failures thrown while preparing the copy, such as a rejected insert, end up here and
        // give exit code 1.
        std::fprintf(stderr, "bench_inventory_reports: %s\n", e.what());
        return 1;
    }
    return 0;
}
