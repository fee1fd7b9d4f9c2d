// The full inventory report read page by page on a real database file: the
// pages of every warehouse choice, kind filter, search and sort column put
// together are the report the whole catalogue gives, and their figures its
// figures; a save between two pages neither repeats nor skips a row; the
// kept stock figures stay equal to a fresh grouped read over random writes
// and are summed again by a restore's rebuild; and the first page with its
// figures does the same SQLite work for 300 products as for 6,000.
#include "reports/warehouse_stock_pages.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "storage/schema/stock_figures_schema.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/report_test_shop.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {
// Rows inserted by hand carry these two ids, so they land in the organization and branch that the
// shop's reports read; any other id would leave them out of every page and figure.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// The first kept figure that differs from a fresh grouped read, or empty.
QString firstDifference(QSqlDatabase& db) {
    // The fresh groups are added to the kept ones with their signs turned, so equal figures cancel
    // to zero and only a difference passes HAVING. A group of 3 products without a kept row stays
    // at n = 3, and a kept row whose products are gone stays at minus its count. Counts must match
    // exactly; the sums may be 1e-6 apart, as they are added up as floating point in a different
    // order.
    const auto rows = Sql::rows(
        db, "SELECT o, b, k, s, h, l, SUM(n) AS n, SUM(q) AS q, SUM(a) AS a, SUM(v) AS v FROM (SELECT organizationId AS "
            "o, branchId AS b, COALESCE(categoryId, '') AS k, isService = 1 AS s, isHidden = 1 AS h, stockQty <= 0 AS l, "
            "COUNT(*) AS n, SUM(stockQty) AS q, SUM(ABS(stockQty)) AS a, SUM(stockQty * costPrice) AS v FROM products "
            "WHERE isFrozen = 0 GROUP BY 1, 2, 3, 4, 5, 6 UNION ALL SELECT organizationId, branchId, categoryId, "
            "isService, isHidden, isLow, -products, -qty, -qtyAbs, -value FROM branchStockFigures) GROUP BY o, b, k, s, "
            "h, l HAVING SUM(n) <> 0 OR ABS(SUM(q)) > 1e-6 OR ABS(SUM(a)) > 1e-6 OR ABS(SUM(v)) > 1e-6");
    if (rows.empty()) {
        return {};
    }
    const QVariantMap& r = rows.front();
    // The numbers are fresh minus kept, so a positive count means the kept row is too low. The
    // category is the tenth argument and fills %10, although it stands third in the text.
    return QStringLiteral("%1|%2 category '%10' service %3 hidden %4 low %5: count %6 qty %7 abs %8 value %9 apart")
        .arg(r.value("o").toString(), r.value("b").toString(), r.value("s").toString(), r.value("h").toString(),
             r.value("l").toString(), r.value("n").toString(), r.value("q").toString(), r.value("a").toString(),
             r.value("v").toString(), r.value("k").toString());
}

