// The kept figures of each partner on a real database file: random writes
// to the rows they are kept from (ledger rows and invoices inserted, their
// amounts, partners, branches, stamps and statuses changed, voided, quoted,
// deleted) leave them equal to a fresh grouped read; a file from before
// them gets them summed once; and the directory reads them, with the same
// work whatever the length of the history.
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "storage/schema/partner_totals_schema.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"
#include "support/partner_totals_check.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// `customers` customers, `invoices` deferred sales spread over them (every
// tenth voided, every fifteenth a quote), each with its ledger row, and a
// payment for every fourth; written straight into the tables.
void writeHistory(QSqlDatabase db, int customers, int invoices) {
    // All rows go in under one transaction, since SQLite would otherwise commit each insert by
    // itself, which is slow for the 25,000 invoice history.
    SqlTransaction tx(db);
    QSqlQuery customer(db);
    customer.prepare(QStringLiteral("INSERT INTO customers (id, organizationId, branchId, customerNumber, name, "
                                    "creditLimit, createdAt) VALUES (?, ?, ?, ?, ?, 100, '2023-12-01T09:00:00.000')"));
    QSqlQuery invoice(db);
    invoice.prepare(QStringLiteral("INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, "
                                   "total, paymentType, invoiceStatus, createdBy) VALUES (?, ?, ?, ?, ?, 10, "
                                   "'deferred', ?, 'u')"));
    QSqlQuery ledger(db);
    ledger.prepare(QStringLiteral("INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, "
                                  "entryType, referenceType, referenceId, amountSigned, entryDate, createdBy) VALUES "
                                  "(?, ?, ?, 'customer', ?, 'sale_ar', 'sale', ?, ?, ?, 'u')"));
    // Each statement is prepared once and run again with new values. Binds go by position from 0,
    // so a list must follow the order of the question marks in its statement. QVERIFY2 leaves by a
    // plain return, so the lambda has to return void.
    const auto run = [](QSqlQuery& q, const QVariantList& binds) {
        for (int i = 0; i < binds.size(); ++i) {
            q.bindValue(i, binds.at(i));
        }
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    };
    for (int c = 0; c < customers; ++c) {
        run(customer, {QStringLiteral("c%1").arg(c), kOrg, kBranch, QString::number(c + 1),
                       QStringLiteral("Customer %1").arg(c)});
    }
    // Stamps fall within 700 days of this moment, so the last possible one is early on 2 December
    // 2023, well before the clock that init() sets.
    const QDateTime start(QDate(2022, 1, 1), QTime(8, 0));
    for (int i = 0; i < invoices; ++i) {
        const QString id = QStringLiteral("i%1").arg(i);
        // Invoices go round the customers in turn, so `customers` must not be 0. With 40
        // customers, c9 gets invoices 9, 49, 89 and so on.
        const QString partner = QStringLiteral("c%1").arg(i % customers);
        // Steps of 7919 seconds wrap at 700 days (60,480,000 seconds): invoice 1 is at 10:11:59 on
        // the first day, and invoice 7638 is the first to wrap, landing at 09:28:42 on that same
        // day. In a long history the newest stamp is therefore not on the last row written. The
        // qint64 keeps the product from overflowing an int at large counts.
        const QString date = LocalTimestamp::format(start.addSecs(qint64(i) * 7919 % (700 * 86400)));
        // The voided test comes first and wins where both hold: 29 is voided although 29 % 15 is
        // 14. Quotes are left at 14, 44, 74 and so on.
        const QString status = i % 10 == 9 ? QStringLiteral("voided") : i % 15 == 14 ? QStringLiteral("quote")
                                                                                    : QStringLiteral("posted");
        run(invoice, {id, kOrg, kBranch, partner, date, status});
        // Voided invoices and quotes get their ledger row of 10 too, so the amount due here
        // follows the ledger and not the invoice status.
        run(ledger, {QStringLiteral("l-") + id, kOrg, kBranch, partner, id, 10.0, date});
        if (i % 4 == 0) {
            // A payment is a second, negative ledger row on the same invoice. The prefixes "l-"
            // and "p-" keep the two ids apart.
            run(ledger, {QStringLiteral("p-") + id, kOrg, kBranch, partner, id, -7.5, date});
        }
    }
    tx.commit();
}
} // namespace

