// The kept customer sales on a real database file: random writes to the
// sales invoices and their items (inserts, items before their invoice, each
// summed column changed, moves between invoices, days, customers and
// branches, voids, quotes, deletes, odd stamps) leave them equal to a fresh
// grouped read; a file from before them gets them summed once; and the
// estimated tax by customer, a customer's invoice totals and the estimated
// tax by product of a period (whole and cut months and years, across years,
// one day, stamps at the edges of days and months, invoices without a
// customer or with one that is gone) equal one grouped read of the period's
// invoices and item lines, and a year's read does not grow with its lines;
// the kept list of invoices without item lines follows the same writes and
// gives the period's opening balances; and the store-movement dashboard of
// those periods (top customers, each day's sales, the cash, the sales and
// purchases by payment bucket with split invoices by their parts, the
// discounts and the returns) equals grouped reads of the rows, before and
// after edits, voids, payment types changed and splits edited.
#include "core/domain_context.h"
#include "foundation/uuid_text.h"
#include "reports/customer_sales_reader.h"
#include "reports/report_period.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "reports/store_movement_summary_reader.h"
#include "storage/schema/customer_sales_totals_schema.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/customer_sales_totals_check.h"
#include "support/report_rows_match.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QHash>
#include <QtTest>
#include <cmath>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;
// Label for the row that gathers sales without a customer. The kept and the grouped tax read are
// both given it, so that row carries the same name in both lists.
const QString kNoCustomer = QStringLiteral("none");

// Inserts one sales invoice with the stamp stored exactly as given, malformed or not. A null
// customer makes an invoice without one. The defaults suit the tests that look at neither payments
// nor discounts.
void sale(QSqlDatabase& db, const QString& id, const QString& stamp, const QString& status, const QVariant& customer,
          double total, const QString& branch = kBranch, const QString& paymentType = QStringLiteral("cash"),
          double discount = 0) {
    TestRows::insert(db, "salesInvoices",
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", branch}, {"invoiceDate", stamp},
                      {"invoiceStatus", status}, {"customerId", customer}, {"total", total}, {"paymentType", paymentType},
                      {"discountAmount", discount}, {"createdBy", "u"}});
}

// Inserts one part of an invoice paid by splits. The random id lets one invoice hold several
// parts, and the kind tells a sale's parts from a purchase's.
void paymentSplit(QSqlDatabase& db, const QString& kind, const QString& invoiceId, const QString& type, double amount) {
    TestRows::insert(db, "invoice_payment_splits",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch}, {"invoiceKind", kind},
                      {"invoiceId", invoiceId}, {"paymentType", type}, {"amount", amount}});
}

// A period's invoices of one kind read straight from the rows: the counted
// ones' count, totals and discounts, and each payment bucket's amount (the
// invoices' own, or their splits' for an invoice paid by splits) and count
// (invoices not paid by splits).
struct GroupedPayments {
    qint64 invoices = 0;
    double total = 0;
    double discount = 0;
    // An invoice paid by splits adds to the amounts through its parts but to no count. A bucket
    // with no rows is missing from the hash and reads as zero through value().
    QHash<QString, double> bucketAmounts;
    QHash<QString, qint64> bucketCounts;
};

// Makes the expected figures in two reads: the invoices grouped by their own payment type, then
// the parts of the invoices paid by splits. Both share one filter and its binds, so they cover the
// same invoices.
GroupedPayments groupedPayments(QSqlDatabase& db, bool sales, const ReportPeriod& period) {
    const QString table = sales ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
    // A null status counts as posted. Sales leave out voided invoices and quotes, while purchases
    // leave out voided ones alone; a draft sale is therefore counted.
    const QString counted = sales ? QStringLiteral("COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote')")
                                  : QStringLiteral("COALESCE(i.invoiceStatus, 'posted') <> 'voided'");
    // SQL that folds a payment type into its bucket, ignoring case and outer spaces: "Bank" and
    // "wallet" become card, " Split " becomes split. A null or unlisted type matches no WHEN and
    // falls to cash.
    const auto bucket = [](const char* column) {
        return QStringLiteral("CASE LOWER(TRIM(%1)) WHEN 'wallet' THEN 'card' WHEN 'bank' THEN 'card' WHEN 'card' "
                              "THEN 'card' WHEN 'transfer' THEN 'card' WHEN 'wire' THEN 'card' WHEN 'check' THEN "
                              "'check' WHEN 'deferred' THEN 'deferred' WHEN 'split' THEN 'split' ELSE 'cash' END")
            .arg(QLatin1String(column));
    };
    // Both ends of the period are included, and the stamp is compared as it is stored, without
    // being parsed into a date.
    const QString where = QStringLiteral(" WHERE i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
                                         "i.invoiceDate <= ? AND ") +
                          counted;
    // In the order of the four placeholders of the filter. The second read puts its invoice kind
    // in front, because that placeholder stands in the JOIN, ahead of the WHERE.
    const QVariantList binds{kOrg, kBranch, period.start(), period.end()};
    GroupedPayments out;
    for (const QVariantMap& r : Sql::rows(db,
                                          QStringLiteral("SELECT %1 AS b, COUNT(*) AS n, SUM(i.total) AS t, "
                                                         "SUM(i.discountAmount) AS d FROM %2 i")
                                                  .arg(bucket("i.paymentType"), table) +
                                              where + QStringLiteral(" GROUP BY b"),
                                          binds)) {
        // The period's total takes in the split invoices too, at their own total, whatever their
        // parts add up to.
        out.invoices += r.value("n").toLongLong();
        out.total += r.value("t").toDouble();
        out.discount += r.value("d").toDouble();
        // A split invoice must not enter a bucket at its own total, since its parts are added
        // below. One of 100 paid by 60 cash and 30 wallet gives 100 to the total, 60 to cash and
        // 30 to card, and leaves the bucket counts alone.
        if (r.value("b").toString() != QLatin1String("split")) {
            out.bucketAmounts[r.value("b").toString()] += r.value("t").toDouble();
            out.bucketCounts[r.value("b").toString()] += r.value("n").toLongLong();
        }
    }
    // The payment type of the invoice is tested again here because parts can outlive it: an
    // invoice switched from split to cash may still have its parts stored, and they must no longer
    // count.
    for (const QVariantMap& r : Sql::rows(
             db,
             QStringLiteral("SELECT %1 AS b, SUM(sp.amount) AS a FROM %2 i JOIN invoice_payment_splits sp ON "
                            "sp.invoiceId = i.id AND sp.invoiceKind = ? AND sp.organizationId = i.organizationId AND "
                            "sp.branchId = i.branchId")
                     .arg(bucket("sp.paymentType"), table) +
                 where + QStringLiteral(" AND LOWER(TRIM(i.paymentType)) = 'split' GROUP BY b"),
             QVariantList{sales ? QStringLiteral("sale") : QStringLiteral("purchase")} + binds)) {
        out.bucketAmounts[r.value("b").toString()] += r.value("a").toDouble();
    }
    return out;
}

