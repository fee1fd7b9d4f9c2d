// The stock report read page by page on a real database file: the pages of
// every sort column, direction, warehouse and search put together are the
// rows and order of the whole report, their figures its figures (negative
// totals counted as they are); the session needs the right to view reports;
// and the first page with its figures does the same SQLite work for 300
// products as for 6,000.
#include "reports/inventory_stock_pages.h"
#include "domain/accounting_service.h"
#include "foundation/uuid_text.h"
#include "reports/reports_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/report_rows_match.h"
#include "support/report_test_shop.h"
#include "support/sqlite_work_count.h"

#include <QtTest>

namespace {
// Rows that a test inserts straight into the products table carry these ids, so that they belong
// to the same organisation and branch as the shop that reads them.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// The products are chosen for the hard spots of paging: a negative total (Bread), a zero (Flour),
// a frozen product (Gone) and a tie. Coffee and cocoa both have 10 pieces at cost 4, so the name
// decides between them; ignoring case cocoa comes first, while a comparison by character code
// would put Coffee first.
struct Fixture {
    ReportTestShop shop;
    QString main, annex;
    Fixture() {
        main = shop.defaultWarehouse();
        annex = shop.scope().addWarehouse(QStringLiteral("Annex"));
        struct P {
            const char* name;
            double cost;
            double inMain;
            double inAnnex;
            bool frozen = false;
        };
        const QList<P> products{{"Tea", 2, 5, -2},  {"Coffee", 4, 10, 0}, {"cocoa", 4, 0, 10}, {"Rice", 1, 20, 5},
                                {"Bread", 3, -4, 0}, {"Flour", 2, 0, 0},   {"Gone", 2, 50, 0, true},
                                {"Sugar", 1, 2.5, 0}, {"Oil", 6, 1, 1}};
        QSqlDatabase db = shop.db();
        for (const P& p : products) {
            // The product's own quantity is the sum of its two warehouses, Tea 5 - 2 = 3, so
            // reports with and without a warehouse describe the same stock.
            const QString id = shop.product(QString::fromLatin1(p.name), p.cost, p.inMain + p.inAnnex, p.frozen);
            shop.stock(id, main, p.inMain);
            shop.stock(id, annex, p.inAnnex);
        }
    }
    ReportsService& reports() { return shop.service().reports(); }
};

QStringList names(const QList<ReportRow>& rows) {
    QStringList out;
    for (const ReportRow& r : rows) {
        out << InventoryReportTable::text(r, QStringLiteral("name"));
    }
    return out;
}

// Reads as a caller would, passing each page's cursor to the next call until a page has none. The
// bound of 100 rounds is far above what this small shop needs even at one row a page; it makes a
// cursor that never ends fail the comparison instead of hanging the test.
QStringList paged(ReportsService& reports, const InventoryStockQuery& query, int limit) {
    QList<ReportRow> rows;
    std::optional<InventoryPageCursor> after;
    for (int n = 0; n < 100; ++n) {
        const InventoryStockPage page = reports.inventoryStockPage(query, after, limit);
        rows += page.rows;
        after = page.next;
        if (!after) {
            break;
        }
    }
    return names(rows);
}
} // namespace

