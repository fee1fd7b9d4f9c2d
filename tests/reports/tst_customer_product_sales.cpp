// The kept customer sales by product on a real database file: random writes
// to the sales invoices and their items (inserts, items before their
// invoice, each summed column changed, moves between invoices, days,
// customers and branches, voids, quotes turned into sales, deletes, odd
// stamps) leave them equal to a fresh grouped read; a file from before them
// gets them summed once; a customer's totals by product of a period (inside
// a month, across months, whole months, a year, the last 365 days, up to
// the latest sale) equal one grouped read of its invoices' lines after
// edits, voids, a changed customer, a deleted invoice and a deleted
// product; and the check at open finds a wrong kept row of the latest
// months and sums the table again.
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "reports/customer_sales_reader.h"
#include "reports/report_period.h"
#include "storage/database_migrate_log.h"
#include "storage/database_service.h"
#include "storage/schema/customer_product_sales_schema.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/customer_product_sales_check.h"
#include "support/report_rows_match.h"
#include "support/test_rows.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// The customer is a QVariant so a caller can pass QVariant() for a sale with no customer. The
// invoice total is a fixed 1 and has no tie to the lines, so amounts in these tests come from the
// items.
void sale(QSqlDatabase& db, const QString& id, const QString& stamp, const QString& status, const QVariant& customer,
          const QString& branch = kBranch) {
    TestRows::insert(db, "salesInvoices",
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", branch}, {"invoiceDate", stamp},
                      {"invoiceStatus", status}, {"customerId", customer}, {"total", 1}, {"paymentType", "cash"},
                      {"createdBy", "u"}});
}

// Each line gets a fresh UUID, so the same invoice and product can be written many times without
// an id clash. The unit price is derived, 30 for 2 pieces giving 15, and a quantity of 0, which
// the random writes do produce, gets price 0 instead of a division by zero.
void line(QSqlDatabase& db, const QString& invoiceId, const QString& productId, double quantity, double lineTotal) {
    TestRows::insert(db, "salesInvoiceItems",
                     {{"id", UuidText::v4()}, {"invoiceId", invoiceId}, {"productId", productId}, {"quantity", quantity},
                      {"unitPrice", quantity > 0 ? lineTotal / quantity : 0.0}, {"lineTotal", lineTotal}});
}

// An empty string means that the kept rows equal the fresh grouped read; otherwise the text
// describes the first difference and goes into the failure message.
QString checkDifference(QSqlDatabase& db) { return CustomerProductSalesCheck::firstDifference(db); }