// A period's counted returns of one kind: their total and count.
std::pair<double, qint64> groupedReturns(QSqlDatabase& db, const char* table, const ReportPeriod& period) {
    // An aggregate without GROUP BY gives one row even when no return matches, so front() has a
    // row to take; COALESCE turns the null sum of such a period into 0.
    const QVariantMap r = Sql::rows(db,
                                    QStringLiteral("SELECT COALESCE(SUM(total), 0) AS t, COUNT(*) AS n FROM %1 WHERE "
                                                   "organizationId = ? AND branchId = ? AND returnDate >= ? AND "
                                                   "returnDate <= ? AND COALESCE(returnStatus, 'posted') <> 'voided'")
                                        .arg(QLatin1String(table)),
                                    {kOrg, kBranch, period.start(), period.end()})
                              .front();
    return {r.value("t").toDouble(), r.value("n").toLongLong()};
}

// Inserts one item line. It does not look whether the invoice exists, which lets the random test
// write lines ahead of their invoice.
void line(QSqlDatabase& db, const QString& invoiceId, const QString& productId, double quantity, double lineTotal) {
    // The unit price is worked back from the line total, 30 for 2 giving 15. A quantity of zero
    // gets a price of 0 instead of a division by zero.
    TestRows::insert(db, "salesInvoiceItems",
                     {{"id", UuidText::v4()}, {"invoiceId", invoiceId}, {"productId", productId}, {"quantity", quantity},
                      {"unitPrice", quantity > 0 ? lineTotal / quantity : 0.0}, {"lineTotal", lineTotal}});
}

// The kept list of invoices without item lines (every column it keeps),
// and the same read fresh.
const char* const kItemlessColumns =
    "id, organizationId, branchId, invoiceDate, invoiceNumber, invoiceStatus, total, paymentType, customerId";
// Turns each row into one text with its cells joined by a bar, in the order the query gives, so
// two lists can be compared whole and a failure shows the differing row. The query has to sort its
// rows itself.
QStringList itemlessRows(QSqlDatabase& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = Sql::exec(db, sql);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c) {
            // A null is written out so that it differs from an empty text; otherwise a kept row
            // holding one where the invoice holds the other would pass as equal.
            cells << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
// The stored list as it stands. It takes the same columns and the same sort by id as
// itemlessFresh, without which equal contents would not compare equal.
QStringList itemlessKept(QSqlDatabase& db) {
    return itemlessRows(db, QStringLiteral("SELECT %1 FROM salesInvoicesWithoutItems ORDER BY id")
                                .arg(QLatin1String(kItemlessColumns)));
}
// The expected list, found by probing each invoice of any branch, status or stamp for a line. No
// period or status filter applies, so voided invoices and quotes without lines belong in it as
// well.
QStringList itemlessFresh(QSqlDatabase& db) {
    return itemlessRows(db, QStringLiteral("SELECT %1 FROM salesInvoices i WHERE NOT EXISTS (SELECT 1 FROM "
                                           "salesInvoiceItems it WHERE it.invoiceId = i.id) ORDER BY id")
                                .arg(QLatin1String(kItemlessColumns)));
}
} // namespace