// A shop of 13 products over three warehouses: negative and zero rows, a
// product without rows, services, hidden and frozen products, equal values
// and categories. Each product's total is the sum of its rows, as the
// stock writers keep it.
struct Fixture {
    ReportTestShop shop;
    QString main, annex, third;
    Fixture() {
        main = shop.defaultWarehouse();
        annex = shop.scope().addWarehouse(QStringLiteral("Annex"));
        third = shop.scope().addWarehouse(QStringLiteral("Third"));
        const QString drinks = shop.category(QStringLiteral("Drinks"));
        const QString food = shop.category(QStringLiteral("Food"));
        // Trailing fields have defaults, so a plain product needs only its name, cost, rows and
        // category. Fields are filled by position, so a new one belongs at the end.
        struct P {
            const char* name;
            double cost;
            QList<QPair<QString, double>> rows;
            QVariant category;
            bool service = false, hidden = false, frozen = false;
            const char* barcode = nullptr;
            // Read only when there are no warehouse rows; with rows the total is their sum.
            double own = 0;
        };
        const QList<P> products{
            {"Tea", 2, {{main, 5}, {annex, -2}}, drinks, false, false, false, "6281000001"},
            {"Coffee", 4, {{main, 10}}, drinks},
            {"Cocoa", 4, {{annex, 10}}, drinks},                      // the same value as Coffee
            {"Rice", 1, {{main, 20}, {third, 5}}, food},
            {"Bread", 3, {{main, -4}}, food},                         // out of stock
            {"Flour", 2, {{annex, 0}}, food},                         // a zero row only
            {"Salt", 1, {}, QVariant(), false, false, false, nullptr, 7}, // no row: its own total
            {"Delivery", 5, {{main, 3}}, QVariant(), true},          // a service
            {"Repair", 9, {}, QVariant(), true},
            {"Secret", 2, {{third, 6}}, drinks, false, true},        // hidden
            {"Gone", 2, {{main, 50}}, food, false, false, true},     // frozen: never listed
            {"sugar", 1, {{main, 2.5}}, food},                       // lower case sorts among the others
            {"Oil", 6, {{main, 1}, {annex, 1}, {third, 1}}, QVariant("no-such-category")},
        };
        QSqlDatabase db = shop.db();
        for (const P& p : products) {
            // Created with a total of 0; the real total is written below, once the rows are in.
            const QString id = shop.product(QString::fromLatin1(p.name), p.cost, 0, p.frozen, p.category);
            for (const auto& [warehouse, qty] : p.rows) {
                shop.stock(id, warehouse, qty);
            }
            // Tea gets 5 - 2 = 3, Flour gets 0 from its zero row, and Salt keeps its own 7 because
            // it has no row to sum.
            double sum = p.rows.isEmpty() ? p.own : 0;
            for (const auto& row : p.rows) {
                sum += row.second;
            }
            Sql::exec(db, "UPDATE products SET stockQty = ?, isService = ?, isHidden = ?, barcode = ? WHERE id = ?",
                      {sum, p.service ? 1 : 0, p.hidden ? 1 : 0,
                       p.barcode ? QVariant(QString::fromLatin1(p.barcode)) : QVariant(), id});
        }
    }
    DomainContext& context() { return shop.service().context(); }
};

// The numbers in shown are positions in r.rows, already filtered and in display order, so the
// names come out as a reader would see them.
QStringList names(const WarehouseStockReport& r, const std::vector<int>& shown) {
    QStringList out;
    for (int i : shown) {
        out << r.rows[size_t(i)].name;
    }
    return out;
}

// Walks the report as a reader would: the first call has no cursor, each later one passes the
// cursor of the page before, and a page without a next cursor ends the walk. An empty result still
// counts as one page.
QStringList pagedNames(DomainContext& context, const WarehouseStockQuery& query, int limit, int* pages = nullptr) {
    QStringList out;
    std::optional<WarehouseStockCursor> after;
    int n = 0;
    do {
        const WarehouseStockPage page = WarehouseStockPages::page(context, query, after, limit);
        for (const WarehouseStockReportRow& row : page.report.rows) {
            out << row.name;
        }
        after = page.next;
        // A cursor that never runs out would hang the run. The walk stops at page 101 instead,
        // which the caller's limit on the number of pages then reports.
        if (++n > 100) {
            break;
        }
    } while (after);
    if (pages) {
        *pages = n;
    }
    return out;
}

// Writes all rows in one transaction, since a commit for each of 6,000 rows would be slow. A
// failed insert returns from this helper only, before the commit; the caller goes on, and its
// check of the product count stops the test.
void addProducts(QSqlDatabase db, int count) {
    SqlTransaction tx(db);
    QSqlQuery q(db);
    q.prepare("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, stockQty, createdAt) "
              "VALUES (?, ?, ?, ?, 2, ?, ?, '2026-01-01T09:00:00.000')");
    // With a fixed seed the first 300 products have the same costs and quantities in the small
    // catalogue as in the large one.
    QRandomGenerator rng(7);
    for (int i = 0; i < count; ++i) {
        q.bindValue(0, UuidText::v4());
        q.bindValue(1, kOrg);
        q.bindValue(2, kBranch);
        q.bindValue(3, QStringLiteral("Product %1").arg(i));
        // Costs run from 1 to 20 and quantities from -5 to 34, so some products are out of stock.
        // No warehouse rows are written, so each product counts with its own total.
        q.bindValue(4, 1 + rng.bounded(20));
        q.bindValue(5, int(rng.bounded(40)) - 5);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    tx.commit();
}
} // namespace