// Gives an empty string when there is no log path or the file can't be opened, so a check that
// some text is absent from the log also passes when no log was written.
QString logText() {
    QFile f(DatabaseMigrateLog::path().value_or(QString()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test run makes its own CatalogTestScope and writes its own sales, so
// no test may count on rows another one left.
class TestCustomerProductSales : public QObject {
    Q_OBJECT

private slots:
    void randomWritesKeepTheKeptRows_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {7u, 31u, 2026u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    void randomWritesKeepTheKeptRows() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        const QStringList branches{kBranch, QStringLiteral("br-2")};
        // The stamps sit on both sides of month and year ends, and some are not full timestamps: a
        // month alone, a space in place of the T, a month 13. The kept rows must put each of them
        // in the same period as the grouped read does.
        const QStringList stamps{"2026-03-01T08:00:00.000", "2026-02-28T23:59:59.999", "2026-03-31T23:59:59.999",
                                 "2026-04-01T00:00:00.000", "2025-12-31T23:00:00.000", "2026-03",
                                 "2026-03-02 09:15",        "2026-13-01T00:00:00.000", ""};
        const QStringList statuses{"posted", "voided", "quote", "draft"};
        const QVariantList customers{QVariant(), QStringLiteral("c-1"), QStringLiteral("c-2"), QString()};
        const QStringList products{"p-1", "p-2", "p-3"};
        const auto pick = [&](const QStringList& l) { return l[rng.bounded(int(l.size()))]; };
        const auto someCustomer = [&] { return customers[rng.bounded(int(customers.size()))]; };
        // Amounts are multiples of 0.25, from 0.25 to 999.75, which a double holds exactly. Adding
        // and taking away such values in any order leaves no rounding residue, so a difference
        // points to a wrong sum and not to floating point noise.
        const auto money = [&] { return 0.25 * rng.bounded(1, 4000); };
        // Returns an empty string while the table has no rows; the steps below test for that
        // before they change or delete anything. The table name is put into the text because SQL
        // can't bind an identifier as a parameter.
        const auto someId = [&](const char* table) -> QString {
            const auto v = Sql::scalar(db, QStringLiteral("SELECT id FROM %1 ORDER BY random() LIMIT 1").arg(table));
            return v ? v->toString() : QString();
        };
        QStringList kinds;
        for (int step = 0; step < 250; ++step) {
            // Values 0 to 2 write an invoice and 3 to 5 a line, so rows build up faster than the
            // single values 10 and 11 delete them. Each of the values 6 to 13 is one kind of
            // change to stored rows.
            const int op = rng.bounded(14);
            QString what;
            const QString invoice = someId("salesInvoices");
            const QString item = someId("salesInvoiceItems");
            if (op < 3) {
                what = "invoice";
                // Now and then the invoice of lines written before it.
                const auto waiting = Sql::scalar(db, "SELECT invoiceId FROM salesInvoiceItems WHERE invoiceId NOT IN "
                                                     "(SELECT id FROM salesInvoices) LIMIT 1");
                // When lines are waiting for a missing invoice, its id is used about half the
                // time. The insert of that invoice then has to bring in lines that were stored
                // earlier, a path a plain insert of lines never takes.
                const QString id = waiting && rng.bounded(2) == 0 ? waiting->toString() : UuidText::v4();
                sale(db, id, pick(stamps), pick(statuses), someCustomer(), pick(branches));
            } else if (op < 6) {
                what = "line";
                // About one line in six, and each line written while there is no invoice, gets an
                // invoice id that doesn't exist yet. Such a line belongs to no sale until the
                // invoice step above picks up its id.
                line(db, invoice.isEmpty() || rng.bounded(6) == 0 ? UuidText::v4() : invoice, pick(products),
                     0.5 * rng.bounded(0, 20), money());
            } else if (item.isEmpty() || invoice.isEmpty()) {
                // The changes below need both a line and an invoice. Nothing was written in this
                // step, so the comparison at the end of the loop can be skipped too.
                continue;
            } else if (op == 6) {
                what = "line amount, quantity or product";
                const int which = rng.bounded(3);
                if (which == 0) {
                    Sql::exec(db, "UPDATE salesInvoiceItems SET lineTotal = ? WHERE id = ?", {money(), item});
                } else if (which == 1) {
                    Sql::exec(db, "UPDATE salesInvoiceItems SET quantity = ? WHERE id = ?", {0.5 * rng.bounded(9), item});
                } else {
                    Sql::exec(db, "UPDATE salesInvoiceItems SET productId = ? WHERE id = ?", {pick(products), item});
                }
            } else if (op == 7) {
                what = "line moved to another invoice";
                // The target invoice is drawn without regard to the line's present one, so the
                // move may cross customer, month, branch or status, or may set the same invoice
                // again and must then change nothing.
                Sql::exec(db, "UPDATE salesInvoiceItems SET invoiceId = ? WHERE id = ?", {invoice, item});
            } else if (op == 8) {
                what = "status";
                Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = ? WHERE id = ?", {pick(statuses), invoice});
            } else if (op == 9) {
                what = "day, customer or branch";
                const int which = rng.bounded(3);
                if (which == 0) {
                    Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = ? WHERE id = ?", {pick(stamps), invoice});
                } else if (which == 1) {
                    Sql::exec(db, "UPDATE salesInvoices SET customerId = ? WHERE id = ?", {someCustomer(), invoice});
                } else {
                    Sql::exec(db, "UPDATE salesInvoices SET branchId = ? WHERE id = ?", {pick(branches), invoice});
                }
            } else if (op == 10) {
                what = "delete line";
                Sql::exec(db, "DELETE FROM salesInvoiceItems WHERE id = ?", {item});
            } else if (op == 11) {
                what = "delete invoice";
                // This statement names the invoice alone, with no delete of its lines beforehand,
                // unlike the deletes in readsEqualAGroupedRead. The kept rows must drop the
                // invoice's share all the same.
                Sql::exec(db, "DELETE FROM salesInvoices WHERE id = ?", {invoice});
            } else if (op == 12) {
                what = "edit: lines written again";
                // Two of the new lines share product p-2, so they must add up within one kept row:
                // 2 lines and quantity 3 for that product if the invoice counts as a sale.
                Sql::exec(db, "DELETE FROM salesInvoiceItems WHERE invoiceId = ?", {invoice});
                line(db, invoice, "p-2", 1, money());
                line(db, invoice, "p-2", 2, money());
                line(db, invoice, "p-3", 2, money());
            } else {
                what = "unrelated column";
                // Notes, invoice total and unit price are not among the summed values, so the kept
                // rows must come out of these updates unchanged.
                Sql::exec(db, "UPDATE salesInvoices SET notes = ?, total = ? WHERE id = ?",
                          {UuidText::v4(), money(), invoice});
                Sql::exec(db, "UPDATE salesInvoiceItems SET unitPrice = ? WHERE id = ?", {money(), item});
            }
            kinds << what;
            // Comparing after each write, and not once at the end, ties a difference to the step
            // that caused it. The message carries the seed, the step number and the kind of write.
            const QString difference = checkDifference(db);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("seed %1 step %2 %3: %4").arg(seed).arg(step).arg(what, difference)));
        }
        // Guards against a run that passes without having tried these changes. With 250 steps over
        // 14 values each is drawn about 18 times, so a missing one means the branches above were
        // altered.
        QVERIFY(kinds.contains("delete invoice") && kinds.contains("status") && kinds.contains("day, customer or branch"));
    }

    // A file from before the kept rows: the upgrade sums what it holds, once.
    void upgradeSumsTheStoredRows() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        sale(db, "s-1", "2026-03-01T11:00:00.000", "posted", "c-1");
        line(db, "s-1", "p-1", 2, 30);
        line(db, "s-1", "p-1", 1, 40);
        // Dropping a table in SQLite removes the triggers attached to that table, but not those on
        // the invoice and item tables that write into it. Left in place, those would make the
        // inserts below fail on the missing table, so the loop drops them by name.
        Sql::exec(db, "DROP TABLE customerProductSalesTotals");
        for (const QVariantMap& r : Sql::rows(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name "
                                                  "LIKE 'trg_%_customer_products_%'")) {
            Sql::exec(db, "DROP TRIGGER " + r.value("name").toString());
        }
        // Written with no trigger to keep them: a sale, one without a
        // customer, a quote.
        sale(db, "s-2", "2026-04-01T11:00:00.000", "posted", "c-1");
        line(db, "s-2", "p-2", 1.5, 5);
        sale(db, "s-3", "2026-04-02T11:00:00.000", "posted", QVariant());
        line(db, "s-3", "p-2", 1, 9);
        sale(db, "s-4", "2026-04-03T11:00:00.000", "quote", "c-1");
        line(db, "s-4", "p-2", 1, 9);
        // Has to make the table and its triggers anew and also sum s-1 to s-4, whose kept rows are
        // gone or were never written.
        CustomerProductSalesSchema::create(db);
        QVERIFY2(checkDifference(db).isEmpty(), qPrintable(checkDifference(db)));
        // A SUM without GROUP BY returns one row even when nothing matches, so front() has a row
        // to give. The sums are then NULL and read as 0, which makes the comparison fail with a
        // clear value.
        const auto kept = [&](const char* period, const char* product) {
            return Sql::rows(db, "SELECT SUM(lines) AS n, SUM(quantity) AS q, SUM(revenue) AS r FROM "
                                 "customerProductSalesTotals WHERE customerId = 'c-1' AND period = ? AND productId = ?",
                             {period, product})
                .front();
        };
        // The two lines of s-1 fall into one row: 2 lines and 30 + 40 = 70.
        QCOMPARE(kept("2026-03", "p-1").value("n").toInt(), 2);
        QCOMPARE(kept("2026-03", "p-1").value("r").toDouble(), 70.0);
        QCOMPARE(kept("2026-04", "p-2").value("q").toDouble(), 1.5);
        QCOMPARE(kept("2026-04", "p-2").value("r").toDouble(), 5.0);
        // The two rows are c-1 with p-1 in March and c-1 with p-2 in April. The April row holds 5
        // from s-2 alone; the 9 of the sale without a customer and the 9 of the quote are left
        // out.
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM customerProductSalesTotals"), qint64(2));
        // A second call on a file that already has the table must not add the stored lines again;
        // doing so would turn the 5 into 10.
        CustomerProductSalesSchema::create(db);
        QCOMPARE(kept("2026-04", "p-2").value("r").toDouble(), 5.0);
        // The triggers are there again: a new line counts.
        line(db, "s-2", "p-2", 1, 2);
        // The 5 summed by the upgrade plus the 2 of the new line.
        QCOMPARE(kept("2026-04", "p-2").value("r").toDouble(), 7.0);
    }

    void readsEqualAGroupedRead_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("inside one month") << QDate(2026, 3, 5) << QDate(2026, 3, 20);
        QTest::newRow("across two months") << QDate(2026, 3, 18) << QDate(2026, 4, 9);
        QTest::newRow("a whole month") << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("three whole months") << QDate(2026, 3, 1) << QDate(2026, 5, 31);
        QTest::newRow("a whole year") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        // Both ends fall inside a December, so the period is a part of December 2025, eleven whole
        // months and a part of December 2026. The stamps at the end of 16 December and the start
        // of 17 December 2026 test its last day.
        QTest::newRow("the last 365 days") << QDate(2025, 12, 17) << QDate(2026, 12, 16);
        QTest::newRow("across three years") << QDate(2025, 11, 15) << QDate(2027, 1, 10);
        // Starting on 2 January makes January a partial month, while February to December stay
        // whole. A sale on 1 January must not slip in through a whole-month sum.
        QTest::newRow("a year less a day") << QDate(2026, 1, 2) << QDate(2026, 12, 31);
        QTest::newRow("up to the latest sale") << QDate(2027, 2, 10) << QDate(2027, 3, 6);
        QTest::newRow("the latest sale's month so far") << QDate(2027, 3, 1) << QDate(2027, 3, 6);
        QTest::newRow("one day at a month's end") << QDate(2026, 3, 31) << QDate(2026, 3, 31);
        QTest::newRow("no sales") << QDate(2030, 1, 1) << QDate(2030, 12, 31);
        // Here daysTo is -15, so the checks for a non-empty result are passed over and the test
        // asks that both reads agree on a reversed period.
        QTest::newRow("last day before first") << QDate(2026, 3, 20) << QDate(2026, 3, 5);
    }
    void readsEqualAGroupedRead() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        const QString ali = scope.addPartner("customers", "Ali");
        const QString zed = scope.addPartner("customers", "Zed");
        // The fourth product is deleted further down and the fifth has never had a catalogue row.
        // Lines of both must still be counted.
        const QStringList products{scope.addProduct("Tea"), scope.addProduct("Coffee"), scope.addProduct("Salt"),
                                   scope.addProduct("Gone"), QStringLiteral("never-a-product")};
        const QVariantList customers{ali, zed, QVariant()};
        // The fixed seed gives each period row the same run of days, statuses, customers and
        // amounts, so the non-empty checks at the end can rely on what falls in a short period.
        // Changing the seed, or adding a draw, shifts all later draws.
        QRandomGenerator rng(43);
        // One transaction spans the several hundred inserts; without it SQLite would commit each
        // insert on its own, which is far slower, and the setup is repeated for each period row.
        QVERIFY(db.transaction());
        int n = 0;
        QStringList ids;
        const auto invoiceAt = [&](const QString& stamp) {
            const QString id = QStringLiteral("s-%1").arg(++n);
            // Posted stands three times among five, so about 60 percent of the invoices are sales
            // and the rest are voided or quotes.
            const QStringList statuses{"posted", "posted", "posted", "voided", "quote"};
            sale(db, id, stamp, statuses[rng.bounded(5)], customers[rng.bounded(int(customers.size()))]);
            for (int l = 0, lines = rng.bounded(0, 5); l < lines; ++l) {
                line(db, id, products[rng.bounded(int(products.size()))], 0.5 * rng.bounded(1, 9),
                     0.25 * rng.bounded(0, 400));
            }
            // The ids collected here are the ones edited later. The latest sale is written without
            // this helper, so those edits never touch it.
            ids << id;
        };
        // Steps of one or two days leave few empty days. The loop ends by 4 March 2027, two days
        // before the latest sale, which must stay the newest stamp.
        for (QDate d(2025, 11, 1); d <= QDate(2027, 3, 4); d = d.addDays(rng.bounded(1, 3))) {
            invoiceAt(d.toString("yyyy-MM-dd") + QStringLiteral("T%1:30:00.000").arg(rng.bounded(8, 22), 2, 10, QChar('0')));
        }
        // The edges of days, months and years, and stamps between two days.
        for (const char* stamp : {"2026-03-31T23:59:59.999", "2026-04-01T00:00:00.000", "2026-03-01T00:00:00.000",
                                  "2026-02-28T23:59:59.999", "2025-12-31T23:59:59.999", "2027-01-01T00:00:00.000",
                                  "2026-03-31T23:59:59.9995", "2026-03-05", "2026-03-20 10:00", "2026-04",
                                  "2026-12-16T23:59:59.999", "2026-12-17T00:00:00.000"}) {
            // As text, 23:59:59.9995 sorts after 23:59:59.999 yet before the next day, "2026-04"
            // sorts between 31 March and 1 April, and "2026-03-05" sorts before that day's
            // midnight with a T. Both reads must place such stamps alike, and 5 and 20 March are
            // the ends of the first period row.
            invoiceAt(QString::fromLatin1(stamp));
        }
        // The latest sale, mid-month.
        sale(db, "s-latest", "2027-03-06T10:00:00.000", "posted", ali);
        line(db, "s-latest", products[0], 2, 7.5);
        QVERIFY(db.commit());
        // After the sales: lines edited and dropped, invoices voided, quotes
        // turned into sales, customers changed, invoices moved to another
        // day, invoices deleted, and a product deleted.
        for (int i = 0; i < ids.size(); i += 7) {
            const QString id = ids[i];
            switch ((i / 7) % 6) {
            case 0:
                Sql::exec(db, "UPDATE salesInvoiceItems SET lineTotal = lineTotal + 1.25, quantity = quantity + 0.5 "
                              "WHERE invoiceId = ?", {id});
                break;
            case 1:
                Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id = ?", {id});
                break;
            case 2:
                // The condition on the status turns quotes into sales and leaves a voided invoice
                // voided.
                Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'posted' WHERE id = ? AND invoiceStatus = "
                              "'quote'", {id});
                break;
            case 3:
                // Ali's invoices go to Zed and Zed's to Ali. For an invoice without a customer the
                // comparison with NULL is not true, so ELSE applies and it goes to Ali, becoming a
                // customer's sale for the first time.
                Sql::exec(db, "UPDATE salesInvoices SET customerId = CASE WHEN customerId = ? THEN ? ELSE ? END "
                              "WHERE id = ?", {ali, zed, ali, id});
                break;
            case 4:
                Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = '2026-03-15T12:00:00.000' WHERE id = ?", {id});
                break;
            default:
                Sql::exec(db, "DELETE FROM salesInvoiceItems WHERE invoiceId = ?", {id});
                Sql::exec(db, "DELETE FROM salesInvoices WHERE id = ?", {id});
                break;
            }
        }
        // Twenty lines dropped here and there. They are picked by the order
        // they were written in, not by their ids: the ids are random, and
        // which lines go decides whether a customer has any sale left in a
        // short period (the latest sale's line always stays).
        Sql::exec(db, "DELETE FROM salesInvoiceItems WHERE rowid IN (SELECT rowid FROM salesInvoiceItems WHERE "
                      "invoiceId <> 's-latest' ORDER BY (rowid * 37) % 101, rowid LIMIT 20)");
        Sql::exec(db, "DELETE FROM products WHERE id = ?", {products[3]});
        // Done before the reads are compared, so that a failure further down points to how the
        // period is put together and not to wrong kept rows.
        QVERIFY2(checkDifference(db).isEmpty(), qPrintable(checkDifference(db)));
        const ReportPeriod period(from, to);
        // The last name has no invoices, so it tests that the two reads also agree on a customer
        // with no sales.
        for (const QString& customer : {ali, zed, QStringLiteral("nobody")}) {
            const QList<ReportRow> kept =
                ReportRowsMatch::cells(CustomerSalesReader::productTotals(db, kOrg, kBranch, period, customer));
            const QList<ReportRow> fresh =
                ReportRowsMatch::cells(CustomerSalesReader::groupedProductTotals(db, kOrg, kBranch, period, customer));
            QVERIFY2(ReportRowsMatch::same(kept, fresh),
                     qPrintable(QStringLiteral("customer %1\nkept:\n%2\nfresh:\n%3")
                                    .arg(customer, ReportRowsMatch::text(kept), ReportRowsMatch::text(fresh))));
            // Two empty results would count as equal, so this asks for rows where sales are known
            // to exist. The shortest period it covers is 1 to 6 March 2027, exactly 5 days apart,
            // where both customers need a surviving sale. The one-day, reversed and 2030 rows are
            // exempt.
            if (customer != QLatin1String("nobody") && from.daysTo(to) >= 5 && from.year() < 2029) {
                QVERIFY(!kept.isEmpty());
            }
            // The shortest period that gets here is the three whole months, 91 days apart; the
            // periods across two months are 22 and 24 days apart and are too short to promise a
            // sale of each product.
            if (customer == ali && from.daysTo(to) >= 60 && from.year() < 2029) {
                // Every product, one gone and one never in the catalogue.
                QCOMPARE(kept.size(), qsizetype(5));
                // Two of the five products have no catalogue row, and the read is expected to show
                // "?" as the name and to put such a row first.
                QCOMPARE(CustomerSalesReader::productTotals(db, kOrg, kBranch, period, customer).front().productName,
                         QStringLiteral("?"));
            }
        }
    }

    // The check at open compares this month and the one before of the kept
    // rows (and any later) with their lines; a wrong row (a sum changed, a
    // row lost, a row of no sale) is found, the table summed again and the
    // migrate log says so. A month before those is left to the restore.
    void openFindsAWrongKeptRow_data() {
        // The damage is a statement run directly on the kept table, past the triggers. Each one
        // makes exactly one row disagree with the lines written in the test, which is what the
        // count there expects.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("foundAtOpen");
        QTest::newRow("a sum changed") << "UPDATE customerProductSalesTotals SET revenue = revenue + 0.5 WHERE "
                                          "period = '2026-05' AND productId = 'p-1'"
                                       << true;
        QTest::newRow("a quantity changed") << "UPDATE customerProductSalesTotals SET quantity = quantity * 2 WHERE "
                                               "period = '2026-04'"
                                            << true;
        QTest::newRow("a row lost") << "DELETE FROM customerProductSalesTotals WHERE period = '2026-05' AND "
                                       "productId = 'p-2'"
                                    << true;
        // Customer c-9 has no invoice, so no line leads to this row. It is found only if the
        // comparison also goes from the kept rows to the lines, and not just the other way.
        QTest::newRow("a row of no sale") << "INSERT INTO customerProductSalesTotals VALUES ('" + kOrg + "', '" +
                                                 kBranch + "', 'c-9', '2026-05', 'p-1', 1, 1, 1)"
                                          << true;
        QTest::newRow("a row of a later month") << "INSERT INTO customerProductSalesTotals VALUES ('" + kOrg + "', '" +
                                                       kBranch + "', 'c-1', '2026-09', 'p-1', 1, 1, 1)"
                                                << true;
        QTest::newRow("a sum of an older month") << "UPDATE customerProductSalesTotals SET revenue = 1 WHERE period = "
                                                    "'2026-03'"
                                                 << false;
    }
    void openFindsAWrongKeptRow() {
        QFETCH(QString, damage);
        QFETCH(bool, foundAtOpen);
        // With the clock at 20 May 2026, the open checks from April 2026 on, which is what the
        // months in the damage rows are built around. It has to be set before the scope opens the
        // database.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 20), QTime(9, 0)); });
        // Restores the clock even when a failed check returns early. Being declared before the
        // scope, it is destroyed after it, so the fixed date holds until the scope is gone.
        const auto clock = qScopeGuard([] { LocalTimestamp::resetClock(); });
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        sale(db, "s-1", "2026-03-10T11:00:00.000", "posted", "c-1");
        line(db, "s-1", "p-1", 1, 10);
        sale(db, "s-2", "2026-04-10T11:00:00.000", "posted", "c-1");
        line(db, "s-2", "p-1", 2, 20);
        sale(db, "s-3", "2026-05-10T11:00:00.000", "posted", "c-2");
        line(db, "s-3", "p-1", 1.5, 3.25);
        line(db, "s-3", "p-2", 1, 4);
        QVERIFY(CustomerProductSalesSchema::disagreements(db, QStringLiteral("2026-04")).isEmpty());
        // A first close and open with correct rows shows that the check stays silent when nothing
        // is wrong. Without this, the log text looked for at the end could stem from an earlier
        // open.
        DatabaseService::instance().closeDatabase();
        db = scope.db();
        QVERIFY(!logText().contains("customer product sales"));
        Sql::exec(db, damage);
        QVERIFY(!checkDifference(db).isEmpty());
        // Counting from March includes the older month, so all the damage rows give 1 here.
        // Counting from April, the range used at open, gives 0 for the March row.
        QCOMPARE(CustomerProductSalesSchema::disagreements(db, QStringLiteral("2026-03")).size(), qsizetype(1));
        QCOMPARE(CustomerProductSalesSchema::disagreements(db, QStringLiteral("2026-04")).size(),
                 qsizetype(foundAtOpen ? 1 : 0));
        // The check runs when the database is opened, so the damaged file has to be closed and
        // opened again before its effect can be seen.
        DatabaseService::instance().closeDatabase();
        db = scope.db();
        if (!foundAtOpen) {
            // The wrong March sum must survive the open and leave no trace in the log; a result of
            // no difference would mean that the check reads further back than the two months.
            QVERIFY(!checkDifference(db).isEmpty());
            QVERIFY(!logText().contains("customer product sales"));
            return;
        }
        QVERIFY2(checkDifference(db).isEmpty(), qPrintable(checkDifference(db)));
        QVERIFY(CustomerProductSalesSchema::disagreements(db, QStringLiteral("2026-04")).isEmpty());
        QVERIFY2(logText().contains("kept totals disagreed with their rows and were rebuilt: customer product sales of"),
                 qPrintable(logText()));
    }
};

// QTEST_MAIN supplies main() and runs the slots. The .moc include after it is needed because the
// Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestCustomerProductSales)
#include "tst_customer_product_sales.moc"