class TestInventoryStockPages : public QObject {
    Q_OBJECT
private slots:
    void pagesAreTheWholeReport_data() {
        QTest::addColumn<bool>("annex");
        // An int stands for the optional column, with -1 turned into an empty optional in the
        // test.
        QTest::addColumn<int>("column"); // -1: the default order
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("search");
        QTest::newRow("default: value, largest first") << false << -1 << false << "";
        QTest::newRow("name") << false << 0 << true << "";
        QTest::newRow("name, descending") << false << 0 << false << "";
        QTest::newRow("quantity") << false << 1 << true << "";
        QTest::newRow("cost, descending") << false << 2 << false << "";
        QTest::newRow("sale") << false << 3 << true << "";
        QTest::newRow("value") << false << 4 << true << "";
        // Matches Coffee and cocoa, the pair with equal values, so the search is tested together
        // with the tie-break.
        QTest::newRow("searched by name, any case") << false << -1 << false << "CO";
        QTest::newRow("one warehouse") << true << -1 << false << "";
        QTest::newRow("one warehouse by name") << true << 0 << true << "";
    }
    void pagesAreTheWholeReport() {
        QFETCH(bool, annex);
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QString, search);
        Fixture f;
        const std::optional<QString> warehouse = annex ? std::optional<QString>(f.annex) : std::nullopt;
        // The whole report as it was read at once, in name order without
        // regard to case (the pages' tie-break), then sorted and searched by
        // the table's rules.
        QList<ReportRow> whole = ReportRowsMatch::cells(f.reports().inventoryReport(warehouse));
        // Rows with equal sort values must come out in name order, as they do in the pages, so the
        // names are put in order before the table's own sort is applied.
        std::stable_sort(whole.begin(), whole.end(), [](const ReportRow& a, const ReportRow& b) {
            return InventoryReportTable::text(a, QStringLiteral("name"))
                       .compare(InventoryReportTable::text(b, QStringLiteral("name")), Qt::CaseInsensitive) < 0;
        });
        const std::optional<int> sort = column < 0 ? std::nullopt : std::optional<int>(column);
        const QList<ReportRow> expected =
            InventoryReportTable::filtered(InventoryReportKind::stock, whole, search, sort, ascending);
        QVERIFY(!expected.isEmpty());
        InventoryStockQuery query;
        query.warehouseId = warehouse;
        query.search = search;
        query.sortColumn = sort;
        query.ascending = ascending;
        // A limit of 1 puts a page break after each row, also between the tied Coffee and cocoa,
        // where a cursor holding the value alone would skip or repeat a row. A limit of 50 fits
        // all rows on one page.
        for (int limit : {1, 2, 50}) {
            QCOMPARE(paged(f.reports(), query, limit), names(expected));
        }
        // One side adds up the rows, the other asks the service for the figures of the same query
        // without reading pages, so warehouse and search must apply to both alike.
        const InventoryReportStats want = InventoryReportTable::stats(InventoryReportKind::stock, expected);
        const InventoryReportStats got = f.reports().inventoryStockFigures(query);
        QCOMPARE(got.count, want.count);
        QCOMPARE(got.qty, want.qty);
        QCOMPARE(got.value, want.value);
        QCOMPARE(got.low, want.low);
    }

    // The shop is filled before the user changes. Each of the three calls is an entry point of its
    // own, so each has to refuse by itself.
    void refusedWithoutTheRightToViewReports() {
        Fixture f;
        f.shop.scope().signInAs(QStringLiteral("cashier"));
        QVERIFY_THROWS_EXCEPTION(std::exception, f.reports().inventoryStockPage({}));
        QVERIFY_THROWS_EXCEPTION(std::exception, f.reports().inventoryStockFigures({}));
        QVERIFY_THROWS_EXCEPTION(std::exception, f.reports().readerScope());
    }

    // Measures SQLite's steps rather than time, so the result does not depend on how fast or busy
    // the machine is.
    void firstPageDoesNotGrowWithTheCatalogue() {
        qint64 steps[2] = {0, 0};
        const int products[2] = {300, 6000};
        for (int round = 0; round < 2; ++round) {
            ReportTestShop shop;
            QSqlDatabase db = shop.db();
            {
                // One transaction for all inserts avoids a commit per row, which would be slow for
                // 6,000. The block ends it, and the query with it, before the statistics are
                // gathered.
                SqlTransaction tx(db);
                QSqlQuery q(db);
                q.prepare("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, stockQty, "
                          "createdAt) VALUES (?, ?, ?, ?, 2, ?, ?, '2026-01-01T09:00:00.000')");
                for (int i = 0; i < products[round]; ++i) {
                    q.bindValue(0, UuidText::v4());
                    q.bindValue(1, kOrg);
                    q.bindValue(2, kBranch);
                    q.bindValue(3, QStringLiteral("Product %1").arg(i));
                    q.bindValue(4, 1 + i % 17);
                    // Quantities run from -3 to 19 and costs from 1 to 17, so the data has
                    // negative stock and many equal values.
                    q.bindValue(5, i % 23 - 3);
                    QVERIFY(q.exec());
                }
                tx.commit();
            }
            // Gives SQLite's planner statistics on the real table sizes, so both rounds are
            // planned with knowledge of their data.
            Sql::exec(db, "ANALYZE");
            ReportsService& reports = shop.service().reports();
            // An unmeasured first call keeps one-time work out of the count that starts on the
            // next line.
            reports.inventoryStockPage({});
            SqliteWorkCount work(db);
            const InventoryStockPage page = reports.inventoryStockPage({});
            const InventoryReportStats figures = reports.inventoryStockFigures({});
            steps[round] = work.steps();
            // Both catalogues must fill the whole page; otherwise the smaller one would do less
            // work simply by returning fewer rows.
            QCOMPARE(page.rows.size(), InventoryStockPages::kPageRows);
            QCOMPARE(figures.count, double(products[round]));
        }
        // Without this check, a counter that recorded nothing would pass the comparison below as 0
        // <= 0.
        QVERIFY(steps[0] > 0);
        // Allows a tenth more: 1,000 steps for 300 products permit 1,100 for 6,000. Reading the
        // whole catalogue, 20 times as large, would go far beyond that.
        QVERIFY2(steps[1] <= steps[0] + steps[0] / 10,
                 qPrintable(QStringLiteral("steps %1 for 300, %2 for 6,000").arg(steps[0]).arg(steps[1])));
    }
};

QTEST_GUILESS_MAIN(TestInventoryStockPages)
#include "tst_inventory_stock_pages.moc"
