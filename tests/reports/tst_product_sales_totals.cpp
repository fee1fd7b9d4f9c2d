// Profit by product's kept sales on a real database file: random writes to
// the sales invoices and their items (inserts, items before their invoice,
// each summed column changed, moves between invoices, days, warehouses and
// branches, voids, quotes, deletes, odd stamps) leave them equal to a fresh
// grouped read; a file from before them gets them summed once; the profit
// rows of a period (whole and cut months and years, across years, one day,
// stamps at the edges of days and months, frozen and deleted products) equal
// one grouped read of the period's item lines, with and without a
// warehouse, read alone or in ranges of products at once, and so do the
// quantities sold by category; and the pieces a period is read as hold exactly its stamps,
// whatever the day weights.
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "reports/customer_sales_reader.h"
#include "reports/estimated_tax_row.h"
#include "reports/product_period_sales.h"
#include "reports/product_profit_reader.h"
#include "reports/product_sales_period_plan.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "storage/schema/product_sales_totals_schema.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/product_sales_totals_check.h"
#include "support/report_rows_match.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {
// Both ids come from the test scope rather than being spelled out here, so rows inserted directly
// and reads called with these ids speak of the same branch. Other branches, such as "br-2" or
// "br-other", exist to show that their rows and products are kept apart.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// Writes the head of an invoice without lines. The stamp is stored as the text given, so malformed
// or partial stamps reach the table, and a null warehouse means a sale made from none. The total
// is independent of the lines: callers often pass an unrelated amount, and the kept sales must
// follow the lines' own totals. No customer is set; the one test that needs customers updates the
// column afterwards.
void sale(QSqlDatabase& db, const QString& id, const QString& stamp, const QString& status, const QVariant& warehouse,
          double total, const QString& branch = kBranch) {
    TestRows::insert(db, "salesInvoices",
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", branch}, {"invoiceDate", stamp},
                      {"invoiceStatus", status}, {"warehouseId", warehouse}, {"total", total}, {"paymentType", "cash"},
                      {"createdBy", "u"}});
}

// Writes one item line. The invoice need not exist, which lets a test write lines ahead of their
// invoice. The unit price is derived, so quantity 2 and total 30 give 15, and a quantity of 0
// gives a price of 0 instead of a division by zero.
void line(QSqlDatabase& db, const QString& invoiceId, const QString& productId, double quantity, double lineTotal) {
    TestRows::insert(db, "salesInvoiceItems",
                     {{"id", UuidText::v4()}, {"invoiceId", invoiceId}, {"productId", productId}, {"quantity", quantity},
                      {"unitPrice", quantity > 0 ? lineTotal / quantity : 0.0}, {"lineTotal", lineTotal}});
}

} // namespace