// Each test opens its own CatalogTestScope, writes to the source tables by plain SQL, and then
// compares partnerTotals, or the report read through the service, with sums taken afresh from
// those tables. No test depends on rows left by another.
class TestPartnerTotals : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each of its data rows, so all of
    // them run at the same fixed moment.
    void init() { LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 18), QTime(12, 0)); }); }
    // Qt Test calls this after a failed test as well, so the fixed clock does not outlast the test
    // that used it.
    void cleanup() { LocalTimestamp::resetClock(); }

    // Qt Test runs randomWritesKeepTheFigures once for each row added here. The row name carries
    // the seed, so a failing sequence can be run again by itself.
    void randomWritesKeepTheFigures_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {5u, 41u, 777u, 2026u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    // Makes up to 300 single writes chosen by the seeded generator and compares the kept figures
    // with a fresh read after each one, so a difference points at the write that caused it. The
    // order of generator calls is part of the sequence: adding or removing one changes what a seed
    // does from there on.
    void randomWritesKeepTheFigures() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        const QStringList branches{kBranch, QStringLiteral("br-2")};
        const QStringList partners{"p-1", "p-2", "p-3"};
        // The stamps include the last millisecond of one day and the first of the next, and a date
        // with no time, which as text sorts before the midnight stamp of its own day.
        const QStringList stamps{"2026-03-01T08:00:00.000", "2026-03-01T23:59:59.999", "2026-03-02T00:00:00.000",
                                 "2026-02-28T12:30:00.000", "2026-03-02", ""};
        const QStringList statuses{"posted", "voided", "quote", "draft"};
        const auto pick = [&](const QStringList& l) { return l[rng.bounded(int(l.size()))]; };
        // The upper bound is exclusive, so amounts run from -500.00 to 999.99; a draw of 12345
        // gives 123.45. Negative amounts are wanted, as ledger rows go both ways.
        const auto money = [&] { return 0.01 * rng.bounded(-50000, 100000); };
        // A null `partner` marks a table of item lines, which names a document instead of a
        // partner; the step loop branches on it.
        struct Table {
            const char* name;
            const char* partner; // the column naming the partner
        };
        // The loop draws an index with bounded(5), so that number has to change together with this
        // list.
        const Table tables[] = {{"partnerLedger", "partnerId"},
                                {"salesInvoices", "customerId"},
                                {"purchaseInvoices", "supplierId"},
                                {"salesInvoiceItems", nullptr},
                                {"purchaseInvoiceItems", nullptr}};
        // Rows are picked by the seeded generator, not SQLite's random(), so
        // a seed always replays the same writes.
        const auto pickRow = [&](const QString& from) -> QString {
            // COUNT(*) gives one row even on an empty table, so the result can be read without
            // testing it first.
            const int n = Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(from))->toInt();
            // An empty table is answered before the draw below, which needs a range of at least
            // one.
            if (n == 0) {
                return QString();
            }
            // Ordering by rowid makes an offset name the same row on every replay. Ordering by id
            // would not, because the ids are random v4 values that do not come from the seeded
            // generator.
            const auto v = Sql::scalar(db, QStringLiteral("SELECT id FROM %1 ORDER BY rowid LIMIT 1 OFFSET ?").arg(from),
                                       {rng.bounded(n)});
            return v ? v->toString() : QString();
        };
        // On an empty table this gives a new id that no row has, so references to a document that
        // is not stored are tried as well.
        const auto anyOf = [&](const QString& from) -> QString {
            const QString id = pickRow(from);
            return id.isEmpty() ? UuidText::v4() : id;
        };
        // A ledger row of a sale or a purchase points at one of them (or at
        // nothing stored); what it points at decides its deferred split.
        const auto reference = [&](QVariantMap& row) {
            // The kind is read from the row itself, so the caller has to put partnerKind in before
            // calling this.
            const bool customer = row.value("partnerKind").toString() == QLatin1String("customer");
            // One draw in four gives 2, a payment; otherwise a customer row gets 0, a sale, and a
            // supplier row gets 1, a purchase.
            const int r = rng.bounded(4) == 0 ? 2 : customer ? 0 : 1;
            row.insert("referenceType", r == 0 ? "sale" : r == 1 ? "purchase" : "customer_payment");
            // Only a purchase reference takes a purchase invoice. A payment takes the id of a
            // sales invoice, even on a supplier row.
            row.insert("referenceId", anyOf(r == 1 ? QStringLiteral("purchaseInvoices") : QStringLiteral("salesInvoices")));
        };
        QStringList kinds;
        // Notes whether deferredInvoices (index 0) and deferredOpening (index 1) were ever other
        // than zero, so that the run can prove at its end that both were exercised.
        bool splitSeen[2] = {false, false};
        for (int step = 0; step < 300; ++step) {
            const Table& t = tables[rng.bounded(5)];
            const QString table = QString::fromLatin1(t.name);
            const bool ledger = table == QLatin1String("partnerLedger");
            // Drawn only in the branches that need a stored row, so inserts use up no draw for it.
            const auto someId = [&]() -> QString { return pickRow(table); };
            // For ledger rows and invoices, 0 to 3 insert, 4 and 5 change an amount or a day, 6
            // and 7 change other columns, 8 deletes and 9 writes notes. Inserts outnumber deletes
            // four to one, so the tables tend to fill up. Item lines use their own split of the
            // same ten values.
            const int op = rng.bounded(10);
            QString what;
            if (!t.partner) {
                // Item lines come and go, and move to another document: the
                // first line and the last one move the document's ledger
                // rows between the two sides of the split.
                const QString documents = table.startsWith(QLatin1String("sales")) ? QStringLiteral("salesInvoices")
                                                                                   : QStringLiteral("purchaseInvoices");
                // Items are inserted on 0 to 4, deleted on 5 to 7 and moved on 8 and 9.
                if (op < 5) {
                    what = "item insert";
                    TestRows::insert(db, table, {{"id", UuidText::v4()}, {"invoiceId", anyOf(documents)},
                                                 {"productId", "x"}, {"quantity", 1}, {"lineTotal", 1}});
                } else if (const QString id = someId(); id.isEmpty()) {
                    // With no row to change nothing is written, so the step is used up without a
                    // check and without an entry in `kinds`.
                    continue;
                } else if (op < 8) {
                    what = "item delete";
                    Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
                } else {
                    what = "item move";
                    Sql::exec(db, QStringLiteral("UPDATE %1 SET invoiceId = ? WHERE id = ?").arg(table),
                              {anyOf(documents), id});
                }
            } else if (op < 4) {
                what = "insert";
                QVariantMap row{{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", pick(branches)},
                                {t.partner, pick(partners)}};
                if (ledger) {
                    row.insert("partnerKind", pick({"customer", "supplier"}));
                    row.insert("amountSigned", money());
                    row.insert("entryDate", pick(stamps));
                    // Comes after partnerKind is set, because the reference is chosen by it.
                    reference(row);
                } else {
                    row.insert("total", money());
                    row.insert("invoiceDate", pick(stamps));
                    row.insert("invoiceStatus", pick(statuses));
                    // "deferred" is listed twice to be drawn two times in three.
                    row.insert("paymentType", pick({"deferred", "deferred", "cash"}));
                }
                TestRows::insert(db, table, row);
            } else if (const QString id = someId(); id.isEmpty()) {
                continue;
            } else if (op < 6) {
                what = ledger ? "amount" : "day";
                if (ledger) {
                    Sql::exec(db, "UPDATE partnerLedger SET amountSigned = ? WHERE id = ?", {money(), id});
                } else {
                    Sql::exec(db, QStringLiteral("UPDATE %1 SET invoiceDate = ? WHERE id = ?").arg(table),
                              {pick(stamps), id});
                }
            } else if (op == 6) {
                what = ledger ? (rng.bounded(2) ? "kind" : "reference") : rng.bounded(2) ? "status" : "payment type";
                if (what == QLatin1String("kind")) {
                    // The reference stays as it was, so a customer row can end up pointing at a
                    // purchase, and a supplier row at a sale.
                    Sql::exec(db, "UPDATE partnerLedger SET partnerKind = ? WHERE id = ?",
                              {pick({"customer", "supplier"}), id});
                } else if (ledger) {
                    // An update has no row at hand, so the stored kind is read back for
                    // reference() to choose by.
                    QVariantMap row{{"partnerKind", scope.text("SELECT partnerKind FROM partnerLedger WHERE id = ?", {id})}};
                    reference(row);
                    Sql::exec(db, "UPDATE partnerLedger SET referenceType = ?, referenceId = ? WHERE id = ?",
                              {row.value("referenceType"), row.value("referenceId"), id});
                } else if (what == QLatin1String("payment type")) {
                    Sql::exec(db, QStringLiteral("UPDATE %1 SET paymentType = ? WHERE id = ?").arg(table),
                              {pick({"deferred", "cash", "split"}), id});
                } else {
                    Sql::exec(db, QStringLiteral("UPDATE %1 SET invoiceStatus = ? WHERE id = ?").arg(table),
                              {pick(statuses), id});
                }
            } else if (op == 7) {
                what = rng.bounded(2) ? "branch" : "partner";
                const QString column = what == QLatin1String("branch") ? QStringLiteral("branchId")
                                                                       : QString::fromLatin1(t.partner);
                // One invoice change in four clears the partner, taking the invoice away from any
                // partner's figures. Ledger rows are always given a partner, and for them the
                // extra draw is not made.
                const QVariant value = what == QLatin1String("branch") ? QVariant(pick(branches))
                                       : !ledger && rng.bounded(4) == 0 ? QVariant()
                                                                        : QVariant(pick(partners));
                Sql::exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, column), {value, id});
            } else if (op == 8) {
                what = "delete";
                Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
            } else {
                // A write to a column the figures do not depend on must leave them as they are.
                what = "unrelated column";
                Sql::exec(db, QStringLiteral("UPDATE %1 SET notes = ? WHERE id = ?").arg(table), {UuidText::v4(), id});
            }
            kinds << what;
            // ABS keeps positive and negative amounts of different partners from cancelling out to
            // zero. Once a side has been seen, its query is no longer run.
            splitSeen[0] = splitSeen[0] || scope.number("SELECT SUM(ABS(deferredInvoices)) FROM partnerTotals") > 0;
            splitSeen[1] = splitSeen[1] || scope.number("SELECT SUM(ABS(deferredOpening)) FROM partnerTotals") > 0;
            const QString difference = PartnerTotalsCheck::firstDifference(db);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("seed %1 step %2 %3 on %4: %5").arg(seed).arg(step).arg(what, table,
                                                                                                      difference)));
        }
        // A seed whose draws missed these writes would pass while proving little, so each run must
        // show that it made them.
        QVERIFY(kinds.contains("delete") && kinds.contains("status") && kinds.contains("partner"));
        QVERIFY(kinds.contains("item insert") && kinds.contains("item delete") && kinds.contains("reference"));
        QVERIFY2(splitSeen[0] && splitSeen[1], "the writes reached both sides of the split");
    }

    // Several invoices on one stamp: voiding or deleting one of them keeps
    // the stamp; the last one gone takes it back to the one before.
    void latestInvoiceFollowsVoidsAndDeletes() {
        // Invoices a, b and c belong to one customer, and b and c share the stamp of 7 February.
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        const auto sale = [&](const QString& id, const QString& stamp) {
            TestRows::insert(db, "salesInvoices",
                             {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"customerId", "c"},
                              {"invoiceDate", stamp}, {"total", 5.0}, {"invoiceStatus", "posted"}});
        };
        // The result is read without a test, so the customer must already have a row in
        // partnerTotals when this is called.
        const auto latest = [&] {
            return Sql::scalar(db, "SELECT lastInvoiceDate FROM partnerTotals WHERE partnerId = 'c'")->toString();
        };
        sale("a", "2026-01-05T10:00:00.000");
        sale("b", "2026-02-07T10:00:00.000");
        sale("c", "2026-02-07T10:00:00.000");
        QCOMPARE(latest(), QStringLiteral("2026-02-07T10:00:00.000"));
        // The voided b leaves c still holding 7 February, so the date stays.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id = 'b'");
        QCOMPARE(latest(), QStringLiteral("2026-02-07T10:00:00.000"));
        // With c deleted and b voided, only a counts, and the date goes back to 5 January.
        Sql::exec(db, "DELETE FROM salesInvoices WHERE id = 'c'");
        QCOMPARE(latest(), QStringLiteral("2026-01-05T10:00:00.000"));
        // Posting b again must bring its later stamp back.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'posted' WHERE id = 'b'");
        QCOMPARE(latest(), QStringLiteral("2026-02-07T10:00:00.000"));
        // Moving b to before a makes a the latest, without any row being voided or deleted.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = '2025-12-31T10:00:00.000' WHERE id = 'b'");
        QCOMPARE(latest(), QStringLiteral("2026-01-05T10:00:00.000"));
        // a and b are both posted at the end, and c is gone.
        QCOMPARE(scope.count("SELECT invoices FROM partnerTotals WHERE partnerId = 'c'"), qint64(2));
        QVERIFY2(PartnerTotalsCheck::firstDifference(db).isEmpty(), qPrintable(PartnerTotalsCheck::firstDifference(db)));
    }

    // A file from before the kept figures: the upgrade sums what it holds,
    // and making them again over the same rows counts nothing twice.
    void upgradeSumsTheStoredRows() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        // Sixty invoices of 10 and fifteen payments of 7.5 make a ledger sum of 600 - 112.5 =
        // 487.5.
        writeHistory(db, 7, 60);
        // The table and its triggers both go, to give the state of a file from before them. A
        // trigger left behind that writes to the missing table would make the next insert fail.
        Sql::exec(db, "DROP TABLE partnerTotals");
        for (const QVariantMap& r : Sql::rows(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name "
                                                  "LIKE 'trg_%_partner_totals_%' OR name LIKE "
                                                  "'trg_%_partner_split_%'")) {
            Sql::exec(db, "DROP TRIGGER " + r.value("name").toString());
        }
        // Written while nothing keeps the figures, so only the summing in create() can count it.
        // It also brings in a supplier, which writeHistory does not.
        TestRows::insert(db, "purchaseInvoices",
                         {{"id", "pi-1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"supplierId", "s-1"},
                          {"invoiceDate", "2026-03-01T11:00:00.000"}, {"total", 70.0}});
        PartnerTotalsSchema::create(db);
        QVERIFY2(PartnerTotalsCheck::firstDifference(db).isEmpty(), qPrintable(PartnerTotalsCheck::firstDifference(db)));
        QCOMPARE(scope.count("SELECT invoices FROM partnerTotals WHERE partnerKind = 'supplier' AND partnerId = 's-1'"), qint64(1));
        const double due = scope.number("SELECT SUM(due) FROM partnerTotals");
        // The purchase invoice has no ledger row, so it adds to the invoice count but not to this
        // sum.
        QCOMPARE(due, scope.number("SELECT SUM(amountSigned) FROM partnerLedger"));
        // Run again over a filled table, this must leave the sum unchanged; adding the rows a
        // second time would double it.
        PartnerTotalsSchema::create(db);
        QCOMPARE(scope.number("SELECT SUM(due) FROM partnerTotals"), due);
        QVERIFY2(PartnerTotalsCheck::firstDifference(db).isEmpty(), qPrintable(PartnerTotalsCheck::firstDifference(db)));
        // The figures go on being kept after the upgrade.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id = 'i0'");
        // Takes 10 off the amount due, so the check after it passes only if the figures followed
        // the write.
        Sql::exec(db, "DELETE FROM partnerLedger WHERE id = 'l-i1'");
        QVERIFY2(PartnerTotalsCheck::firstDifference(db).isEmpty(), qPrintable(PartnerTotalsCheck::firstDifference(db)));
    }

    // The directory shows the figures a grouped read of the rows gives, and
    // reads the same number of rows with 500 invoices of history as with
    // 25,000 for the same customers.
    void directoryWorkDoesNotGrowWithHistory() {
        // Index 0 holds the short history and index 1 the long one.
        qint64 steps[2] = {0, 0};
        qint64 statements[2] = {0, 0};
        const int invoices[2] = {500, 25000};
        for (int round = 0; round < 2; ++round) {
            // A new database for each round keeps the rows and warmed state of the first out of
            // the second.
            CatalogTestScope scope;
            QSqlDatabase db = scope.db();
            writeHistory(db, 40, invoices[round]);
            PartnerService& partners = scope.service().partners();
            partners.balances().customerBalancesCheckReport(); // statements prepared, caches warm
            // Starts after the first report call, so one-time work is not counted in the figures
            // compared below.
            SqliteWorkCount work(db);
            const std::vector<PartnerBalanceRow> rows = partners.balances().customerBalancesCheckReport();
            // Both counts are taken before the checking queries below run on the same connection.
            steps[round] = work.steps();
            statements[round] = work.statements();
            // Customers with no live invoice have to be listed too: with 40 customers, all
            // invoices of c9, c19, c29 and c39 are voided.
            QCOMPARE(int(rows.size()), 40);
            for (const PartnerBalanceRow& r : rows) {
                const QVariantList key{kOrg, kBranch, r.id};
                // With 500 invoices, c0 has 13 of them, each with a payment: 130 - 97.5 leaves
                // 32.5 due.
                QCOMPARE(r.balanceDue, scope.number("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger WHERE "
                                                    "organizationId = ? AND branchId = ? AND partnerKind = 'customer' "
                                                    "AND partnerId = ?", key));
                // Credit is the sum of the negative rows alone with the sign turned, 97.5 for c0
                // in the short round, and is not netted against the sales.
                QCOMPARE(r.balanceCredit, scope.number("SELECT COALESCE(SUM(-amountSigned), 0) FROM partnerLedger "
                                                       "WHERE organizationId = ? AND branchId = ? AND partnerKind = "
                                                       "'customer' AND partnerId = ? AND amountSigned < 0", key));
                // Only voided invoices are left out, so quotes count here, such as invoice 44 of
                // c4.
                QCOMPARE(r.invoicesCount, scope.count("SELECT COUNT(*) FROM salesInvoices WHERE organizationId = ? AND "
                                                      "branchId = ? AND customerId = ? AND invoiceStatus <> 'voided'",
                                                      key));
                // MAX compares the stamps as text, which gives the latest one because they share
                // one format with the largest unit first.
                QCOMPARE(r.lastInvoiceDate, scope.text("SELECT MAX(invoiceDate) FROM salesInvoices WHERE organizationId "
                                                       "= ? AND branchId = ? AND customerId = ? AND invoiceStatus <> "
                                                       "'voided'", key));
            }
        }
        // A counter that stayed at zero would make the comparison below hold without proving
        // anything.
        QVERIFY(steps[0] > 0);
        // An equal number of statements rules out a query run once for each invoice.
        QCOMPARE(statements[1], statements[0]);
        // Allows ten percent more steps, in whole numbers, for fifty times the invoices: 1234
        // steps would allow up to 1357.
        QVERIFY2(steps[1] <= steps[0] + steps[0] / 10,
                 qPrintable(QStringLiteral("steps: %1 with %2 invoices, %3 with %4")
                                .arg(steps[0])
                                .arg(invoices[0])
                                .arg(steps[1])
                                .arg(invoices[1])));
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPartnerTotals)
#include "tst_partner_totals.moc"