// The whole report, loaded and sorted in memory, is the yardstick for the paged reads, and a fresh
// grouped query is the yardstick for the kept figures. Each test builds its own shop or scope; the
// language is the one setting they share.
class TestWarehouseStockPages : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row too. Searches such as "no stock" match translated text, so they
    // find their rows only in English.
    void init() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }

    void pagesAreTheWholeReport_data() {
        QTest::addColumn<QString>("warehouse"); // "all", "main" or "annex"
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("search");
        // The numbers are the report's columns: 0 name, 1 category, 2 quantity, 3 distribution, 4
        // cost, 5 sale, 6 value, 7 barcode.
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        const int all = int(WarehouseStockFilter::all);
        QTest::newRow("value, largest first") << "all" << all << "" << 6 << false;
        QTest::newRow("value, smallest first") << "all" << all << "" << 6 << true;
        QTest::newRow("name") << "all" << all << "" << 0 << true;
        QTest::newRow("name, descending") << "all" << all << "" << 0 << false;
        QTest::newRow("category") << "all" << all << "" << 1 << true;
        QTest::newRow("quantity") << "all" << all << "" << 2 << false;
        QTest::newRow("cost") << "all" << all << "" << 4 << true;
        QTest::newRow("sale") << "all" << all << "" << 5 << false;
        QTest::newRow("barcode") << "all" << all << "" << 7 << true;
        QTest::newRow("distribution sorts by name") << "all" << all << "" << 3 << true;
        QTest::newRow("stock items") << "all" << int(WarehouseStockFilter::stock) << "" << 6 << false;
        QTest::newRow("services") << "all" << int(WarehouseStockFilter::service) << "" << 6 << false;
        QTest::newRow("out of stock") << "all" << int(WarehouseStockFilter::low) << "" << 6 << false;
        QTest::newRow("hidden") << "all" << int(WarehouseStockFilter::hidden) << "" << 6 << false;
        // Finds Coffee and Cocoa in any case. Both are worth 4 * 10 = 40, so with one row to a
        // page the cursor stands between equal values and the name alone must tell them apart.
        QTest::newRow("search a name") << "all" << all << "CO" << 6 << false;
        QTest::newRow("search a barcode") << "all" << all << "628100" << 6 << false;
        // The distribution is text put together from the warehouse rows, and the paged search must
        // match it just as the whole report does; here it finds Tea.
        QTest::newRow("search the distribution") << "all" << all << "annex: -2" << 6 << false;
        QTest::newRow("search the no-stock text") << "all" << all << "no stock" << 0 << true;
        // A missing barcode is shown as "-", so a product matches through the placeholder although
        // its column is null.
        QTest::newRow("search a placeholder") << "all" << all << "-" << 6 << false;
        QTest::newRow("one warehouse") << "main" << all << "" << 6 << false;
        // Annex keeps Cocoa with 10, Oil with 1 and the two services with 0; Tea at -2 and Flour
        // at 0 have no positive stock there and drop out.
        QTest::newRow("one warehouse by quantity") << "annex" << all << "" << 2 << true;
        QTest::newRow("one warehouse, out of stock") << "main" << int(WarehouseStockFilter::low) << "" << 6 << false;
        QTest::newRow("one warehouse, searched by its distribution") << "annex" << all << "w annex: 10" << 0 << true;
    }
    // Runs the same query both ways. The expected order comes from the whole report, then the
    // pages, their rows, the figures and the total are each held against it.
    void pagesAreTheWholeReport() {
        QFETCH(QString, warehouse);
        QFETCH(int, filter);
        QFETCH(QString, search);
        QFETCH(int, column);
        QFETCH(bool, ascending);
        Fixture f;
        WarehouseStockQuery query;
        query.warehouseId = warehouse == QLatin1String("main")    ? f.main
                            : warehouse == QLatin1String("annex") ? f.annex
                                                                  : WarehouseStockReport::allWarehousesId();
        query.filter = WarehouseStockFilter(filter);
        query.search = search;
        query.sortColumn = column;
        query.ascending = ascending;
        const WarehouseStockReport whole = WarehouseStockReport::load(f.context(), query.warehouseId);
        const std::vector<int> shown = whole.sortedFiltered(query.filter, search, column, ascending);
        const QStringList expected = names(whole, shown);
        // One warehouse lists only positive stock and services, so its out-of-stock filter may
        // rightly find nothing. Any other case must find rows, or two empty lists would agree and
        // prove nothing.
        QVERIFY(!expected.isEmpty() || filter == int(WarehouseStockFilter::low));
        // One row to a page puts a cursor after every product, equal values included; 50 is more
        // than the 12 products listed, so everything fits on one page.
        for (int limit : {1, 3, 50}) {
            int pages = 0;
            QCOMPARE(pagedNames(f.context(), query, limit, &pages), expected);
            // Allows at most one page beyond the full ones: 12 rows by 3 may take 12 / 3 + 1 = 5
            // pages, and by 50 exactly one.
            QVERIFY(pages <= int(expected.size()) / limit + 1);
        }
        // The rows of a page are the whole report's rows.
        const WarehouseStockPage first = WarehouseStockPages::page(f.context(), query, std::nullopt, 50);
        for (const WarehouseStockReportRow& row : first.report.rows) {
            // Matched by id, because the page is filtered and sorted while whole.rows is in its
            // own order.
            const auto same = std::find_if(whole.rows.begin(), whole.rows.end(),
                                           [&](const WarehouseStockReportRow& r) { return r.productId == row.productId; });
            QVERIFY(same != whole.rows.end());
            QCOMPARE(row.stockQty, same->stockQty);
            QCOMPARE(row.stockValue, same->stockValue);
            QCOMPARE(row.warehouseSummary, same->warehouseSummary);
        }
        QCOMPARE(first.report.warehouseLabel, whole.warehouseLabel);
        // All three warehouses come with the page, even when the query asks for one of them.
        QCOMPARE(first.report.warehouses.size(), size_t(3));
        const WarehouseStockStats want = whole.stats(shown);
        // The figures cover everything the query matches, not one page, so they are compared with
        // the statistics of the full shown list. Comparing doubles with QCOMPARE leaves room for
        // rounding between the two ways of summing.
        const WarehouseStockStats got = WarehouseStockPages::figures(f.context(), query);
        QCOMPARE(got.count, want.count);
        QCOMPARE(got.qty, want.qty);
        QCOMPARE(got.value, want.value);
        QCOMPARE(got.low, want.low);
        // The total depends on the warehouse alone: filter and search do not reduce it, so it
        // equals all rows of the whole report.
        QCOMPARE(WarehouseStockPages::total(f.context(), query.warehouseId), qint64(whole.rows.size()));
    }

    // A product's quantity over all warehouses is the sum of its rows, a
    // negative one included, and the figures count it so.
    void allWarehousesSumEveryRow() {
        Fixture f;
        WarehouseStockQuery query;
        query.sortColumn = 0;
        query.ascending = true;
        query.search = QStringLiteral("tea");
        const WarehouseStockPage page = WarehouseStockPages::page(f.context(), query, std::nullopt);
        QCOMPARE(page.report.rows.size(), size_t(1));
        QCOMPARE(page.report.rows.front().stockQty, 3.0);
        const QString summary = page.report.rows.front().warehouseSummary;
        // Only the end is checked, as the default warehouse gets its name from the shop. The
        // larger quantity comes first: 5, then -2.
        QVERIFY2(summary.endsWith(QStringLiteral(": 5 · W Annex: -2")), qPrintable(summary));
        QCOMPARE(WarehouseStockPages::figures(f.context(), query).qty, 3.0);
    }

    // A save between two pages: a row added before the cursor, one taken
    // away after it and one changed where it stands; every row that kept
    // its place shows once, in order.
    void aSaveBetweenPagesNeitherRepeatsNorSkips() {
        Fixture f;
        WarehouseStockQuery query; // by value, largest first
        const WarehouseStockReport whole = WarehouseStockReport::load(f.context(), query.warehouseId);
        // By value the list starts Cocoa 40, Coffee 40, Rice 25, Oil 18, then Secret 12, Salt 7
        // and Tea 6. The first page of four therefore ends at Oil, and positions 5 and 6, changed
        // below, are Salt and Tea.
        const QStringList before = names(whole, whole.sortedFiltered(query.filter, {}, 6, false));
        const WarehouseStockPage first = WarehouseStockPages::page(f.context(), query, std::nullopt, 4);
        QCOMPARE(first.report.rows.size(), size_t(4));
        QVERIFY(first.next);
        QSqlDatabase db = f.shop.db();
        // Larger than anything: it sorts before the cursor.
        const QString big = f.shop.product(QStringLiteral("Gold"), 1000, 0);
        // Gold is now worth 9 * 1000 = 9,000 and moves every row down by one. Pages counted by
        // offset would show Oil again; a cursor that remembers Oil's place goes on with Secret.
        Sql::exec(db, "UPDATE products SET stockQty = 9 WHERE id = ?", {big});
        Sql::exec(db, "DELETE FROM products WHERE name = ?", {before.at(6)});
        // The description is no part of the sort, so Salt must still appear in its old place.
        Sql::exec(db, "UPDATE products SET description = 'changed' WHERE name = ?", {before.at(5)});
        QStringList seen;
        for (const auto& row : first.report.rows) {
            seen << row.name;
        }
        std::optional<WarehouseStockCursor> after = first.next;
        while (after) {
            const WarehouseStockPage page = WarehouseStockPages::page(f.context(), query, after, 4);
            for (const auto& row : page.report.rows) {
                seen << row.name;
            }
            after = page.next;
        }
        // Tea was deleted before its page was read, and Gold stands ahead of the cursor, so
        // neither is expected.
        QStringList expected = before;
        expected.removeAt(6);
        QCOMPARE(seen, expected);
    }

    void randomWritesKeepTheFigures_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {3u, 41u, 2026u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    // Every write is plain SQL on products, so the kept figures have to follow the table itself,
    // whatever code does the writing.
    void randomWritesKeepTheFigures() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        // With two branches a product can leave one group of figures and join another.
        const QStringList branches{kBranch, QStringLiteral("br-2")};
        const auto coin = [&] { return rng.bounded(2) == 1 ? 1 : 0; };
        // Quantities run from -5 to 15.25. Quarters are exact in binary, as are the costs below,
        // so sums do not drift and any difference is a real one.
        const auto qty = [&] { return double(int(rng.bounded(21)) - 5) + (rng.bounded(4) == 0 ? 0.25 : 0.0); };
        for (int step = 0; step < 250; ++step) {
            // SQLite picks the product with its own random(), so a seed repeats the operations and
            // values but not which product they hit.
            const auto v = Sql::scalar(db, "SELECT id FROM products ORDER BY random() LIMIT 1");
            const QString id = v ? v->toString() : QString();
            // An empty table can only be inserted into. Inserts take two of the ten numbers and
            // deletes one, so the catalogue tends to grow.
            const int op = id.isEmpty() ? 0 : int(rng.bounded(10));
            switch (op) {
            case 0:
            case 1:
                TestRows::insert(db, "products",
                                 {{"id", UuidText::v4()}, {"organizationId", kOrg},
                                  {"branchId", branches[int(rng.bounded(2))]}, {"name", UuidText::v4()},
                                  {"costPrice", 1 + rng.bounded(9)}, {"stockQty", qty()}, {"isService", coin()},
                                  {"isHidden", coin()}, {"isFrozen", rng.bounded(5) == 0 ? 1 : 0}});
                break;
            case 2:
                Sql::exec(db, "DELETE FROM products WHERE id = ?", {id});
                break;
            case 3:
                // The step may carry the total across zero, which moves the product between the
                // low and not-low groups.
                Sql::exec(db, "UPDATE products SET stockQty = stockQty + ? WHERE id = ?", {qty(), id});
                break;
            case 4:
                Sql::exec(db, "UPDATE products SET costPrice = ? WHERE id = ?", {double(rng.bounded(30)) / 4, id});
                break;
            case 5:
                // A frozen product counts nowhere, so each flip takes its whole share out of the
                // figures or puts it back.
                Sql::exec(db, "UPDATE products SET isFrozen = 1 - isFrozen WHERE id = ?", {id});
                break;
            case 6:
                Sql::exec(db, "UPDATE products SET isService = ?, isHidden = ? WHERE id = ?", {coin(), coin(), id});
                break;
            case 7:
                // Branch and quantity change in one statement: the old group must lose the old
                // quantity and the new group gain the new one.
                Sql::exec(db, "UPDATE products SET branchId = ?, stockQty = ? WHERE id = ?",
                          {branches[int(rng.bounded(2))], qty(), id});
                break;
            case 8:
                // One time in three the category is cleared, so products also move back to the
                // group without one.
                Sql::exec(db, "UPDATE products SET categoryId = ? WHERE id = ?",
                          {rng.bounded(3) == 0 ? QVariant() : QVariant(QStringLiteral("cat-%1").arg(rng.bounded(3))), id});
                break;
            default:
                // A new name must leave every figure as it was.
                Sql::exec(db, "UPDATE products SET name = ? WHERE id = ?", {UuidText::v4(), id});
                break;
            }
            // Checked after each write, so a failure names the step and operation that caused it.
            const QString difference = firstDifference(db);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1 op %2: %3").arg(step).arg(op).arg(difference)));
        }
        // A restore's rebuild sums the same figures from the rows.
        Sql::exec(db, "UPDATE branchStockFigures SET products = products + 5, value = 0");
        // The counts and values were spoilt just before, so a rebuild that left the old figures
        // standing would be caught.
        StockFiguresSchema::rebuild(db);
        QVERIFY2(firstDifference(db).isEmpty(), qPrintable(firstDifference(db)));
    }

    // The first page and its figures: the same work for 300 products as for
    // 6,000 (a page, its warehouse rows and the kept figures).
    void firstPageDoesNotGrowWithTheCatalogue() {
        qint64 steps[2] = {0, 0};
        qint64 rows[2] = {0, 0};
        const int products[2] = {300, 6000};
        for (int round = 0; round < 2; ++round) {
            ReportTestShop shop;
            QSqlDatabase db = shop.db();
            addProducts(db, products[round]);
            // Gives SQLite's planner statistics for both sizes, so each round is planned for the
            // table it really has.
            Sql::exec(db, "ANALYZE");
            DomainContext& context = shop.service().context();
            const WarehouseStockQuery query;
            WarehouseStockPages::page(context, query, std::nullopt); // the warehouses' set-up runs once
            // Counting starts after the warm-up call and takes in one page and one read of the
            // figures.
            SqliteWorkCount work(db);
            const WarehouseStockPage page = WarehouseStockPages::page(context, query, std::nullopt);
            const WarehouseStockStats figures = WarehouseStockPages::figures(context, query);
            steps[round] = work.steps();
            rows[round] = work.rows();
            // Both rounds must fill a whole page; a shorter one in the small catalogue would make
            // its work look smaller.
            QCOMPARE(page.report.rows.size(), size_t(WarehouseStockPages::kPageRows));
            QCOMPARE(figures.count, double(products[round]));
        }
        // With no steps counted at all, the comparisons below would pass without measuring
        // anything.
        QVERIFY(steps[0] > 0);
        QVERIFY2(rows[1] == rows[0], qPrintable(QStringLiteral("rows %1 for 300, %2 for 6,000").arg(rows[0]).arg(rows[1])));
        // Rows must be equal, but steps may grow by a tenth: 1,000 steps for 300 products allow
        // 1,100 for 6,000.
        QVERIFY2(steps[1] <= steps[0] + steps[0] / 10,
                 qPrintable(QStringLiteral("steps %1 for 300, %2 for 6,000").arg(steps[0]).arg(steps[1])));
    }
};

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(TestWarehouseStockPages)
#include "tst_warehouse_stock_pages.moc"