// Every database test here builds its own CatalogTestScope, fills it through sale() and line(),
// and then reads the same facts by two routes. One route is the kept tables and their readers; the
// other is a plain grouped read, either ProductProfitReader::groupedRows, SQL written in the test,
// or ProductSalesTotalsCheck::firstDifference. The last test needs no database, as it checks only
// how a period is split into pieces. Slots ending in _data supply the rows that the slot of the
// same name runs over.
class TestProductSalesTotals : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again for each of its data rows. The clock
    // is shared by the program and not owned by a scope, so cleanup() has to put it back, or the
    // fixed noon would last into whatever runs next.
    void init() { LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 18), QTime(12, 0)); }); }
    void cleanup() { LocalTimestamp::resetClock(); }

    void randomWritesKeepTheKeptSales_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {3u, 17u, 99u, 2026u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    // Makes up to 300 random writes and compares the kept sales with the stored rows after each
    // one, not just at the end. A failure therefore names the seed, the step and the kind of write
    // that first brought the two apart.
    void randomWritesKeepTheKeptSales() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        const QStringList branches{kBranch, QStringLiteral("br-2")};
        // The stamps sit in pairs on either side of a month's or a year's edge:
        // 2026-03-31T23:59:59.999 and 2026-04-01T00:00:00.000 are a millisecond apart, yet belong
        // to different months. The rest are shapes without a full date and time, a month 13 and an
        // empty text, so that the upkeep is also tried where a stamp's month is in doubt.
        const QStringList stamps{"2026-03-01T08:00:00.000", "2026-02-28T23:59:59.999", "2026-03-31T23:59:59.999",
                                 "2026-04-01T00:00:00.000", "2025-12-31T23:00:00.000", "2026-01-01T00:00:00.000",
                                 "2026-03", "2026-03-02", "2026-03-02 09:15", "2026-13-01T00:00:00.000", ""};
        const QStringList statuses{"posted", "voided", "quote", "draft"};
        // Null is a choice of its own beside the two warehouses, so sales with no warehouse are
        // inserted, and invoices are moved into and out of that state.
        const QVariantList warehouses{QVariant(), QStringLiteral("wh-1"), QStringLiteral("wh-2")};
        const QStringList products{"p-1", "p-2", "p-3", "p-4"};
        const auto pick = [&](const QStringList& l) { return l[rng.bounded(int(l.size()))]; };
        // Gives 0.01 to 999.99 in steps of 0.01, as the upper bound of bounded() is exclusive.
        // Most such amounts have no exact binary form, so a sum kept by adding and taking away can
        // differ in its last digits from one added up afresh.
        const auto money = [&] { return 0.01 * rng.bounded(1, 100000); };
        // The table name goes into the SQL text because a name can't be bound as a value; the
        // callers pass literals. An empty string means that the table has no rows yet, and the
        // steps below test for it before they update or delete.
        const auto someId = [&](const char* table) -> QString {
            const auto v = Sql::scalar(db, QStringLiteral("SELECT id FROM %1 ORDER BY random() LIMIT 1").arg(table));
            return v ? v->toString() : QString();
        };
        QStringList kinds;
        for (int step = 0; step < 300; ++step) {
            // Of the 14 values, 0 to 2 add an invoice and 3 to 5 add a line, so six in fourteen
            // steps insert. Each of the other eight values is one kind of change or delete, which
            // lets the tables grow while rows are also being taken away.
            const int op = rng.bounded(14);
            QString what;
            const QString invoice = someId("salesInvoices");
            const QString item = someId("salesInvoiceItems");
            if (op < 3) {
                what = "invoice";
                // Now and then the invoice of lines written before it.
                const auto waiting = Sql::scalar(db, "SELECT invoiceId FROM salesInvoiceItems WHERE invoiceId NOT IN "
                                                     "(SELECT id FROM salesInvoices) LIMIT 1");
                // With a waiting line the new invoice takes the id that line already names in
                // about half of the cases. Its lines were counted nowhere until then, so the
                // insert of the invoice itself has to bring them into the kept sales.
                const QString id = waiting && rng.bounded(2) == 0 ? waiting->toString() : UuidText::v4();
                sale(db, id, pick(stamps), pick(statuses), warehouses[rng.bounded(3)], money(), pick(branches));
            } else if (op < 6) {
                what = "line";
                // A line gets an id that no invoice has when there is no invoice yet, and
                // otherwise one time in six. Such a line must not be counted until an invoice with
                // that id arrives. Quantities run from 0 to 9.5 in halves, zero included.
                line(db, invoice.isEmpty() || rng.bounded(6) == 0 ? UuidText::v4() : invoice, pick(products),
                     0.5 * rng.bounded(0, 20), money());
            } else if (item.isEmpty() || invoice.isEmpty()) {
                // Changes need both an invoice and a line to work on. Nothing has been written at
                // this point, so the step is left out of the kinds and the comparison below is
                // skipped without losing anything.
                continue;
            } else if (op == 6) {
                what = "line amounts";
                // Both summed columns change in one statement, so the upkeep has to take off the
                // old pair and add the new one together. The quantity may become 0 while the line
                // still has revenue.
                Sql::exec(db, "UPDATE salesInvoiceItems SET quantity = ?, lineTotal = ? WHERE id = ?",
                          {0.5 * rng.bounded(0, 20), money(), item});
            } else if (op == 7) {
                what = "line product or invoice";
                if (rng.bounded(2) == 0) {
                    Sql::exec(db, "UPDATE salesInvoiceItems SET productId = ? WHERE id = ?", {pick(products), item});
                } else {
                    // The line may come from an id without an invoice, in which case it starts to
                    // count, or from the very invoice picked, in which case nothing may change.
                    // Otherwise its amounts leave the old invoice's day, warehouse and branch and
                    // join those of the new one.
                    Sql::exec(db, "UPDATE salesInvoiceItems SET invoiceId = ? WHERE id = ?", {invoice, item});
                }
            } else if (op == 8) {
                what = "status";
                // The new status may equal the old one, or differ without changing whether the
                // sale counts, as from draft to posted. Only a move into or out of voided and
                // quote may shift the sums.
                Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = ? WHERE id = ?", {pick(statuses), invoice});
            } else if (op == 9) {
                what = "day, warehouse or branch";
                const int which = rng.bounded(3);
                if (which == 0) {
                    // One update of the head has to move the amounts of all the invoice's lines
                    // from the old month and year to the new ones, or out of them altogether when
                    // the new stamp names no month.
                    Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = ? WHERE id = ?", {pick(stamps), invoice});
                } else if (which == 1) {
                    Sql::exec(db, "UPDATE salesInvoices SET warehouseId = ? WHERE id = ?",
                              {warehouses[rng.bounded(3)], invoice});
                } else {
                    Sql::exec(db, "UPDATE salesInvoices SET branchId = ? WHERE id = ?", {pick(branches), invoice});
                }
            } else if (op == 10) {
                what = "delete line";
                Sql::exec(db, "DELETE FROM salesInvoiceItems WHERE id = ?", {item});
            } else if (op == 11) {
                what = "delete invoice";
                Sql::exec(db, "DELETE FROM salesInvoices WHERE id = ?", {invoice});
            } else if (op == 12) {
                what = "edit: lines written again";
                Sql::exec(db, "DELETE FROM salesInvoiceItems WHERE invoiceId = ?", {invoice});
                // Both new lines may carry the same product, or one that was just deleted with the
                // old lines. The kept sales therefore see a product leave and come back, and see
                // two lines of one product on one invoice.
                line(db, invoice, pick(products), 1, money());
                line(db, invoice, pick(products), 2, money());
            } else {
                what = "unrelated column";
                // None of these columns is part of the kept sales. The invoice's total is written
                // with a random amount on purpose: revenue comes from the lines' totals, so a new
                // total on the head must leave the kept rows alone.
                Sql::exec(db, "UPDATE salesInvoices SET notes = ?, total = ? WHERE id = ?", {UuidText::v4(), money(), invoice});
                Sql::exec(db, "UPDATE salesInvoiceItems SET entryUnitName = ? WHERE id = ?", {UuidText::v4(), item});
            }
            kinds << what;
            const QString difference = ProductSalesTotalsCheck::firstDifference(db);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("seed %1 step %2 %3: %4").arg(seed).arg(step).arg(what, difference)));
        }
        // Guards against a run that passes because it tried too little. If the draws never reached
        // these three kinds of write, the comparisons above would say nothing about them.
        QVERIFY(kinds.contains("delete invoice") && kinds.contains("status") && kinds.contains("day, warehouse or branch"));
    }

    // Random writes to sales and products (lines added, changed, moved to
    // another product or invoice, deleted; invoices voided, made quotes,
    // moved to another day, warehouse or branch, deleted; products renamed,
    // frozen, deleted, and a new one given a deleted one's name, beside one
    // of another branch of the same name): after each burst the profit
    // rows and the estimated tax by product equal one grouped read of the
    // period's lines, for a table of periods, with and without a
    // warehouse.
    void rowsAfterRandomWritesEqualAGroupedRead_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {5u, 41u, 777u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    // Starts from 150 invoices, then runs six bursts of 25 random writes. After each burst, six
    // periods are read for all warehouses and for one, through the kept sales and through a
    // grouped read, and the estimated tax is compared for the same periods.
    void rowsAfterRandomWritesEqualAGroupedRead() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        QStringList products;
        // The last two names differ only in their final character. Rows are listed by name, so a
        // comparison that stopped after the first bytes could put them in either order.
        for (const char* name : {"Tea", "Coffee", "Sugar", "Salt", "Rice", "Olive Oil Colgate 1 L Extra Virgin #1",
                                 "Olive Oil Colgate 1 L Extra Virgin #2"}) {
            products << scope.addProduct(QString::fromLatin1(name));
        }
        // A product of another branch named as one here.
        TestRows::insert(db, "products",
                         {{"id", "other-tea"}, {"organizationId", kOrg}, {"branchId", "br-2"}, {"name", "Tea"},
                          {"salePrice", 3}, {"costPrice", 1}, {"createdAt", "2026-01-01T00:00:00.000"}});
        // Once its id is in the list, this branch's invoices sell the product too. The name is
        // looked up within kBranch only, so those lines read "?" and must not be joined to the
        // "Tea" of this branch.
        products << QStringLiteral("other-tea");
        const QStringList statuses{"posted", "posted", "posted", "voided", "quote"};
        const QVariantList warehouses{QVariant(), QStringLiteral("wh-1"), QStringLiteral("wh-2")};
        const auto pick = [&](const QStringList& l) { return l[rng.bounded(int(l.size()))]; };
        // Days run from 2026-02-01 to 2026-05-31 and hours from 00 to 23. The hour is padded to
        // two digits because stamps are compared as texts: "T7" would sort after "T15", while
        // "T07" sorts before it.
        const auto stamp = [&] {
            const QDate day = QDate(2026, 2, 1).addDays(rng.bounded(0, 120));
            return day.toString("yyyy-MM-dd") + QStringLiteral("T%1:15:00.000").arg(rng.bounded(0, 24), 2, 10, QChar('0'));
        };
        // Amounts are quarters from 0 to 999.75, and quantities in this test are halves. Both have
        // exact binary forms, so sums of this size come out the same in whatever order they are
        // added, and kept and fresh sums can be compared closely.
        const auto money = [&] { return 0.25 * rng.bounded(0, 4000); };
        const auto someId = [&](const char* table) -> QString {
            const auto v = Sql::scalar(db, QStringLiteral("SELECT id FROM %1 ORDER BY random() LIMIT 1").arg(table));
            return v ? v->toString() : QString();
        };
        int n = 0;
        // Adds an invoice with one to three lines. The number of lines is drawn once, in the
        // loop's first clause; drawing it in the condition would change the limit on every pass.
        // Two lines may have the same product.
        const auto invoiceAt = [&](const QString& at) {
            const QString id = QStringLiteral("s-%1").arg(++n);
            sale(db, id, at, pick(statuses), warehouses[rng.bounded(3)], money());
            for (int l = 0, lines = rng.bounded(1, 4); l < lines; ++l) {
                line(db, id, pick(products), 0.5 * rng.bounded(1, 10), money());
            }
        };
        for (int i = 0; i < 150; ++i) {
            invoiceAt(stamp());
        }
        // The periods are chosen by how they cut months: March whole, March without its first
        // days, March with part of April, part of February with two whole months, a whole year,
        // and a week inside one month. Each cut asks for another mix of kept months or years and
        // single days.
        const QList<std::pair<QDate, QDate>> periods{
            {QDate(2026, 3, 1), QDate(2026, 3, 31)},  {QDate(2026, 3, 10), QDate(2026, 3, 31)},
            {QDate(2026, 3, 1), QDate(2026, 4, 12)},  {QDate(2026, 2, 20), QDate(2026, 4, 30)},
            {QDate(2026, 1, 1), QDate(2026, 12, 31)}, {QDate(2026, 4, 3), QDate(2026, 4, 9)}};
        int renamed = 0;
        for (int burst = 0; burst < 6; ++burst) {
            for (int step = 0; step < 25; ++step) {
                const QString invoice = someId("salesInvoices");
                const QString item = someId("salesInvoiceItems");
                // Ids stay in the list after their product is deleted. New lines can therefore
                // still be sold on, or moved to, a product that is gone, and these must read "?"
                // like its old lines.
                const QString product = pick(products);
                switch (rng.bounded(12)) {
                case 0:
                    invoiceAt(stamp());
                    break;
                case 1:
                    Sql::exec(db, "UPDATE salesInvoiceItems SET quantity = ?, lineTotal = ? WHERE id = ?",
                              {0.5 * rng.bounded(0, 20), money(), item});
                    break;
                case 2:
                    Sql::exec(db, "UPDATE salesInvoiceItems SET productId = ? WHERE id = ?", {product, item});
                    break;
                case 3:
                    Sql::exec(db, "UPDATE salesInvoiceItems SET invoiceId = ? WHERE id = ?", {invoice, item});
                    break;
                case 4:
                    Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = ? WHERE id = ?", {pick(statuses), invoice});
                    break;
                case 5:
                    Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = ? WHERE id = ?", {stamp(), invoice});
                    break;
                case 6:
                    Sql::exec(db, "UPDATE salesInvoices SET warehouseId = ? WHERE id = ?",
                              {warehouses[rng.bounded(3)], invoice});
                    break;
                case 7:
                    // Three times in four the invoice goes to, or stays in, the branch under test.
                    // Those moved to "br-2" can come back later, so most of the history stays
                    // visible to the comparisons.
                    Sql::exec(db, "UPDATE salesInvoices SET branchId = ? WHERE id = ?",
                              {rng.bounded(4) == 0 ? QStringLiteral("br-2") : kBranch, invoice});
                    break;
                case 8:
                    Sql::exec(db, "DELETE FROM salesInvoiceItems WHERE id = ?", {item});
                    break;
                case 9:
                    Sql::exec(db, "DELETE FROM salesInvoices WHERE id = ?", {invoice});
                    break;
                case 10:
                    // The counter makes each new name unique. The freeze is drawn anew each time,
                    // one in five, so a product frozen earlier can be thawed by a later rename,
                    // and its rows have to return to the report.
                    Sql::exec(db, "UPDATE products SET name = ?, costPrice = ?, isFrozen = ? WHERE id = ?",
                              {QStringLiteral("Renamed %1").arg(++renamed), 0.5 * rng.bounded(0, 20),
                               rng.bounded(5) == 0 ? 1 : 0, product});
                    break;
                default: {
                    // A product gone, its lines staying; a new one takes its
                    // name.
                    const auto name = Sql::scalar(db, "SELECT name FROM products WHERE id = ? AND branchId = ?",
                                                  {product, kBranch});
                    // No name comes back for a product already deleted, nor for "other-tea",
                    // because the query asks for kBranch. The second is therefore never deleted
                    // here and stays as the other branch's namesake throughout.
                    if (!name || name->isNull()) {
                        break;
                    }
                    Sql::exec(db, "DELETE FROM products WHERE id = ?", {product});
                    {
                        // The new product has the old name but an id of its own. The lines of the
                        // deleted one must go on reading "?" and not turn up under the new
                        // product, which would happen if rows were matched by name.
                        products << scope.addProduct(name->toString());
                    }
                    break;
                }
                }
            }
            for (const auto& [from, to] : periods) {
                const ReportPeriod period(from, to);
                const QString when = QStringLiteral("seed %1 burst %2, %3 to %4")
                                         .arg(seed)
                                         .arg(burst)
                                         .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
                // No value means all warehouses, including sales made from none; the other case is
                // one warehouse alone. Both are compared, as a product's figures over all
                // warehouses can't be checked by looking at a single one.
                for (const std::optional<QString>& warehouse :
                     {std::optional<QString>(), std::optional<QString>(QStringLiteral("wh-2"))}) {
                    const QList<ProductProfitRow> kept = ProductProfitReader::rows(db, kOrg, kBranch, period, warehouse);
                    const QList<ProductProfitRow> fresh =
                        ProductProfitReader::groupedRows(db, kOrg, kBranch, period, warehouse);
                    QVERIFY2(ReportRowsMatch::same(kept, fresh),
                             qPrintable(QStringLiteral("%1, warehouse %2\nkept:\n%3\nfresh:\n%4")
                                            .arg(when, warehouse.value_or("all"), ReportRowsMatch::text(kept),
                                                 ReportRowsMatch::text(fresh))));
                }
                const QList<ReportRow> tax =
                    ReportRowsMatch::cells(scope.service().reports().estimatedSalesTaxByProductBetween(from, to, 15));
                // Sums revenue per product id first and looks up names afterwards, so two products
                // of one name stay two rows. At 15 percent, lines worth 40 give 6. The frozen test
                // is made after the LEFT JOIN and through COALESCE: a product not found has a null
                // there, counts as not frozen and stays as "?", while a frozen one drops out. Rows
                // of equal name are ordered by product id. Organization and branch are bound
                // twice, for the invoices and for the products.
                const QList<ReportRow> groupedTax = ReportRowsMatch::cells(ReportSql::records<EstimatedTaxRow>(
                    db,
                    "SELECT COALESCE(p.name, '?'), g.r * 15 / 100.0 FROM (SELECT it.productId AS productId, "
                    "COALESCE(SUM(it.lineTotal), 0) AS r FROM salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId "
                    "= i.id WHERE i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? "
                    "AND COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote') GROUP BY it.productId) g LEFT "
                    "JOIN products p ON p.id = g.productId AND p.organizationId = ? AND p.branchId = ? WHERE "
                    "COALESCE(p.isFrozen, 0) = 0 ORDER BY COALESCE(p.name, '?'), g.productId",
                    {kOrg, kBranch, period.start(), period.end(), kOrg, kBranch},
                    [](const QSqlQuery& q) { return EstimatedTaxRow{q.value(0).toString(), q.value(1).toDouble()}; }));
                QVERIFY2(ReportRowsMatch::same(tax, groupedTax),
                         qPrintable(QStringLiteral("%1\ntax:\n%2\nfresh:\n%3")
                                        .arg(when, ReportRowsMatch::text(tax), ReportRowsMatch::text(groupedTax))));
                // Two empty lists would compare as equal. For the two periods that lie within
                // March, the first burst must therefore show some tax rows.
                if (burst == 0 && from.month() == 3 && to.month() == 3) {
                    QVERIFY(!tax.isEmpty());
                }
            }
        }
        // Renaming, repricing and freezing share one case of the switch. If the draws had never
        // reached it, the comparisons would not have covered changed products.
        QVERIFY(renamed > 0);
    }

    // A file from before the kept sales, or from before the sales over all
    // warehouses: the upgrade sums what it holds, once.
    void upgradeSumsTheStoredRows_data() {
        // True takes away both kept tables with their triggers; false takes away only the one over
        // all warehouses and leaves the table per warehouse in use.
        QTest::addColumn<bool>("perWarehouseToo");
        QTest::newRow("before the kept sales") << true;
        QTest::newRow("before the sales over all warehouses") << false;
    }
    // Turns a current file into an older one: a sale is written with the triggers in place, the
    // tables and triggers are dropped, and two more sales follow that nothing records. The upgrade
    // must then count all three, must not count them again when run a second time, and must leave
    // triggers that carry on the sums.
    void upgradeSumsTheStoredRows() {
        QFETCH(bool, perWarehouseToo);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        sale(db, "s-1", "2026-03-01T11:00:00.000", "posted", QVariant(), 70);
        line(db, "s-1", "p-1", 2, 30);
        line(db, "s-1", "p-1", 1, 40);
        Sql::exec(db, "DROP TABLE productBranchSalesTotals");
        QStringList dropped{QStringLiteral("trg_productSalesTotals_over_warehouses_%")};
        if (perWarehouseToo) {
            Sql::exec(db, "DROP TABLE productSalesTotals");
            dropped << QStringLiteral("trg_%_product_sales_%");
        }
        // Dropping a table removes the triggers defined on it, but not those on other tables that
        // write to it. One of these left behind would make the next sale fail on a missing table,
        // so the triggers are looked up by name and dropped as well.
        for (const QString& pattern : dropped) {
            for (const QVariantMap& r :
                 Sql::rows(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE ?", {pattern})) {
                // The name has to be part of the SQL text, since SQLite takes no bound value in a
                // DROP. It is one just read from sqlite_master.
                Sql::exec(db, "DROP TRIGGER " + r.value("name").toString());
            }
        }
        // Written with no trigger to keep it over all warehouses (nor per
        // warehouse, before the kept sales).
        sale(db, "s-2", "2026-04-01T11:00:00.000", "posted", "wh-1", 5);
        line(db, "s-2", "p-1", 1, 5);
        // A second warehouse for the same product in the same month: April holds 5 from "wh-1" and
        // 8 from "wh-2". These stay apart in the table per warehouse, but have to be merged in the
        // one over all warehouses.
        sale(db, "s-3", "2026-04-02T11:00:00.000", "posted", "wh-2", 8);
        line(db, "s-3", "p-1", 2, 8);
        // The table per warehouse is made first and the one over all warehouses second, in both
        // calls. When only the second was missing, the first is left as its triggers kept it.
        const auto upgrade = [&] {
            if (perWarehouseToo) {
                ProductSalesTotalsSchema::create(db);
            }
            ProductSalesTotalsSchema::createOverWarehouses(db);
        };
        upgrade();
        QVERIFY2(ProductSalesTotalsCheck::firstDifference(db).isEmpty(),
                 qPrintable(ProductSalesTotalsCheck::firstDifference(db)));
        // Here n is the number of item lines summed and c the number of kept rows, which differ as
        // soon as a row covers several lines. An aggregate without GROUP BY returns exactly one
        // row, even for a period with nothing in it, so front() always has a row to return.
        const auto kept = [&](const char* table, const char* period) {
            return Sql::rows(db, QStringLiteral("SELECT SUM(lines) AS n, SUM(revenue) AS r, COUNT(*) AS c FROM %1 "
                                                "WHERE period = ?")
                                     .arg(QLatin1String(table)),
                             {period})
                .front();
        };
        // Two lines on s-1 and one each on s-2 and s-3 make 4 lines, and 30 + 40 + 5 + 8 makes 83.
        // March holds only s-1, hence 70.
        QCOMPARE(kept("productSalesTotals", "2026").value("n").toInt(), 4);
        QCOMPARE(kept("productSalesTotals", "2026").value("r").toDouble(), 83.0);
        QCOMPARE(kept("productSalesTotals", "2026-03").value("r").toDouble(), 70.0);
        // One row of the product for both warehouses and for none.
        QCOMPARE(kept("productBranchSalesTotals", "2026").value("c").toInt(), 1);
        QCOMPARE(kept("productBranchSalesTotals", "2026").value("r").toDouble(), 83.0);
        QCOMPARE(kept("productBranchSalesTotals", "2026-04").value("n").toInt(), 2);
        // The second run finds the tables already there. Summing the rows once more on top of what
        // is kept would give 166 instead of 83.
        upgrade();
        QCOMPARE(kept("productSalesTotals", "2026").value("r").toDouble(), 83.0);
        QCOMPARE(kept("productBranchSalesTotals", "2026").value("r").toDouble(), 83.0);
        // The triggers keep it from then on.
        Sql::exec(db, "UPDATE salesInvoices SET warehouseId = 'wh-2' WHERE id = 's-2'");
        // Moving s-2 to another warehouse leaves the sum over all warehouses alone, and voiding
        // s-1 takes its 70 away, so 83 becomes 13. Both updates reach the kept rows only through
        // the triggers that the upgrade put back.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id = 's-1'");
        QCOMPARE(kept("productBranchSalesTotals", "2026").value("r").toDouble(), 13.0);
        QVERIFY2(ProductSalesTotalsCheck::firstDifference(db).isEmpty(),
                 qPrintable(ProductSalesTotalsCheck::firstDifference(db)));
    }

    void profitRowsEqualAGroupedRead_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("a whole year") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("a whole month") << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("a month's first days") << QDate(2026, 3, 1) << QDate(2026, 3, 5);
        QTest::newRow("a month's last days") << QDate(2026, 3, 25) << QDate(2026, 3, 31);
        QTest::newRow("a month cut at both ends") << QDate(2026, 3, 5) << QDate(2026, 3, 20);
        QTest::newRow("the year so far") << QDate(2026, 1, 1) << QDate(2026, 12, 16);
        QTest::newRow("the last 365 days") << QDate(2025, 12, 17) << QDate(2026, 12, 16);
        QTest::newRow("across three years") << QDate(2025, 11, 15) << QDate(2027, 1, 10);
        QTest::newRow("a year less a day") << QDate(2026, 1, 2) << QDate(2026, 12, 31);
        QTest::newRow("one day at a month's end") << QDate(2026, 3, 31) << QDate(2026, 3, 31);
        QTest::newRow("new year's day") << QDate(2027, 1, 1) << QDate(2027, 1, 1);
        QTest::newRow("february of a leap year") << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("no sales") << QDate(2030, 1, 1) << QDate(2030, 12, 31);
        QTest::newRow("last day before first") << QDate(2026, 3, 20) << QDate(2026, 3, 5);
    }
    // Every data row rebuilds its database with the same fixed seed, so all the periods are read
    // against the same pattern of dates, statuses and amounts. Each is read through the kept sales
    // and through the grouped read, over all warehouses and for one.
    void profitRowsEqualAGroupedRead() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        const QStringList ids{scope.addProduct("Tea"), scope.addProduct("Coffee"), scope.addProduct("Sugar"),
                              scope.addProduct("Salt"), scope.addProduct("Gone")};
        Sql::exec(db, "UPDATE products SET costPrice = 2.5 WHERE id = ?", {ids[0]});
        Sql::exec(db, "UPDATE products SET costPrice = 7 WHERE id = ?", {ids[1]});
        Sql::exec(db, "UPDATE products SET isFrozen = 1 WHERE id = ?", {ids[3]});
        QRandomGenerator rng(58);
        QVERIFY(db.transaction());
        int n = 0;
        const auto invoiceAt = [&](const QString& stamp) {
            const QString id = QStringLiteral("s-%1").arg(++n);
            const QStringList statuses{"posted", "posted", "posted", "voided", "quote"};
            // The warehouse goes round by the invoice's number: s-1 gets "wh-1", s-2 gets "wh-2",
            // s-3 gets none, and so on. Three of the five statuses are posted, so about two
            // invoices in five must be left out of the figures.
            sale(db, id, stamp, statuses[rng.bounded(5)], n % 3 == 0 ? QVariant() : QVariant(n % 3 == 1 ? "wh-1" : "wh-2"),
                 rng.bounded(1, 5000));
            for (int l = 0, lines = rng.bounded(1, 4); l < lines; ++l) {
                line(db, id, ids[rng.bounded(int(ids.size()))], 0.5 * rng.bounded(1, 10), 0.25 * rng.bounded(0, 400));
            }
        };
        // Invoices lie one to three days apart, from November 2025 to early March 2028. That
        // covers each period in the table except the one in 2030, including the leap day and the
        // period that touches three years.
        for (QDate d(2025, 11, 1); d <= QDate(2028, 3, 5); d = d.addDays(rng.bounded(1, 4))) {
            invoiceAt(d.toString("yyyy-MM-dd") + QStringLiteral("T%1:30:00.000").arg(rng.bounded(8, 22), 2, 10, QChar('0')));
        }
        // The edges of days, months and years, and stamps between two days.
        for (const char* stamp : {"2026-03-31T23:59:59.999", "2026-04-01T00:00:00.000", "2026-03-01T00:00:00.000",
                                  "2026-02-28T23:59:59.999", "2025-12-31T23:59:59.999", "2027-01-01T00:00:00.000",
                                  "2026-03-31T23:59:59.9995", "2026-03-05", "2026-03-20 10:00", "2026-04",
                                  "2026-12-16T23:59:59.999", "2026-12-17T00:00:00.000", "2028-02-29T12:00:00.000"}) {
            // Stamps are compared as texts, which decides the odd ones. "2026-03-31T23:59:59.9995"
            // sorts after that day's .999 and before April; "2026-04" sorts before each full stamp
            // of April; "2026-03-05" sorts before that day's midnight, as does "2026-03-20 10:00"
            // before its own, because a blank sorts before "T".
            invoiceAt(QString::fromLatin1(stamp));
        }
        QVERIFY(db.commit());
        // A product gone since it was sold (its lines stay).
        Sql::exec(db, "DELETE FROM products WHERE id = ?", {ids[4]});
        const ReportPeriod period(from, to);
        // The single warehouse is asked for with blanks around its id, while the invoices hold
        // "wh-1". Both reads get the same padded id and have to take it in the same way.
        for (const std::optional<QString>& warehouse :
             {std::optional<QString>(), std::optional<QString>(QStringLiteral(" wh-1 "))}) {
            const QList<ProductProfitRow> kept = ProductProfitReader::rows(db, kOrg, kBranch, period, warehouse);
            const QList<ProductProfitRow> fresh = ProductProfitReader::groupedRows(db, kOrg, kBranch, period, warehouse);
            QVERIFY2(ReportRowsMatch::same(kept, fresh),
                     qPrintable(QStringLiteral("warehouse %1\nkept:\n%2\nfresh:\n%3")
                                    .arg(warehouse.value_or("all"), ReportRowsMatch::text(kept), ReportRowsMatch::text(fresh))));
            // As invoices are at most three days apart, a span of five days or more has some in
            // it, and an empty list would mean that the comparison proved nothing. The year bound
            // leaves out the period without sales, and the reversed period has a negative number
            // of days.
            if (!warehouse && from.daysTo(to) >= 4 && from.year() < 2029) {
                QVERIFY(!kept.isEmpty());
            }
        }
        // The frozen product is left out, the deleted one reads "?".
        const QList<ProductProfitRow> all = ProductProfitReader::rows(db, kOrg, kBranch, period, std::nullopt);
        for (const ProductProfitRow& r : all) {
            QVERIFY(r.productName != QLatin1String("Salt"));
        }
    }

    // Many products sold in several warehouses: the rows of a year (each
    // product's kept rows of every warehouse taken together, names and
    // costs read in one pass over the catalogue), of a month and of a
    // month and a half (names found by id beside the sums, or looked up
    // after them) and of a few days equal a grouped read of the lines, in
    // the same order of names as SQLite's (letters past the first 65,536
    // and those just below them included, long names alike in their first
    // bytes, one the start of another), with frozen products, products of
    // another branch, deleted ones and one named "?" as they read.
    void manyProductsOverWarehousesEqualAGroupedRead_data() {
        QTest::addColumn<int>("products");
        QTest::newRow("a few products") << 40;
        QTest::newRow("more than are looked up one by one") << 3500;
    }
    // Builds a catalogue of the given size with two invoices per product spread over 300 days,
    // then compares five periods with a grouped read. For each period it also checks that reading
    // in two, three or four parts gives the same list as reading in one.
    void manyProductsOverWarehousesEqualAGroupedRead() {
        QFETCH(int, products);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QVERIFY(db.transaction());
        // SQLite's default order compares the bytes of the stored text, and in UTF-8 a letter past
        // the first 65,536 starts with F0 and sorts after one that starts with EF. QString
        // compares UTF-16 units, where the same letter becomes a surrogate pair and sorts before
        // it. A sort made with QString's own comparison would therefore list the first two names
        // the other way round from SQLite.
        const QStringList names{QString::fromUtf8("\xF0\x9F\x8D\x8E apple"), QString::fromUtf8("\xEF\xAC\x81 fig"),
                                QString::fromUtf8("\xD8\xB4\xD8\xA7\xD9\x8A"), QStringLiteral("Tea"), QStringLiteral("tea"),
                                QStringLiteral(""),
                                // Long names alike in their first 22, 23
                                // and 24 bytes and on, and an Arabic one
                                // alike in its first 40, as a brand's
                                // products are.
                                QStringLiteral("Olive Oil Colgate 1 L #"), QStringLiteral("Olive Oil Colgate 1 L #0"),
                                QStringLiteral("Olive Oil Colgate 1 L "),
                                QStringLiteral("Olive Oil Colgate 1 L Extra Virgin Family Pack #"),
                                QString::fromUtf8("\xD8\xB2\xD9\x8A\xD8\xAA \xD8\xB2\xD9\x8A\xD8\xAA\xD9\x88\xD9\x86 "
                                                  "\xD8\xA7\xD9\x84\xD9\x85\xD8\xB1\xD8\xA7\xD8\xB9\xD9\x8A "
                                                  "\xD8\xA8\xD9\x83\xD8\xB1 1 \xD9\x84\xD8\xAA\xD8\xB1 #")};
        QStringList ids;
        for (int i = 0; i < products; ++i) {
            // The products deleted below, and the one renamed "?" with an
            // id between theirs.
            // And one whose id holds a quote and a backslash, as a list of
            // ids handed to SQLite in one text must keep them.
            const QString id = i == 1 || i == 4 || i == 7 || i == 9 ? QStringLiteral("g-%1").arg(i == 7 ? 5 : i)
                               : i == 10                          ? QStringLiteral("q\"\\ %1").arg(i)
                                                                  : UuidText::v4();
            // The position in this list is what the sales below use to pick a product. The ids
            // "g-1", "g-4" and "g-9" are deleted later and "g-5", at position 7, is renamed "?",
            // so in id order the product really named "?" falls between deleted ones that only
            // read so.
            ids << id;
            // The number added to each name keeps the names distinct. Positions 5, 102 and so on
            // belong to another branch, and 3, 34 and so on are frozen, so both sizes of catalogue
            // contain each kind.
            TestRows::insert(db, "products",
                             {{"id", id}, {"organizationId", kOrg}, {"branchId", i % 97 == 5 ? "br-other" : kBranch},
                              {"name", names[i % names.size()] + QString::number(i)}, {"salePrice", 3}, {"createdAt", "2026-01-01T00:00:00.000"},
                              {"costPrice", i % 5 == 0 ? QVariant(2) : QVariant(0.25 * (i % 13))},
                              {"isFrozen", i % 31 == 3 ? 1 : 0}});
        }
        int n = 0;
        for (int i = 0; i < products * 2; ++i) {
            const QString id = QStringLiteral("s-%1").arg(++n);
            // Since 37 and 300 have no common factor, the days visit all 300 before one repeats.
            // Even the small catalogue's 80 invoices reach the short period in October: invoice 8
            // lands 296 days after January 1, which is October 24.
            const QDate day = QDate(2026, 1, 1).addDays((i * 37) % 300);
            // Every seventeenth invoice is voided and must not count. Warehouses go round through
            // "wh-0", "wh-1", "wh-2" and none, so a product's kept rows are spread over several
            // warehouses and have to be added together.
            sale(db, id, day.toString("yyyy-MM-dd") + "T10:00:00.000", i % 17 == 0 ? "voided" : "posted",
                 i % 4 == 3 ? QVariant() : QVariant(QStringLiteral("wh-%1").arg(i % 4)), 10);
            line(db, id, ids[(i * 7) % products], 1 + i % 3, 2.5 * (i % 9));
            // 11 has no common factor with 40 or 3500, so this index reaches each product, and
            // reaches it twice in the loop. Those two invoices are as far apart as there are
            // products, which is not a multiple of 17, so at least one of them is not voided.
            // Frozen, deleted and other branches' products are thus all sold within the year.
            line(db, id, ids[(i * 11 + 3) % products], i % 2 ? 2 : 0.5, 4);
        }
        // A sale of the next year, read from the invoices of its days.
        sale(db, "s-next", "2027-01-05T09:00:00.000", "posted", "wh-1", 5);
        line(db, "s-next", ids[2], 1, 3);
        line(db, "s-next", ids[1], 2, 3);
        QVERIFY(db.commit());
        // Products gone since they sold read "?", beside a product named so:
        // ordered among each other by id.
        for (const int gone : {1, 4, 9}) {
            Sql::exec(db, "DELETE FROM products WHERE id = ?", {ids[gone]});
        }
        Sql::exec(db, "UPDATE products SET name = '?' WHERE id = ?", {ids[7]});
        // The last period holds only the sale of January 5, 2027, with two lines: one of a product
        // still there and one of "g-1", which is gone and reads "?". The loop above ends in
        // October 2026.
        for (const auto& [from, to] : {std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)},
                                       std::pair{QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                       std::pair{QDate(2026, 2, 10), QDate(2026, 3, 31)},
                                       std::pair{QDate(2026, 10, 20), QDate(2026, 10, 26)},
                                       std::pair{QDate(2027, 1, 3), QDate(2027, 1, 6)}}) {
            const ReportPeriod period(from, to);
            const QList<ProductProfitRow> kept = ProductProfitReader::rows(db, kOrg, kBranch, period, std::nullopt);
            const QList<ProductProfitRow> fresh = ProductProfitReader::groupedRows(db, kOrg, kBranch, period, std::nullopt);
            QVERIFY(!kept.isEmpty());
            QVERIFY2(ReportRowsMatch::same(kept, fresh), qPrintable(QStringLiteral("%1 to %2: %3 rows against %4")
                                                          .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate))
                                                          .arg(kept.size())
                                                          .arg(fresh.size())));
            // Read in ranges of ids at once, on connections of their own,
            // the lines are the same, of every warehouse or of one.
            for (const std::optional<QString>& warehouse : {std::optional<QString>(), std::optional<QString>("wh-2")}) {
                // The read in one part is the measure for the others. Sizes are compared first
                // because the loop indexes both lists, and rows are then compared position by
                // position, so parts joined in the wrong order would show up as well as wrong
                // sums.
                const auto alone = ProductPeriodSales::read(db, kOrg, kBranch, period, warehouse, 1);
                for (const int parts : {2, 3, 4}) {
                    const auto inParts = ProductPeriodSales::read(db, kOrg, kBranch, period, warehouse, parts);
                    QCOMPARE(inParts.size(), alone.size());
                    for (std::size_t i = 0; i < alone.size(); ++i) {
                        QCOMPARE(inParts[i].name, alone[i].name);
                        QCOMPARE(inParts[i].quantity, alone[i].quantity);
                        QCOMPARE(inParts[i].revenue, alone[i].revenue);
                        QCOMPARE(inParts[i].costPrice, alone[i].costPrice);
                    }
                }
            }
        }
    }

    // The quantities sold by category (as the count by category reads
    // them) equal one grouped read of the period's lines of the products
    // still in the branch and not frozen, read alone or in ranges of
    // products at once; and a customer's products (frozen ones too, gone
    // and other branches' ones as "?") equal the grouped read of its lines,
    // for a customer of most sales and one of a few: products without a
    // category or with an empty one, frozen, deleted and other branches'
    // products, voided sales, a year, a few days and the next year's days.
    void categoryAndCustomerSumsEqualAGroupedRead_data() {
        QTest::addColumn<int>("products");
        QTest::newRow("a few products") << 40;
        QTest::newRow("more than are looked up one by one") << 2600;
    }
    // Computes the expected sums by category and by customer with SQL over the item lines, then
    // compares them with the readers for five periods. The two differ in what they leave out: the
    // categories count only products still in the branch and not frozen, while a customer's list
    // keeps whatever was bought.
    void categoryAndCustomerSumsEqualAGroupedRead() {
        QFETCH(int, products);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QVERIFY(db.transaction());
        QStringList ids;
        for (int i = 0; i < products; ++i) {
            ids << UuidText::v4();
            // Out of six products, one has no category and one an empty one; both have to end up
            // in the same group, since the expected query turns null into an empty text. The rest
            // are spread over "cat-2" to "cat-5".
            const QVariant category = i % 6 == 0 ? QVariant() : i % 6 == 1 ? QVariant(QString()) : QVariant(QStringLiteral("cat-%1").arg(i % 6));
            TestRows::insert(db, "products",
                             {{"id", ids.last()}, {"organizationId", kOrg}, {"branchId", i % 97 == 5 ? "br-other" : kBranch},
                              {"name", QStringLiteral("item %1").arg(i)}, {"salePrice", 3},
                              {"createdAt", "2026-01-01T00:00:00.000"}, {"costPrice", 1}, {"categoryId", category},
                              {"isFrozen", i % 31 == 3 ? 1 : 0}});
        }
        for (int i = 0; i < products; ++i) {
            const QString id = QStringLiteral("s-%1").arg(i);
            sale(db, id, QDate(2026, 1, 1).addDays((i * 37) % 300).toString("yyyy-MM-dd") + "T10:00:00.000",
                 i % 17 == 0 ? "voided" : "posted", QStringLiteral("wh-%1").arg(i % 3), 10);
            line(db, id, ids[(i * 7) % products], 1 + i % 3, 2.5);
            line(db, id, ids[(i * 11 + 3) % products], i % 2 ? 2 : 0.5, 4);
            // sale() doesn't set a customer, so it is added here. One invoice in five goes to the
            // customer of few sales and four to the other, which gives the reader both a small and
            // a large share of a period's invoices.
            Sql::exec(db, "UPDATE salesInvoices SET customerId = ? WHERE id = ?",
                      {i % 5 == 0 ? QStringLiteral("c-few") : QStringLiteral("c-most"), id});
        }
        sale(db, "s-next", "2027-01-05T09:00:00.000", "posted", "wh-1", 5);
        line(db, "s-next", ids[2], 1, 3);
        Sql::exec(db, "UPDATE salesInvoices SET customerId = 'c-most' WHERE id = 's-next'");
        QVERIFY(db.commit());
        // The product's lines stay behind. Its quantities must vanish from the categories, where
        // the product has to be found, but its lines must still appear as "?" in the list of a
        // customer who bought it.
        Sql::exec(db, "DELETE FROM products WHERE id = ?", {ids[8]});
        for (const auto& [from, to] : {std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)},
                                       std::pair{QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                       std::pair{QDate(2026, 2, 10), QDate(2026, 3, 31)},
                                       std::pair{QDate(2026, 10, 20), QDate(2026, 10, 26)},
                                       std::pair{QDate(2027, 1, 3), QDate(2027, 1, 6)}}) {
            const ReportPeriod period(from, to);
            // The plain JOIN to products drops lines whose product is gone, frozen or in another
            // branch. The groups are ordered by category id as text, and the comparison below goes
            // by position, so the reader must return them in that order too.
            QList<std::pair<QString, double>> want;
            for (const QVariantMap& r :
                 Sql::rows(db,
                           QStringLiteral("SELECT COALESCE(p.categoryId, '') AS c, SUM(it.quantity) AS q FROM "
                                          "salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId = i.id JOIN "
                                          "products p ON p.id = it.productId AND p.organizationId = i.organizationId "
                                          "AND p.branchId = i.branchId AND p.isFrozen = 0 WHERE i.organizationId = ? "
                                          "AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND "
                                          "COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote') GROUP BY c "
                                          "ORDER BY c"),
                           {kOrg, kBranch, period.start(), period.end()})) {
                want.append({r.value("c").toString(), r.value("q").toDouble()});
            }
            QVERIFY(!want.isEmpty());
            for (const QString& customer : {QStringLiteral("c-most"), QStringLiteral("c-few")}) {
                // The LEFT JOIN keeps each product the customer bought, with "?" where the branch
                // has no such product. There is no test for frozen ones here, and rows that share
                // a name are ordered by product id.
                QList<std::tuple<QString, double, double>> lines;
                for (const QVariantMap& r : Sql::rows(
                         db,
                         QStringLiteral("SELECT COALESCE(p.name, '?') AS n, g.q AS q, g.r AS r FROM (SELECT "
                                        "it.productId AS productId, SUM(it.quantity) AS q, SUM(it.lineTotal) AS r FROM "
                                        "salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId = i.id WHERE "
                                        "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
                                        "i.invoiceDate <= ? AND i.customerId = ? AND COALESCE(i.invoiceStatus, "
                                        "'posted') NOT IN ('voided', 'quote') GROUP BY it.productId) g LEFT JOIN "
                                        "products p ON p.id = g.productId AND p.organizationId = ? AND p.branchId = ? "
                                        "ORDER BY n, g.productId"),
                         {kOrg, kBranch, period.start(), period.end(), customer, kOrg, kBranch})) {
                    lines.append({r.value("n").toString(), r.value("q").toDouble(), r.value("r").toDouble()});
                }
                // The next year's days hold a sale of the first only.
                QVERIFY(!lines.isEmpty() || customer == QStringLiteral("c-few"));
                {
                    const QList<CustomerProductTotalRow> got =
                        CustomerSalesReader::productTotals(db, kOrg, kBranch, period, customer);
                    const QString where = QStringLiteral("%1, %2 to %3")
                                              .arg(customer, from.toString(Qt::ISODate), to.toString(Qt::ISODate));
                    QVERIFY2(got.size() == lines.size(), qPrintable(where));
                    for (qsizetype i = 0; i < got.size(); ++i) {
                        const auto& [name, quantity, total] = lines[i];
                        // Plain equality of doubles works because the quantities and totals
                        // written above are whole numbers or halves, whose sums at this size are
                        // exact. Amounts in hundredths would need a tolerance here.
                        QVERIFY2(got[i].productName == name && got[i].quantitySold == quantity &&
                                     got[i].lineTotal == total,
                                 qPrintable(where + QStringLiteral(": ") + name));
                    }
                }
            }
            // Checks each split against the same expected list. A category's products can fall
            // into several parts, so its quantities have to be added together across parts and
            // still come out as one row.
            for (const int parts : {1, 2, 3, 4}) {
                const auto got = ProductPeriodSales::soldByCategory(db, kOrg, kBranch, period, parts);
                const QString where = QStringLiteral("%1 to %2 in %3 parts")
                                          .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate))
                                          .arg(parts);
                QVERIFY2(got.size() == std::size_t(want.size()), qPrintable(where));
                for (std::size_t i = 0; i < got.size(); ++i) {
                    QVERIFY2(got[i].categoryId == want[qsizetype(i)].first, qPrintable(where));
                    QVERIFY2(got[i].quantity == want[qsizetype(i)].second, qPrintable(where));
                }
            }
        }
    }

    // A branch large enough to be read in parts by itself: the screen's
    // read, on a worker's read-only connection, and the service's read on
    // the program's connection list what one grouped read of the lines
    // does.
    void largeBranchReadsInPartsAsTheScreenDoes() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QVERIFY(db.transaction());
        QStringList ids;
        // The number of products is taken from the reader's own threshold, so this branch is still
        // large enough if the constant changes. No number of parts is passed by this test; the
        // choice is left to the reader.
        for (int i = 0; i < int(ProductPeriodSales::kReadInPartsFrom); ++i) {
            ids << UuidText::v4();
            TestRows::insert(db, "products",
                             {{"id", ids.last()}, {"organizationId", kOrg}, {"branchId", kBranch},
                              {"name", QStringLiteral("item %1").arg(i)}, {"salePrice", 3},
                              {"createdAt", "2026-01-01T00:00:00.000"}, {"costPrice", 0.5 * (i % 7)}});
        }
        for (int i = 0; i < 3000; ++i) {
            const QString id = QStringLiteral("s-%1").arg(i);
            sale(db, id, QDate(2026, 1, 1).addDays(i % 70).toString("yyyy-MM-dd") + "T10:00:00.000", "posted",
                 QStringLiteral("wh-%1").arg(i % 3), 10);
            line(db, id, ids[(i * 13) % ids.size()], 1 + i % 4, 2.5 * (1 + i % 5));
            line(db, id, ids[(i * 29 + 7) % ids.size()], 2, 4);
        }
        // Must come before the read by Request, which is given the database's file name and not
        // this connection. Another connection sees only what has been committed.
        QVERIFY(db.commit());
        const ReportPeriod period(QDate(2026, 1, 1), QDate(2026, 12, 31));
        const QList<ProductProfitRow> fresh = ProductProfitReader::groupedRows(db, kOrg, kBranch, period, std::nullopt);
        // The sales above must touch more products than this constant. With fewer, the comparison
        // would pass without trying the way names are read for a long list.
        QVERIFY(fresh.size() > qsizetype(ProductPeriodSales::kLookedUpOneByOne));
        ProductProfitReader::Request request{db.databaseName(), kOrg, kBranch, period.from(), period.to(), std::nullopt};
        const ProductProfitReader::Result read = ProductProfitReader::read(request);
        // Checked ahead of the rows, so that a read that could not be made reports its own message
        // instead of turning up as a list that doesn't match.
        QVERIFY2(read.failure.isEmpty(), qPrintable(read.failure));
        QVERIFY(ReportRowsMatch::same(read.rows, fresh));
        QVERIFY(ReportRowsMatch::same(ProductProfitReader::rows(db, kOrg, kBranch, period, std::nullopt), fresh));
    }

    // A year's profit reads each product's kept year, not its lines: ten
    // times as many lines of the same products on the same days leave the
    // work the same.
    void yearReadDoesNotGrowWithTheLines() {
        // One slot per round: the first has 365 lines in the year, the second 3,650, with the same
        // days, the same number of invoices and the same 40 products. Only the number of lines
        // differs, so any large difference in steps comes from reading them.
        qint64 steps[2] = {0, 0};
        for (int round = 0; round < 2; ++round) {
            CatalogTestScope scope;
            QSqlDatabase db = scope.db();
            QVERIFY(db.transaction());
            // A sale every day of the year either way.
            const int lines = round == 0 ? 1 : 10;
            for (int i = 0; i < 365; ++i) {
                const QString id = QStringLiteral("s-%1").arg(i);
                sale(db, id, QDate(2026, 1, 1).addDays(i).toString("yyyy-MM-dd") + "T10:00:00.000", "posted",
                     QVariant(), 30);
                for (int p = 0; p < lines; ++p) {
                    // Spreads the lines over 40 products in either round: with one line a day, day
                    // 40 starts again at p-0; with ten lines a day, four days go through all of
                    // them. None of these ids is in the catalogue, yet each must still give a row,
                    // which is why 40 rows are expected below.
                    line(db, id, QStringLiteral("p-%1").arg((i * lines + p) % 40), 1, 6);
                }
            }
            QVERIFY(db.commit());
            // Gathers the planner's statistics after the bulk insert, so that in both rounds
            // SQLite chooses its plan from the tables as filled.
            Sql::exec(db, "ANALYZE");
            // Made only after the writes and ANALYZE, so that the count holds just the work of the
            // one read that follows.
            SqliteWorkCount work(db);
            const QList<ProductProfitRow> rows =
                ProductProfitReader::rows(db, kOrg, kBranch, ReportPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31)), {});
            QCOMPARE(rows.size(), qsizetype(40));
            steps[round] = work.steps();
        }
        // Allows the second round up to half as much work again, so 1,000 steps may become at most
        // 1,499. A read that went through ten times the lines would go far past that.
        QVERIFY2(steps[1] < steps[0] * 3 / 2, qPrintable(QStringLiteral("%1 then %2 steps").arg(steps[0]).arg(steps[1])));
    }

    // Posting a draft (both count) leaves the kept sales as they were and
    // costs the same whatever the number of lines; voiding takes them back.
    void postingADraftMovesNothing() {
        qint64 steps[2] = {0, 0};
        for (int round = 0; round < 2; ++round) {
            CatalogTestScope scope;
            QSqlDatabase db = scope.db();
            const int lines = round == 0 ? 1 : 20;
            sale(db, "s-1", "2026-03-01T11:00:00.000", "draft", "wh-1", 10.0 * lines);
            for (int p = 0; p < lines; ++p) {
                line(db, "s-1", QStringLiteral("p-%1").arg(p), 1, 10);
            }
            // Reads the kept table itself and not a report, so the checks show what the triggers
            // wrote. COALESCE gives 0 once the voided sale has left no revenue in the year.
            const auto revenue = [&] {
                return Sql::scalar(db, "SELECT COALESCE(SUM(revenue), 0) FROM productSalesTotals WHERE period = '2026'")
                    ->toDouble();
            };
            QCOMPARE(revenue(), 10.0 * lines);
            {
                SqliteWorkCount work(db);
                // A draft already counts, because only voided and quoted invoices are left out.
                // The update therefore changes the status but not whether the sale counts, and no
                // line has to be visited.
                Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'posted' WHERE id = 's-1'");
                steps[round] = work.steps();
            }
            QCOMPARE(revenue(), 10.0 * lines);
            Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id = 's-1'");
            QCOMPARE(revenue(), 0.0);
            QVERIFY2(ProductSalesTotalsCheck::firstDifference(db).isEmpty(),
                     qPrintable(ProductSalesTotalsCheck::firstDifference(db)));
        }
        // Equal and not merely close: had posting touched the lines at all, the invoice of 20
        // would take more steps than the invoice of one.
        QVERIFY2(steps[1] == steps[0], qPrintable(QStringLiteral("%1 then %2 steps").arg(steps[0]).arg(steps[1])));
    }

    // Whatever the weights, the signed pieces of a period hold each stamp
    // exactly once when the period's text range holds it and a month names
    // it, and not at all otherwise.
    void periodPiecesHoldExactlyThePeriodsStamps_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 58u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    // Works on texts and weights alone, without a database. For 40 random periods it counts how
    // often the signed pieces hold each stamp and compares this with a plain text comparison
    // against the period's start and end.
    void periodPiecesHoldExactlyThePeriodsStamps() {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        QStringList stamps;
        // Starts a few days before the earliest possible start of a period, 2025-01-01, so that
        // stamps just outside are tried too. Each day gives six stamps, among them one past .999,
        // one with only the day and one with a blank instead of "T"; the first of each month adds
        // a stamp with only the month.
        for (QDate d(2024, 12, 28); d <= QDate(2028, 1, 3); d = d.addDays(1)) {
            const QString day = d.toString("yyyy-MM-dd");
            stamps << day + "T00:00:00.000" << day + "T13:00:00.000" << day + "T23:59:59.999" << day + "T23:59:59.9995"
                   << day << day + " 08:00";
            if (d.day() == 1) {
                stamps << d.toString("yyyy-MM");
            }
        }
        // Runs parallel to the stamps, index by index, so each month is worked out once and not
        // again in every round. An empty entry stands for a stamp that names no month.
        QList<QString> months;
        for (const QString& s : std::as_const(stamps)) {
            months << ProductSalesTotalsCheck::monthOf(s);
        }
        using Kind = ProductSalesPeriodPlan::Piece::Kind;
        for (int round = 0; round < 40; ++round) {
            const QDate from = QDate(2025, 1, 1).addDays(rng.bounded(0, 1000));
            // Every fifth round ends on the last day of the year it starts in, which random ends
            // would seldom hit. The others end up to 499 days later, so many of them cross one or
            // two years' ends.
            const QDate to = round % 5 == 0 ? QDate(from.year(), 12, 31) : from.addDays(rng.bounded(0, 500));
            QHash<QDate, double> weights;
            // Every day of each year touched gets a weight, including days outside the period,
            // since a plan may take a whole kept year and subtract what doesn't belong. About a
            // quarter of the days weigh nothing, a quarter 5,000 to 45,000 and the rest 1 to 99,
            // which pushes the plan towards different splits.
            for (QDate d(from.year(), 1, 1); d <= QDate(to.year(), 12, 31); d = d.addDays(1)) {
                const int kind = rng.bounded(4);
                weights.insert(d, kind == 0 ? 0.0 : kind == 3 ? 5000.0 * rng.bounded(1, 10) : rng.bounded(1, 100));
            }
            const QList<ProductSalesPeriodPlan::Piece> pieces = ProductSalesPeriodPlan::of(from, to, weights);
            const ReportPeriod period(from, to);
            for (qsizetype i = 0; i < stamps.size(); ++i) {
                const QString& s = stamps[i];
                const QString& month = months[i];
                // The sum of the signs of the pieces that hold the stamp. When a kept year is
                // taken less its last days, a stamp in March is held once, while one in those last
                // days gets +1 and -1 and ends at 0. A stamp counted twice gives 2 and fails.
                int held = 0;
                for (const ProductSalesPeriodPlan::Piece& p : pieces) {
                    bool in = false;
                    // A kept year or month holds a stamp by the month it names, whatever its day
                    // or time. The other pieces compare the whole text, with each end either
                    // included or not, so that two pieces meeting at one stamp don't both take it.
                    // All three leave out a stamp without a month.
                    if (p.kind == Kind::keptYear) {
                        in = !month.isEmpty() && month.left(4) == p.period;
                    } else if (p.kind == Kind::keptMonth) {
                        in = !month.isEmpty() && month == p.period;
                    } else {
                        in = !month.isEmpty() && (p.fromIncluded ? s >= p.from : s > p.from) &&
                             (p.toIncluded ? s <= p.to : s < p.to);
                    }
                    held += in ? p.sign : 0;
                }
                // A stamp that names no month is expected nowhere, even if its text lies between
                // the start and the end.
                const int want = !month.isEmpty() && s >= period.start() && s <= period.end() ? 1 : 0;
                QVERIFY2(held == want, qPrintable(QStringLiteral("%1..%2, stamp %3: held %4 times")
                                                      .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate), s)
                                                      .arg(held)));
            }
        }
        // A whole year is read as its kept year; a year of which only the
        // first days have sales, as the kept year less the empty rest.
        QHash<QDate, double> early;
        // Sales on every day up to December 10 and no entry at all for the rest of the year.
        for (QDate d(2026, 1, 1); d <= QDate(2026, 12, 10); d = d.addDays(1)) {
            early.insert(d, 100);
        }
        // Reduces a plan to its kinds in order, one word a piece, so that a plan can be compared
        // as a single text. An empty plan gives an empty text.
        const auto kinds = [](const QList<ProductSalesPeriodPlan::Piece>& pieces) {
            QStringList out;
            for (const auto& p : pieces) {
                out << (p.kind == Kind::keptYear ? "year" : p.kind == Kind::keptMonth ? "month" : "stamps");
            }
            return out.join(' ');
        };
        QCOMPARE(kinds(ProductSalesPeriodPlan::of(QDate(2026, 1, 1), QDate(2026, 12, 31), early)),
                 QStringLiteral("year stamps"));
        const QString soFar = kinds(ProductSalesPeriodPlan::of(QDate(2026, 1, 1), QDate(2026, 12, 16), early));
        // Only the first piece is fixed here. How the days after December 16 are taken off again
        // is left open, so the test doesn't tie the plan to one particular split.
        QVERIFY2(soFar.startsWith(QStringLiteral("year")), qPrintable(soFar));
        // The end lies before the start, so the plan must have no pieces at all; a kept year or
        // month here would bring in sales from a period that holds nothing.
        QCOMPARE(kinds(ProductSalesPeriodPlan::of(QDate(2026, 3, 20), QDate(2026, 3, 5), early)), QString());
    }
};

QTEST_MAIN(TestProductSalesTotals)
#include "tst_product_sales_totals.moc"