// Each test gets the same figures in two ways, from what is kept and from the rows themselves, and
// fails where they part. The grouped reads are the yardstick: a change to what counts as a sale
// has to be made in them and in the kept reads alike.
class TestCustomerSalesTotals : public QObject {
    Q_OBJECT

private slots:
    // One run for each seed, named after it so that a failure tells which stream of operations it
    // came from.
    void randomWritesKeepTheKeptSales_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {5u, 23u, 71u, 2026u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    // Applies up to 300 random writes and compares after each one that was made, not just at the
    // end, so a failure names the very write that broke the kept rows and a later write cannot
    // hide it.
    void randomWritesKeepTheKeptSales() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        const QStringList branches{kBranch, QStringLiteral("br-2")};
        // Instants on both sides of month and year ends, then stamps that are cut short, use a
        // space for the T, name a month 13 or are empty. The kept rows must agree with a fresh
        // read on these as well.
        const QStringList stamps{"2026-03-01T08:00:00.000", "2026-02-28T23:59:59.999", "2026-03-31T23:59:59.999",
                                 "2026-04-01T00:00:00.000", "2025-12-31T23:00:00.000", "2026-01-01T00:00:00.000",
                                 "2026-03", "2026-03-02", "2026-03-02 09:15", "2026-13-01T00:00:00.000", ""};
        const QStringList statuses{"posted", "voided", "quote", "draft"};
        // No customer comes in two forms, a null variant and an empty string, next to two ordinary
        // ids.
        const QVariantList customers{QVariant(), QStringLiteral("c-1"), QStringLiteral("c-2"), QString()};
        // The upper bound of bounded() is left out, so the index runs from 0 to the size less one.
        // The list must not be empty.
        const auto pick = [&](const QStringList& l) { return l[rng.bounded(int(l.size()))]; };
        const auto someCustomer = [&] { return customers[rng.bounded(int(customers.size()))]; };
        // From 0.01 to 999.99, as the bound draws 1 to 99999.
        const auto money = [&] { return 0.01 * rng.bounded(1, 100000); };
        // Picks a stored row with the database's own random(), which the seed does not steer; the
        // seed settles the operations and the values written.
        const auto someId = [&](const char* table) -> QString {
            const auto v = Sql::scalar(db, QStringLiteral("SELECT id FROM %1 ORDER BY random() LIMIT 1").arg(table));
            // An empty table gives an empty id, which the step below uses to tell that there is
            // nothing to change yet.
            return v ? v->toString() : QString();
        };
        QStringList kinds;
        for (int step = 0; step < 300; ++step) {
            // Of the 14 outcomes three insert an invoice and three insert a line, while the other
            // eight kinds of write get one each. The tables therefore tend to grow in spite of the
            // deletes.
            const int op = rng.bounded(14);
            QString what;
            const QString invoice = someId("salesInvoices");
            const QString item = someId("salesInvoiceItems");
            if (op < 3) {
                what = "invoice";
                // Now and then the invoice of lines written before it.
                const auto waiting = Sql::scalar(db, "SELECT invoiceId FROM salesInvoiceItems WHERE invoiceId NOT IN "
                                                     "(SELECT id FROM salesInvoices) LIMIT 1");
                // An invoice that takes the id of waiting lines has items from its first moment,
                // so it must not enter the list of invoices without lines, and the lines' revenue
                // starts to count with it. Half of the inserts do this while such lines exist.
                const QString id = waiting && rng.bounded(2) == 0 ? waiting->toString() : UuidText::v4();
                sale(db, id, pick(stamps), pick(statuses), someCustomer(), money(), pick(branches));
            } else if (op < 6) {
                what = "line";
                // About one line in six, and each line written while there is no invoice, goes to
                // an id that no invoice has yet. Quantities run from 0 to 9.5 in halves, so zero
                // is among them.
                line(db, invoice.isEmpty() || rng.bounded(6) == 0 ? UuidText::v4() : invoice, "p-1",
                     0.5 * rng.bounded(0, 20), money());
            } else if (item.isEmpty() || invoice.isEmpty()) {
                // The remaining writes change a stored row and need both an invoice and a line.
                // Skipping changes nothing, so there is nothing to compare, and the step is not
                // noted in kinds.
                continue;
            } else if (op == 6) {
                what = "line amount";
                Sql::exec(db, "UPDATE salesInvoiceItems SET lineTotal = ? WHERE id = ?", {money(), item});
            } else if (op == 7) {
                what = "line moved to another invoice";
                // One write can touch two invoices: the old one may lose its last line and join
                // the list of those without lines, while the new one may leave that list. The line
                // may also have belonged to no invoice before.
                Sql::exec(db, "UPDATE salesInvoiceItems SET invoiceId = ? WHERE id = ?", {invoice, item});
            } else if (op == 8) {
                what = "status";
                // Moves in both directions: a voided invoice or a quote can become posted again
                // and has to be added back, not just taken off.
                Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = ? WHERE id = ?", {pick(statuses), invoice});
            } else if (op == 9) {
                what = "day, customer, branch, total, payment or number";
                // Changes one column at a time, so a column that the upkeep overlooks shows by
                // itself. All six are among kItemlessColumns, which means the kept list must
                // follow each of them.
                const int which = rng.bounded(6);
                if (which == 0) {
                    Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = ? WHERE id = ?", {pick(stamps), invoice});
                } else if (which == 1) {
                    Sql::exec(db, "UPDATE salesInvoices SET customerId = ? WHERE id = ?", {someCustomer(), invoice});
                } else if (which == 2) {
                    Sql::exec(db, "UPDATE salesInvoices SET branchId = ? WHERE id = ?", {pick(branches), invoice});
                } else if (which == 3) {
                    Sql::exec(db, "UPDATE salesInvoices SET total = ? WHERE id = ?", {money(), invoice});
                } else if (which == 4) {
                    Sql::exec(db, "UPDATE salesInvoices SET paymentType = ? WHERE id = ?",
                              {pick({"cash", "deferred", "card"}), invoice});
                } else {
                    Sql::exec(db, "UPDATE salesInvoices SET invoiceNumber = ? WHERE id = ?",
                              {rng.bounded(1, 1000000), invoice});
                }
            } else if (op == 10) {
                what = "delete line";
                // When this was the invoice's last line, the invoice has to come back into the
                // list of those without lines.
                Sql::exec(db, "DELETE FROM salesInvoiceItems WHERE id = ?", {item});
            } else if (op == 11) {
                what = "delete invoice";
                Sql::exec(db, "DELETE FROM salesInvoices WHERE id = ?", {invoice});
            } else if (op == 12) {
                what = "edit: lines written again";
                // For a moment the invoice has no lines at all, then gets two. The kept rows must
                // come out right after passing through that state, with the old lines' amounts
                // taken off once.
                Sql::exec(db, "DELETE FROM salesInvoiceItems WHERE invoiceId = ?", {invoice});
                line(db, invoice, "p-2", 1, money());
                line(db, invoice, "p-3", 2, money());
            } else {
                what = "unrelated column";
                // These columns are in neither the kept list nor the sums, so writing them must
                // leave both as they were.
                Sql::exec(db, "UPDATE salesInvoices SET notes = ?, warehouseId = ? WHERE id = ?",
                          {UuidText::v4(), UuidText::v4(), invoice});
                Sql::exec(db, "UPDATE salesInvoiceItems SET quantity = ?, productId = ? WHERE id = ?",
                          {rng.bounded(1, 9), UuidText::v4(), item});
            }
            kinds << what;
            QCOMPARE(itemlessKept(db), itemlessFresh(db));
            // An empty text means that the kept sums and a fresh grouped read agree; otherwise it
            // describes the first place where they differ.
            const QString difference = CustomerSalesTotalsCheck::firstDifference(db);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("seed %1 step %2 %3: %4").arg(seed).arg(step).arg(what, difference)));
        }
        // Without this a run whose steps were mostly skipped would pass while having tested
        // little. It asks for the writes that take amounts away or move them between groups.
        QVERIFY(kinds.contains("delete invoice") && kinds.contains("status") &&
                kinds.contains("day, customer, branch, total, payment or number"));
    }

    // A file from before the kept customer sales: the upgrade sums what it
    // holds, once.
    void upgradeSumsTheStoredRows() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        sale(db, "s-1", "2026-03-01T11:00:00.000", "posted", "c-1", 70);
        line(db, "s-1", "p-1", 2, 30);
        line(db, "s-1", "p-1", 1, 40);
        // Dropping the table and then the triggers takes the file back to the state before the
        // upgrade, while the invoice and its lines stay.
        Sql::exec(db, "DROP TABLE customerSalesTotals");
        // The triggers must go before the next insert, because one that still wrote to the dropped
        // table would make that insert fail. A trigger's name cannot be bound as a value, so it is
        // joined into the statement.
        for (const QVariantMap& r : Sql::rows(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name "
                                                  "LIKE 'trg_%_customer_sales_%'")) {
            Sql::exec(db, "DROP TRIGGER " + r.value("name").toString());
        }
        sale(db, "s-2", "2026-04-01T11:00:00.000", "posted", QVariant(), 5); // written with no trigger to keep it
        line(db, "s-2", "p-1", 1, 5);
        sale(db, "s-3", "2026-04-02T11:00:00.000", "posted", "c-1", 8); // an invoice without lines
        // Has to both build the table and fill it from the three stored invoices, two of which
        // were written while nothing kept the sums.
        CustomerSalesTotalsSchema::create(db);
        QVERIFY2(CustomerSalesTotalsCheck::firstDifference(db).isEmpty(),
                 qPrintable(CustomerSalesTotalsCheck::firstDifference(db)));
        // Adds up the kept rows under one period key, which is a year such as "2026" or a month
        // such as "2026-03", with sales to a customer and sales without one held apart by the
        // flag.
        const auto kept = [&](const char* period, int noCustomer) {
            return Sql::rows(db, "SELECT SUM(invoices) AS n, SUM(total) AS t, SUM(lines) AS l, SUM(revenue) AS r FROM "
                                 "customerSalesTotals WHERE period = ? AND noCustomer = ?",
                             {period, noCustomer})
                .front();
        };
        // The customer has s-1 and s-3, so 2 invoices and 70 + 8 = 78, but 2 lines, as s-3 has
        // none. The 5 of s-2 stands under no customer, and March holds the 30 + 40 of s-1.
        QCOMPARE(kept("2026", 0).value("n").toInt(), 2);
        QCOMPARE(kept("2026", 0).value("t").toDouble(), 78.0);
        QCOMPARE(kept("2026", 0).value("l").toInt(), 2);
        QCOMPARE(kept("2026", 1).value("r").toDouble(), 5.0);
        QCOMPARE(kept("2026-03", 0).value("r").toDouble(), 70.0);
        // A second call on a file already upgraded must not add the rows again; had it done so,
        // the total would read 156.
        CustomerSalesTotalsSchema::create(db);
        QCOMPARE(kept("2026", 0).value("t").toDouble(), 78.0);
    }

    void readsEqualAGroupedRead_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("a whole year") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("a whole month") << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("a month's first days") << QDate(2026, 3, 1) << QDate(2026, 3, 5);
        QTest::newRow("a month cut at both ends") << QDate(2026, 3, 5) << QDate(2026, 3, 20);
        // Ends on 16 December 2026, between two of the stamps written by hand: the last
        // millisecond of that day belongs to the period and the midnight after it does not.
        QTest::newRow("the last 365 days") << QDate(2025, 12, 17) << QDate(2026, 12, 16);
        // Holds the whole of 2026 between a cut year on either side, so whole years, whole months
        // and single days all have to be put together without a gap or an overlap.
        QTest::newRow("across three years") << QDate(2025, 11, 15) << QDate(2027, 1, 10);
        // The missing first day means that the year's sum cannot be used as it is, though eleven
        // whole months remain.
        QTest::newRow("a year less a day") << QDate(2026, 1, 2) << QDate(2026, 12, 31);
        QTest::newRow("one day at a month's end") << QDate(2026, 3, 31) << QDate(2026, 3, 31);
        QTest::newRow("new year's day") << QDate(2027, 1, 1) << QDate(2027, 1, 1);
        QTest::newRow("no sales") << QDate(2030, 1, 1) << QDate(2030, 12, 31);
        // A reversed period has no expected contents written down; both ways of reading just have
        // to agree on it. Its length in days is negative, so the checks for non-empty results pass
        // it by.
        QTest::newRow("last day before first") << QDate(2026, 3, 20) << QDate(2026, 3, 5);
    }
    void readsEqualAGroupedRead() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        const QString ali = scope.addPartner("customers", "Ali");
        const QString zed = scope.addPartner("customers", "Zed");
        const QString gone = scope.addPartner("customers", "Gone");
        // The order matters to the lines below: the third product is frozen before the sales and
        // the fourth is deleted after them.
        const QStringList products{scope.addProduct("Tea"), scope.addProduct("Coffee"), scope.addProduct("Salt"),
                                   scope.addProduct("Gone")};
        Sql::exec(db, "UPDATE products SET isFrozen = 1 WHERE id = ?", {products[2]});
        // Two customers that stay, one deleted after the sales, none at all, and an id that never
        // had a customer row.
        const QVariantList customers{ali, zed, gone, QVariant(), QStringLiteral("never-a-customer")};
        // This stream decides the days, statuses, customers and lines, and the next one the
        // payments, purchases and returns. A draw added to one of them does not shift the data
        // made by the other.
        QRandomGenerator rng(41);
        // The payments, purchases and returns from a stream of their own.
        QRandomGenerator pay(97);
        // "Bank" and " Split " are there for their capitals and spaces: both ways of reading have
        // to fold them into the card and split buckets.
        const QStringList types{"cash", "deferred", "split", "wallet", "check", "Bank", " Split "};
        // One transaction around the whole load, since committing each of the many inserts by
        // itself would be slow on a database file.
        QVERIFY(db.transaction());
        int n = 0;
        const auto splitsOf = [&](const QString& kind, const QString& id) {
            // Each type is left out one time in three, so a split invoice may have no parts at
            // all, and its parts need not add up to its total. Amounts are multiples of 0.25,
            // which doubles hold exactly, so the order of adding does not change a sum.
            for (const char* type : {"cash", "wallet", "check"}) {
                if (pay.bounded(3) != 0) {
                    paymentSplit(db, kind, id, QString::fromLatin1(type), 0.25 * pay.bounded(1, 2000));
                }
            }
        };
        const auto invoiceAt = [&](const QString& stamp) {
            // The number is shared by what is written at this stamp: s-7, p-7 and r-7 are the
            // sale, the purchase and the return of one call.
            const QString id = QStringLiteral("s-%1").arg(++n);
            const QStringList statuses{"posted", "posted", "posted", "voided", "quote"};
            const QString type = types[pay.bounded(int(types.size()))];
            // The total is drawn apart from the lines below, so a read that confused invoice
            // totals with line revenue would show up. Three in five invoices are posted, the
            // others voided or quotes.
            sale(db, id, stamp, statuses[rng.bounded(5)], customers[rng.bounded(int(customers.size()))],
                 0.25 * rng.bounded(1, 20000), kBranch, type, 0.25 * pay.bounded(0, 40));
            if (type.trimmed().toLower() == QLatin1String("split")) {
                splitsOf(QStringLiteral("sale"), id);
            }
            // The number of lines, 0 to 3, is drawn once in the loop's first part. About a quarter
            // of the invoices get none, and these are the opening balances compared later.
            for (int l = 0, lines = rng.bounded(0, 4); l < lines; ++l) {
                line(db, id, products[rng.bounded(int(products.size()))], 1, 0.25 * rng.bounded(0, 400));
            }
            if (pay.bounded(3) == 0) {
                const QString purchase = QStringLiteral("p-%1").arg(n);
                const QString purchaseType = types[pay.bounded(int(types.size()))];
                TestRows::insert(db, "purchaseInvoices",
                                 {{"id", purchase}, {"organizationId", kOrg}, {"branchId", kBranch},
                                  {"invoiceDate", stamp}, {"invoiceStatus", pay.bounded(5) == 0 ? "voided" : "posted"},
                                  {"paymentType", purchaseType}, {"total", 0.25 * pay.bounded(1, 20000)},
                                  {"createdBy", "u"}});
                if (purchaseType.trimmed().toLower() == QLatin1String("split")) {
                    splitsOf(QStringLiteral("purchase"), purchase);
                }
            }
            if (pay.bounded(5) == 0) {
                const char* table = pay.bounded(2) == 0 ? "salesReturns" : "purchaseReturns";
                TestRows::insert(db, table,
                                 {{"id", QStringLiteral("r-%1").arg(n)}, {"organizationId", kOrg}, {"branchId", kBranch},
                                  {"returnDate", stamp}, {"total", 0.25 * pay.bounded(1, 2000)},
                                  {"returnStatus", pay.bounded(4) == 0 ? "voided" : "posted"},
                                  {"refundPaymentType", "cash"}, {"createdBy", "u"}});
            }
        };
        // Steps of one to three days, starting before the earliest tested period and running past
        // the last, so there are sales outside each period for a read to take in wrongly.
        for (QDate d(2025, 11, 1); d <= QDate(2027, 3, 5); d = d.addDays(rng.bounded(1, 4))) {
            // The hour is padded to two digits, 8 giving "T08:30:00.000"; unpadded hours would not
            // compare in the order of time.
            invoiceAt(d.toString("yyyy-MM-dd") + QStringLiteral("T%1:30:00.000").arg(rng.bounded(8, 22), 2, 10, QChar('0')));
        }
        // The edges of days, months and years, and stamps between two days.
        for (const char* stamp : {"2026-03-31T23:59:59.999", "2026-04-01T00:00:00.000", "2026-03-01T00:00:00.000",
                                  "2026-02-28T23:59:59.999", "2025-12-31T23:59:59.999", "2027-01-01T00:00:00.000",
                                  "2026-03-31T23:59:59.9995", "2026-03-05", "2026-03-20 10:00", "2026-04",
                                  "2026-12-16T23:59:59.999", "2026-12-17T00:00:00.000"}) {
            // As text a bare day sorts before that day's full stamps, a space sorts before the T,
            // and "23:59:59.9995" sorts after "23:59:59.999" yet before the next midnight. Such
            // stamps show whether the kept sums cut a period where the comparison of the rows
            // does.
            invoiceAt(QString::fromLatin1(stamp));
        }
        QVERIFY(db.commit());
        // A customer and a product gone since they were sold to.
        Sql::exec(db, "DELETE FROM customers WHERE id = ?", {gone});
        // A line whose product is gone finds no row to join. It is read under the name "?" and is
        // not taken for frozen, so its tax stays in the list.
        Sql::exec(db, "DELETE FROM products WHERE id = ?", {products[3]});
        const ReportPeriod period(from, to);
        const QList<ReportRow> kept =
            ReportRowsMatch::cells(CustomerSalesReader::taxRows(db, kOrg, kBranch, period, 15, kNoCustomer));
        const QList<ReportRow> fresh =
            ReportRowsMatch::cells(CustomerSalesReader::groupedTaxRows(db, kOrg, kBranch, period, 15, kNoCustomer));
        QVERIFY2(ReportRowsMatch::same(kept, fresh), qPrintable(QStringLiteral("kept:\n%1\nfresh:\n%2").arg(ReportRowsMatch::text(kept), ReportRowsMatch::text(fresh))));
        // Two empty lists would compare as equal, so periods of five days or more must show some
        // rows. The year is tested as well to let the period of 2030, which has no sales, stay
        // empty.
        if (from.daysTo(to) >= 4 && from.year() < 2029) {
            QVERIFY(!kept.isEmpty());
        }
        if (from.daysTo(to) >= 28 && from.year() < 2029) {
            QVERIFY(kept.size() >= 3); // a customer, one gone, none
        }
        // The customer without a value is asked for as an empty id, and the two ways of reading
        // have to agree on that too.
        for (const QVariant& c : customers) {
            const QString id = c.toString();
            const QList<ReportRow> keptTotals =
                ReportRowsMatch::cells(CustomerSalesReader::invoiceTotals(db, kOrg, kBranch, period, id));
            const QList<ReportRow> freshTotals =
                ReportRowsMatch::cells(CustomerSalesReader::groupedInvoiceTotals(db, kOrg, kBranch, period, id));
            QVERIFY2(ReportRowsMatch::same(keptTotals, freshTotals),
                     qPrintable(QStringLiteral("customer %1\nkept:\n%2\nfresh:\n%3")
                                    .arg(id, ReportRowsMatch::text(keptTotals), ReportRowsMatch::text(freshTotals))));
        }
        // The opening balances (invoices without lines) through the service
        // against the period's invoices probed for lines.
        QStringList openings;
        for (const InvoiceListRow& r : scope.service().reports().salesOpeningBalancesBetween(from, to)) {
            openings << r.id;
        }
        QStringList probed;
        // The lists are compared in order as well as in content: newest first, and by id from the
        // highest down where two invoices share a stamp.
        for (const QVariantMap& r :
             Sql::rows(db, "SELECT i.id FROM salesInvoices i WHERE i.organizationId = ? AND i.branchId = ? AND "
                           "i.invoiceDate >= ? AND i.invoiceDate <= ? AND COALESCE(i.invoiceStatus, 'posted') NOT IN "
                           "('voided', 'quote') AND NOT EXISTS (SELECT 1 FROM salesInvoiceItems it WHERE it.invoiceId "
                           "= i.id) ORDER BY i.invoiceDate DESC, i.id DESC",
                       {kOrg, kBranch, period.start(), period.end()})) {
            probed << r.value("id").toString();
        }
        QCOMPARE(openings, probed);
        if (from.daysTo(to) >= 30 && from.year() < 2029) {
            QVERIFY(!openings.isEmpty());
        }
        // The estimated tax by product through the service against one
        // grouped read of the period's lines.
        const QList<ReportRow> byProduct =
            ReportRowsMatch::cells(scope.service().reports().estimatedSalesTaxByProductBetween(from, to, 15));
        // The lines are summed by product id before the names are joined, so two products that
        // read alike keep a row each. Revenue of 200 gives 200 * 15 / 100.0 = 30. The last two
        // binds belong to the join, which finds just this branch's products, and a frozen product
        // is left out.
        const QList<ReportRow> groupedByProduct = ReportRowsMatch::cells(ReportSql::records<EstimatedTaxRow>(
            db,
            "SELECT COALESCE(p.name, '?') AS productName, g.r * 15 / 100.0 AS estimatedTax FROM (SELECT it.productId "
            "AS productId, COALESCE(SUM(it.lineTotal), 0) AS r FROM salesInvoices i JOIN salesInvoiceItems it ON "
            "it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
            "i.invoiceDate <= ? AND COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote') GROUP BY "
            "it.productId) g LEFT JOIN products p ON p.id = g.productId AND p.organizationId = ? AND p.branchId = ? "
            "WHERE COALESCE(p.isFrozen, 0) = 0 ORDER BY productName, g.productId",
            {kOrg, kBranch, period.start(), period.end(), kOrg, kBranch},
            [](const QSqlQuery& q) { return EstimatedTaxRow{q.value(0).toString(), q.value(1).toDouble()}; }));
        QVERIFY2(ReportRowsMatch::same(byProduct, groupedByProduct),
                 qPrintable(QStringLiteral("kept:\n%1\nfresh:\n%2").arg(ReportRowsMatch::text(byProduct), ReportRowsMatch::text(groupedByProduct))));

        // The store-movement dashboard's kept reads against grouped reads of
        // the rows, before and after edits, voids, moves and cash rows: the
        // top customers, each day's sales and the period's cash.
        const auto dashboardEqualsGroupedReads = [&](const char* when) {
            const QList<ReportRow> top = CustomerSalesReader::topBySales(db, kOrg, kBranch, period, 5);
            const QList<ReportRow> groupedTop = CustomerSalesReader::groupedTopBySales(db, kOrg, kBranch, period, 5);
            QVERIFY2(ReportRowsMatch::same(top, groupedTop),
                     qPrintable(QStringLiteral("%1\nkept:\n%2\nfresh:\n%3")
                                    .arg(QLatin1String(when), ReportRowsMatch::text(top), ReportRowsMatch::text(groupedTop))));
            // The dashboard is read on the test's own connection, for the same days as the grouped
            // reads around it.
            StoreMovementSummaryReader::Request request;
            request.organizationId = kOrg;
            request.branchId = kBranch;
            request.from = from;
            request.to = to;
            const StoreMovementDashboard dashboard = StoreMovementSummaryReader::readOn(db, request);
            QHash<QString, double> byDay;
            // The key is the first ten characters of the stamp, which matches the ISO date of a
            // point below. A stamp such as "2026-04" makes a key that no point asks for.
            for (const QVariantMap& r : Sql::rows(
                     db, "SELECT substr(invoiceDate, 1, 10) AS day, SUM(total) AS t FROM salesInvoices WHERE "
                         "organizationId = ? AND branchId = ? AND invoiceDate >= ? AND invoiceDate <= ? AND "
                         "COALESCE(invoiceStatus, 'posted') NOT IN ('voided', 'quote') GROUP BY 1",
                     {kOrg, kBranch, period.start(), period.end()})) {
                byDay.insert(r.value("day").toString(), r.value("t").toDouble());
            }
            // The dashboard must give a point for each day of the period, those without sales
            // included; for these byDay.value() gives 0.
            QCOMPARE(dashboard.dailySales.size(), qsizetype(period.days().size()));
            for (const StoreMovementDailyPoint& point : dashboard.dailySales) {
                const QString day = point.day.date().toString(Qt::ISODate);
                // Sums of doubles may differ in their last digits with the order of adding, so
                // anything closer than half a cent counts as equal.
                QVERIFY2(std::abs(point.totalSales - byDay.value(day)) < 0.005,
                         qPrintable(QStringLiteral("%1 %2: %3 against %4")
                                        .arg(QLatin1String(when), day)
                                        .arg(point.totalSales)
                                        .arg(byDay.value(day))));
            }
            // Money in less money out, with any other type counting as nothing: 10 in and 4 out
            // give 6. This test writes its cash rows after the first call, so the second call is
            // the one that compares them.
            const double cash = Sql::scalar(db,
                                            "SELECT COALESCE(SUM(CASE transactionType WHEN 'in' THEN amount WHEN 'out' "
                                            "THEN -amount ELSE 0 END), 0) FROM cashTransactions WHERE organizationId "
                                            "= ? AND branchId = ? AND transactionDate >= ? AND transactionDate <= ?",
                                            {kOrg, kBranch, period.start(), period.end()})
                                    ->toDouble();
            QVERIFY2(std::abs(dashboard.amount(QStringLiteral("cashBalancePeriod")) - cash) < 0.005,
                     qPrintable(QStringLiteral("%1 cash: %2 against %3")
                                    .arg(QLatin1String(when))
                                    .arg(dashboard.amount(QStringLiteral("cashBalancePeriod")))
                                    .arg(cash)));
            // The sales and purchases by payment bucket (splits by their
            // parts), the discounts and the returns, of the period and of
            // the one before it.
            const auto same = [&](const QString& what, double shown, double grouped) {
                // A failed check returns from this small function alone. The test is marked as
                // failed, but the comparisons after the call still run and report their own
                // differences.
                QVERIFY2(std::abs(shown - grouped) < 0.005,
                         qPrintable(QStringLiteral("%1 %2: %3 against %4").arg(QLatin1String(when), what).arg(shown).arg(grouped)));
            };
            for (const bool sales : {true, false}) {
                const GroupedPayments g = groupedPayments(db, sales, period);
                const QString side = sales ? QStringLiteral("Sales") : QStringLiteral("Purchases");
                same(side, dashboard.amount(sales ? "totalSales" : "totalPurchases"), g.total);
                QCOMPARE(dashboard.count(sales ? "salesInvoices" : "purchaseInvoices"), g.invoices);
                for (const QString bucket : {"cash", "deferred", "card", "check"}) {
                    // The dashboard's keys are put together from the bucket and the side, such as
                    // "cashSales" or "cardPurchases", and the same key serves for the amount and
                    // the count.
                    same(bucket + side, dashboard.amount(bucket + side), g.bucketAmounts.value(bucket));
                    // Counts leave out the invoices paid by splits although their parts are in the
                    // amount, so an amount with a count of zero is a proper result.
                    QCOMPARE(dashboard.count(bucket + side), g.bucketCounts.value(bucket));
                }
                if (sales) {
                    same(QStringLiteral("discounts"), dashboard.amount("salesDiscounts"), g.discount);
                }
                // The earlier period is read from the rows in the same way, so the dashboard's
                // comparison figures are held to the same rule of what counts.
                const GroupedPayments earlier = groupedPayments(db, sales, period.previous());
                same(QStringLiteral("previous ") + side, dashboard.prev(sales ? "totalSales" : "totalPurchases"),
                     earlier.total);
            }
            for (const char* table : {"salesReturns", "purchaseReturns"}) {
                const auto [total, count] = groupedReturns(db, table, period);
                same(QLatin1String(table), dashboard.amount(QLatin1String(table)), total);
                QCOMPARE(dashboard.count(QLatin1String(table)), count);
            }
            const GroupedPayments salesNow = groupedPayments(db, true, period);
            // Net sales are the total less the returns and less the discounts: 1000 with 50
            // returned and 20 discounted gives 930.
            same(QStringLiteral("net sales"), dashboard.amount("netSales"),
                 salesNow.total - groupedReturns(db, "salesReturns", period).first - salesNow.discount);
            // On the long periods the rarer figures must not be zero, or the comparisons above
            // could agree on nothing at all.
            if (from.daysTo(to) >= 300 && from.year() < 2029) {
                QVERIFY(dashboard.amount("cardSales") > 0 && dashboard.amount("checkPurchases") > 0 &&
                        dashboard.count("salesReturns") > 0 && dashboard.count("purchaseReturns") > 0);
            }
        };
        // The first call shows that the reads agree on rows that were only inserted. The edits
        // that follow change the same rows, and the second call then shows that the kept figures
        // were corrected as well.
        dashboardEqualsGroupedReads("as written");
        QVERIFY(db.transaction());
        for (int k = 0; k < 40; ++k) {
            // Any invoice from s-1 to s-n, so the id always names one that was written. The same
            // invoice may be drawn more than once and pass through several edits.
            const QString id = QStringLiteral("s-%1").arg(rng.bounded(1, n + 1));
            switch (k % 4) {
            case 0:
                Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id = ?", {id});
                break;
            case 1:
                Sql::exec(db, "UPDATE salesInvoices SET total = total + ? WHERE id = ?", {0.25 * rng.bounded(1, 400), id});
                break;
            case 2:
                // Moves the invoice to a day from 1 March to 29 April 2026 and to another customer
                // in one statement, so the old day and customer must lose it and the new ones gain
                // it together.
                Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = ?, customerId = ? WHERE id = ?",
                          {QDate(2026, 3, 1).addDays(rng.bounded(0, 60)).toString("yyyy-MM-dd") +
                               QStringLiteral("T12:00:00.000"),
                           customers[rng.bounded(int(customers.size()))], id});
                // Paid another way, its splits changed, and a return voided.
                Sql::exec(db, "UPDATE salesInvoices SET paymentType = ?, discountAmount = ? WHERE id = ?",
                          {types[pay.bounded(int(types.size()))], 0.25 * pay.bounded(0, 40), id});
                // Touches nothing when the invoice has no parts. When it has some but its new
                // payment type is not split, the changed amounts must stay out of the buckets.
                Sql::exec(db, "UPDATE invoice_payment_splits SET amount = amount + 1.25 WHERE invoiceId = ?", {id});
                // The row is chosen in a subquery because SQLite takes a LIMIT directly on a
                // DELETE only when it was built with that option.
                Sql::exec(db, "DELETE FROM invoice_payment_splits WHERE id IN (SELECT id FROM invoice_payment_splits "
                              "ORDER BY random() LIMIT 1)");
                Sql::exec(db, "UPDATE purchaseInvoices SET invoiceStatus = 'voided' WHERE id IN (SELECT id FROM "
                              "purchaseInvoices ORDER BY random() LIMIT 1)");
                Sql::exec(db, "UPDATE salesReturns SET returnStatus = 'voided' WHERE id IN (SELECT id FROM "
                              "salesReturns ORDER BY random() LIMIT 1)");
                break;
            default:
                // Brings voided invoices and quotes back among the counted ones, the opposite of
                // the first case.
                Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'posted' WHERE id = ?", {id});
            }
        }
        int cashRows = 0;
        // Writes one cash movement, about a third of them going out, with ids counted from c-1 in
        // the order of writing.
        const auto cashAt = [&](const QString& stamp) {
            TestRows::insert(db, "cashTransactions",
                             {{"id", QStringLiteral("c-%1").arg(++cashRows)}, {"organizationId", kOrg},
                              {"branchId", kBranch}, {"transactionType", rng.bounded(3) == 0 ? "out" : "in"},
                              {"amount", 0.25 * rng.bounded(1, 4000)}, {"description", "d"},
                              {"transactionDate", stamp}, {"createdBy", "u"}});
        };
        for (QDate d(2025, 11, 1); d <= QDate(2027, 3, 5); d = d.addDays(rng.bounded(1, 6))) {
            cashAt(d.toString("yyyy-MM-dd") + QStringLiteral("T10:00:00.000"));
        }
        for (const char* stamp : {"2026-03-31T23:59:59.999", "2026-04-01T00:00:00.000", "2026-03-05",
                                  "2026-03-20 10:00", "2026-03-31T23:59:59.9995", "2027-01-01T00:00:00.000"}) {
            cashAt(QString::fromLatin1(stamp));
        }
        // An amount changed and, next, a row deleted, so that the cash figure is compared after
        // more than inserts. Both ids exist, as the loop above writes far more than five rows.
        Sql::exec(db, "UPDATE cashTransactions SET amount = amount + 1 WHERE id = 'c-3'");
        Sql::exec(db, "DELETE FROM cashTransactions WHERE id = 'c-5'");
        QVERIFY(db.commit());
        dashboardEqualsGroupedReads("after edits and voids");
    }

    // A year's tax by customer and a customer's year read the kept year,
    // not the invoices and lines: ten times as many of them for the same
    // customers on the same days leave the work about the same.
    void yearReadDoesNotGrowWithTheLines() {
        // The work of the two rounds: one invoice a day in the first, ten a day in the second,
        // which makes 365 and then 3650 invoices.
        qint64 steps[2] = {0, 0};
        for (int round = 0; round < 2; ++round) {
            CatalogTestScope scope;
            QSqlDatabase db = scope.db();
            QVERIFY(db.transaction());
            const int each = round == 0 ? 1 : 10;
            for (int i = 0; i < 365; ++i) {
                for (int k = 0; k < each; ++k) {
                    const QString id = QStringLiteral("s-%1-%2").arg(i).arg(k);
                    // The customers go round from c-0 to c-19, so both rounds have the same 20 and
                    // the number of kept rows has no reason to grow with the invoices.
                    sale(db, id, QDate(2026, 1, 1).addDays(i).toString("yyyy-MM-dd") + "T10:00:00.000", "posted",
                         QStringLiteral("c-%1").arg((i + k) % 20), 30);
                    line(db, id, "p-1", 1, 6);
                    line(db, id, "p-2", 1, 24);
                }
            }
            QVERIFY(db.commit());
            // Gives the query planner figures on the tables as filled, so each round's plan is
            // chosen for its own size.
            Sql::exec(db, "ANALYZE");
            const ReportPeriod year(QDate(2026, 1, 1), QDate(2026, 12, 31));
            // The expected count comes from the grouped read, which does go through the invoices.
            // It has to run before the counter below is made, or its work would be counted too.
            const qint64 invoices = CustomerSalesReader::groupedInvoiceTotals(db, kOrg, kBranch, year, "c-3").count;
            SqliteWorkCount work(db);
            QCOMPARE(CustomerSalesReader::taxRows(db, kOrg, kBranch, year, 15, kNoCustomer).size(), qsizetype(20));
            const InvoiceCountSum totals = CustomerSalesReader::invoiceTotals(db, kOrg, kBranch, year, "c-3");
            // Taken right after the two kept reads, so their work alone is measured.
            steps[round] = work.steps();
            QCOMPARE(totals.count, invoices);
            // Shows that the data really grew: c-3 has 19 invoices in the first round and 184 in
            // the second.
            QVERIFY(invoices > (round == 0 ? 10 : 150));
        }
        // Allows half as much work again: 1000 steps in the first round permit up to 1499 in the
        // second. A read that went through the invoices or lines would need nearly ten times as
        // many.
        QVERIFY2(steps[1] < steps[0] * 3 / 2, qPrintable(QStringLiteral("%1 then %2 steps").arg(steps[0]).arg(steps[1])));
    }
};

// Supplies main() for this test class. The moc file is included after it because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestCustomerSalesTotals)
#include "tst_customer_sales_totals.moc"
