// The kept sales and purchases by day and payment type, and the split
// payments of the invoices paid by splits, on a real database file: random
// writes to both invoice tables and to the splits (invoices written before
// and after their splits, each summed column changed, voids, quotes,
// reposts, a type changed to and from split, splits moved between invoices,
// kinds and branches, deletes, odd stamps) leave them equal to a fresh
// grouped read of the rows; a file from before them gets them summed once;
// and a period read from them equals the grouped read of its rows.
#include "foundation/uuid_text.h"
#include "reports/period_payment_totals.h"
#include "reports/report_period.h"
#include "storage/schema/payment_daily_totals_schema.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/payment_daily_totals_check.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
// Default branch of both writers below and the one the period test reads; the random run adds a
// second branch, "br-2", next to it.
const QString kBranch = CatalogTestScope::kBranch;

// Any kind other than "sale" falls through to the purchase table, so a mistyped kind would write
// there without an error.
QString tableOf(const QString& kind) {
    return kind == QLatin1String("sale") ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
}

// The stamp, status and type are passed on as given, so a test can store odd or empty ones. No
// splits are written here, even for type "split"; the caller adds them with split(), before or
// after.
void invoice(QSqlDatabase& db, const QString& kind, const QString& id, const QString& stamp, const QString& status,
             const QString& type, double total, double discount, const QString& branch = kBranch) {
    TestRows::insert(db, tableOf(kind),
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", branch}, {"invoiceDate", stamp},
                      {"invoiceStatus", status}, {"paymentType", type}, {"total", total},
                      {"discountAmount", discount}, {"createdBy", "u"}});
}

// Gives each split a fresh id and does not look for its invoice, which lets the random run write
// splits whose invoice comes later or never.
void split(QSqlDatabase& db, const QString& kind, const QString& invoiceId, const QString& type, double amount,
           const QString& branch = kBranch) {
    TestRows::insert(db, "invoice_payment_splits",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", branch}, {"invoiceKind", kind},
                      {"invoiceId", invoiceId}, {"paymentType", type}, {"amount", amount}});
}

// Puts the database back to the state before the kept totals. The triggers must go with the table:
// left in place, they would fire on the next write and fail on the missing table.
void dropKeptPaymentTotals(QSqlDatabase& db) {
    Sql::exec(db, "DROP TABLE paymentDailyTotals");
    for (const QVariantMap& r : Sql::rows(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND (name LIKE "
                                              "'trg_%_payment_totals_%' OR name LIKE 'trg_%_payment_splits_%')")) {
        Sql::exec(db, "DROP TRIGGER " + r.value("name").toString());
    }
}

// Text for failure messages only: two cash invoices summing to 38 with 1.5 discount read as "cash
// x2 38.00 -1.50".
QString groupsText(const QList<PeriodPaymentTotals::Group>& groups) {
    QStringList out;
    for (const PeriodPaymentTotals::Group& g : groups) {
        out << QStringLiteral("%1 x%2 %3 -%4").arg(g.paymentType).arg(g.invoices).arg(g.total, 0, 'f', 2).arg(g.discount, 0, 'f', 2);
    }
    return out.join(QStringLiteral(", "));
}

// The groups in one order, sums compared to the cent.
bool sameGroups(QList<PeriodPaymentTotals::Group> a, QList<PeriodPaymentTotals::Group> b) {
    // The lists are taken by value, so sorting leaves the caller's order alone. Pairing by
    // position relies on each payment type standing once in a list.
    const auto byType = [](const PeriodPaymentTotals::Group& x, const PeriodPaymentTotals::Group& y) {
        return x.paymentType < y.paymentType;
    };
    std::sort(a.begin(), a.end(), byType);
    std::sort(b.begin(), b.end(), byType);
    // Must come before the loop, which indexes b by the size of a.
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Counts must match exactly, while sums may differ by up to half a cent: 10.00 and 10.004
        // pass, 10.00 and 10.01 do not. This absorbs the rounding of summed doubles.
        if (a[i].paymentType != b[i].paymentType || a[i].invoices != b[i].invoices ||
            std::abs(a[i].total - b[i].total) > 0.005 || std::abs(a[i].discount - b[i].discount) > 0.005) {
            return false;
        }
    }
    return true;
}
} // namespace

class TestPaymentDailyTotals : public QObject {
    Q_OBJECT

private slots:
    void randomWritesKeepTheKeptTotals_data() {
        QTest::addColumn<quint32>("seed");
        // Each seed becomes a separate run of the test, named in its output.
        for (quint32 seed : {3u, 19u, 88u, 2027u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    void randomWritesKeepTheKeptTotals() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        // The helpers below draw from these lists. A value added to one is mixed with all the
        // others over the run.
        const QStringList kinds{"sale", "purchase"};
        const QStringList branches{kBranch, QStringLiteral("br-2")};
        // Stamps around day and month ends, one with a fourth decimal, and some that are not full
        // stamps: a bare month, a bare day, a space for the "T", and nothing at all.
        const QStringList stamps{"2026-03-01T08:00:00.000", "2026-02-28T23:59:59.999", "2026-03-31T23:59:59.9995",
                                 "2026-04-01T00:00:00.000", "2026-03", "2026-03-02", "2026-03-02 09:15", ""};
        const QStringList statuses{"posted", "voided", "quote", "draft", ""};
        // " Split " differs from "split" in case and spaces, so the kept totals and the fresh read
        // have to agree on how such a type is treated.
        const QStringList types{"cash", "deferred", "split", " Split ", "wallet", "card", "check", ""};
        const QStringList splitTypes{"cash", "wallet", "bank", "check", "deferred"};
        // bounded() excludes its upper end, so the index stays in the list; the list must not be
        // empty.
        const auto pick = [&](const QStringList& l) { return l[rng.bounded(int(l.size()))]; };
        // Whole cents from 0.01 to 999.99, never zero.
        const auto money = [&] { return 0.01 * rng.bounded(1, 100000); };
        // The row is chosen by SQLite's own random(), apart from rng. An empty table gives an
        // empty id, which the branches below test for.
        const auto someId = [&](const QString& table) -> QString {
            const auto v = Sql::scalar(db, QStringLiteral("SELECT id FROM %1 ORDER BY random() LIMIT 1").arg(table));
            return v ? v->toString() : QString();
        };
        QStringList done;
        bool splitsKept = false;
        for (int step = 0; step < 320; ++step) {
            // 0 to 2 write an invoice, 3 to 5 a split, and 6 to 15 have one kind of change each.
            // Six of sixteen draws insert while two only delete, so the tables tend to grow.
            const int op = rng.bounded(16);
            const QString kind = pick(kinds);
            const QString table = tableOf(kind);
            const QString id = someId(table);
            const QString splitId = someId(QStringLiteral("invoice_payment_splits"));
            QString what;
            if (op < 3) {
                what = "invoice";
                // Now and then the invoice of splits written before it.
                const auto waiting = Sql::scalar(
                    db, QStringLiteral("SELECT invoiceId FROM invoice_payment_splits WHERE invoiceKind = ? AND "
                                       "invoiceId NOT IN (SELECT id FROM %1) LIMIT 1")
                            .arg(table),
                    {kind});
                // A waiting id is not yet in this table, so reusing it cannot clash with a stored
                // invoice. The coin is tossed only when such an id exists.
                invoice(db, kind, waiting && rng.bounded(2) == 0 ? waiting->toString() : UuidText::v4(), pick(stamps),
                        pick(statuses), pick(types), money(), 0.01 * rng.bounded(0, 500), pick(branches));
            } else if (op < 6) {
                what = "split";
                // Mostly of a stored invoice; now and then of one still to
                // come, of the other kind, or of another branch.
                const QString of = id.isEmpty() || rng.bounded(8) == 0 ? UuidText::v4() : id;
                split(db, rng.bounded(10) == 0 ? pick(kinds) : kind, of, pick(splitTypes), money(),
                      rng.bounded(10) == 0 ? QStringLiteral("br-2") : kBranch);
            } else if (id.isEmpty() || splitId.isEmpty()) {
                // The remaining operations need a stored invoice and a stored split. Skipping also
                // passes over the check, which is fine as nothing was written in this step.
                continue;
            } else if (op == 6) {
                what = "status";
                // The drawn status can equal the stored one, so updates that change nothing are
                // covered too.
                Sql::exec(db, QStringLiteral("UPDATE %1 SET invoiceStatus = ? WHERE id = ?").arg(table), {pick(statuses), id});
            } else if (op == 7) {
                what = "payment type";
                // Moves an invoice between groups, and into or out of the split type, where its
                // splits start or stop counting without being written themselves.
                Sql::exec(db, QStringLiteral("UPDATE %1 SET paymentType = ? WHERE id = ?").arg(table), {pick(types), id});
            } else if (op == 8) {
                what = "day, branch, total or discount";
                const char* columns[] = {"invoiceDate", "branchId", "total", "discountAmount"};
                const int which = rng.bounded(4);
                // Has to follow the order of the columns array: 0 draws a stamp, 1 a branch, and 2
                // and 3 an amount for total or discount.
                const QVariant value = which == 0 ? QVariant(pick(stamps)) : which == 1 ? QVariant(pick(branches)) : QVariant(money());
                Sql::exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, QLatin1String(columns[which])),
                          {value, id});
            } else if (op == 9) {
                what = "invoice id";
                // The splits are not renamed along, so they are left pointing at the old id, and a
                // later invoice step may take that id up again.
                Sql::exec(db, QStringLiteral("UPDATE %1 SET id = ? WHERE id = ?").arg(table), {UuidText::v4(), id});
            } else if (op == 10) {
                what = "split amount or type";
                // Both columns change in one statement, so an amount has to leave the old type's
                // sum and enter the new type's at once.
                Sql::exec(db, "UPDATE invoice_payment_splits SET amount = ?, paymentType = ? WHERE id = ?",
                          {money(), pick(splitTypes), splitId});
            } else if (op == 11) {
                what = "split moved";
                const int which = rng.bounded(3);
                if (which == 0) {
                    // Id and kind change together, so the split lands on a stored invoice of the
                    // matching table.
                    Sql::exec(db, "UPDATE invoice_payment_splits SET invoiceId = ?, invoiceKind = ? WHERE id = ?",
                              {id, kind, splitId});
                } else if (which == 1) {
                    // Changing only the kind points the split at the same id in the other table.
                    // An invoice later written for it can then share its id with one in the first
                    // table, so an id names an invoice only together with its kind.
                    Sql::exec(db, "UPDATE invoice_payment_splits SET invoiceKind = ? WHERE id = ?", {pick(kinds), splitId});
                } else {
                    Sql::exec(db, "UPDATE invoice_payment_splits SET branchId = ? WHERE id = ?", {pick(branches), splitId});
                }
            } else if (op == 12) {
                what = "delete split";
                Sql::exec(db, "DELETE FROM invoice_payment_splits WHERE id = ?", {splitId});
            } else if (op == 13) {
                what = "delete invoice";
                // Deletes only the invoice row in this statement; its splits are not touched here,
                // as with splits whose invoice is still to come.
                Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
            } else if (op == 14) {
                what = "edit: splits written again";
                // Four statements run before the next check, passing through a split invoice with
                // no splits. The new splits go to the default branch even if the invoice is in
                // "br-2".
                Sql::exec(db, "DELETE FROM invoice_payment_splits WHERE invoiceKind = ? AND invoiceId = ?", {kind, id});
                Sql::exec(db, QStringLiteral("UPDATE %1 SET paymentType = 'split' WHERE id = ?").arg(table), {id});
                split(db, kind, id, "cash", money());
                split(db, kind, id, "wallet", money());
            } else {
                what = "unrelated column";
                // Neither notes nor lineOrder is summed, so the kept totals have to come out
                // unchanged.
                Sql::exec(db, QStringLiteral("UPDATE %1 SET notes = ? WHERE id = ?").arg(table), {UuidText::v4(), id});
                Sql::exec(db, "UPDATE invoice_payment_splits SET lineOrder = lineOrder + 1 WHERE id = ?", {splitId});
            }
            done << what;
            // Stays true once set, and then the count is no longer queried.
            splitsKept = splitsKept ||
                         Sql::count(db, "SELECT COUNT(*) FROM paymentDailyTotals WHERE source = 'split' AND invoices > 0") > 0;
            // Checked after every write, not once at the end, so a failure names the step and
            // operation that first made the totals differ.
            const QString difference = PaymentDailyTotalsCheck::firstDifference(db);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("seed %1 step %2 %3 %4: %5").arg(seed).arg(step).arg(kind, what, difference)));
        }
        // Guards against a run that passes because it never drew these operations; over 320 steps
        // each is expected about 20 times.
        QVERIFY(done.contains("split moved") && done.contains("payment type") && done.contains("delete invoice"));
        // The fixture shows what it should: split invoices with splits kept.
        QVERIFY(splitsKept);
    }

    // A file from before the kept payment totals: the upgrade sums what it
    // holds, once.
    void upgradeSumsTheStoredRows() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        // Written while the triggers still exist; the rows after the drop are not. The upgrade has
        // to count both sorts alike, from the rows alone.
        invoice(db, "sale", "s-1", "2026-03-01T11:00:00.000", "posted", "split", 70, 5);
        split(db, "sale", "s-1", "cash", 30);
        dropKeptPaymentTotals(db);
        split(db, "sale", "s-1", "wallet", 40); // written with no trigger to keep it
        invoice(db, "sale", "s-2", "2026-03-01T12:00:00.000", "posted", "cash", 8, 0);
        invoice(db, "sale", "s-3", "2026-03-01T13:00:00.000", "voided", "cash", 100, 0);
        invoice(db, "purchase", "p-1", "2026-03-02T09:00:00.000", "posted", "deferred", 50, 1.5);
        PaymentDailyTotalsSchema::create(db);
        QVERIFY2(PaymentDailyTotalsCheck::firstDifference(db).isEmpty(), qPrintable(PaymentDailyTotalsCheck::firstDifference(db)));
        // A SUM without GROUP BY returns one row even when nothing matches, so front() has a row
        // to read; its sums are then NULL and convert to 0. Days and branches are added together.
        const auto kept = [&](const char* kind, const char* source, const char* type) {
            return Sql::rows(db, "SELECT SUM(invoices) AS n, SUM(totalMicros) AS t, SUM(discountMicros) AS d FROM "
                                 "paymentDailyTotals WHERE invoiceKind = ? AND source = ? AND paymentType = ?",
                             {kind, source, type})
                .front();
        };
        // Only s-2 counts: s-3 is cash on the same day but voided.
        QCOMPARE(kept("sale", "invoice", "cash").value("n").toInt(), 1);
        // Amounts are kept as whole millionths, so the discount of 5 is stored as 5000000.
        QCOMPARE(kept("sale", "invoice", "split").value("d").toLongLong(), 5000000LL);
        QCOMPARE(kept("sale", "split", "wallet").value("t").toLongLong(), 40000000LL);
        QCOMPARE(kept("purchase", "invoice", "deferred").value("d").toLongLong(), 1500000LL);
        // A second call on a file already upgraded must add nothing: summing again would turn the
        // cash split of 30000000 into 60000000.
        PaymentDailyTotalsSchema::create(db);
        QCOMPARE(kept("sale", "split", "cash").value("t").toLongLong(), 30000000LL);
        QVERIFY(PaymentDailyTotalsCheck::firstDifference(db).isEmpty());
    }

    // Periods read from the kept days and the invoices of their edge days
    // give the groups a read of the period's rows gives.
    void aPeriodEqualsTheGroupedRead_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("a whole month") << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("a month cut at both ends") << QDate(2026, 3, 5) << QDate(2026, 3, 20);
        QTest::newRow("two days") << QDate(2026, 3, 31) << QDate(2026, 4, 1);
        QTest::newRow("one day") << QDate(2026, 3, 5) << QDate(2026, 3, 5);
        // Starts and ends inside the stored range, 1 December 2025 to 31 December 2026, so there
        // are rows outside the period on both sides.
        QTest::newRow("a year") << QDate(2025, 12, 17) << QDate(2026, 12, 16);
        // Lies after the last stored invoice, so both reads have to agree on an empty result.
        QTest::newRow("no invoices") << QDate(2030, 1, 1) << QDate(2030, 1, 31);
        QTest::newRow("last day before first") << QDate(2026, 3, 20) << QDate(2026, 3, 5);
    }
    void aPeriodEqualsTheGroupedRead() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(13);
        const QStringList types{"cash", "deferred", "split", "wallet", "check", "Bank"};
        // "posted" stands twice so that about half of the invoices have it.
        const QStringList statuses{"posted", "posted", "voided", "quote"};
        int n = 0;
        // Writes one sale and one purchase with the same stamp, and two splits for those of type
        // split.
        const auto at = [&](const QString& stamp) {
            for (const QString kind : {"sale", "purchase"}) {
                const QString id = QStringLiteral("i-%1").arg(++n);
                // n has already been raised, so the pair is offset: i-1 is cash, i-2 and i-3
                // deferred, i-4 split. Each kind thus runs through all six types in turn.
                const QString type = types[(n / 2) % types.size()];
                // Multiples of 0.25 are exact in binary, so sums of them carry no rounding. Totals
                // run from 0.25 to 999.75, discounts from 0 to 4.75.
                invoice(db, kind, id, stamp, statuses[rng.bounded(int(statuses.size()))], type,
                        0.25 * rng.bounded(1, 4000), 0.25 * rng.bounded(0, 20));
                if (type == QLatin1String("split")) {
                    // The two amounts are drawn on their own and need not add up to the invoice's
                    // total.
                    split(db, kind, id, "cash", 0.25 * rng.bounded(1, 400));
                    split(db, kind, id, "wallet", 0.25 * rng.bounded(1, 400));
                }
            }
        };
        // One transaction for the whole fixture spares a commit per row.
        QVERIFY(db.transaction());
        // Steps of one to three days leave some days without invoices.
        for (QDate d(2025, 12, 1); d <= QDate(2026, 12, 31); d = d.addDays(rng.bounded(1, 4))) {
            at(d.toString("yyyy-MM-dd") + QStringLiteral("T10:00:00.000"));
        }
        // Added by hand because the loop writes only ten o'clock stamps. These fall on the first
        // and last days of the periods above, at midnight, just before it, or without a time. As
        // text, "2026-03" sorts before "2026-03-01".
        for (const char* stamp : {"2026-03-05", "2026-03-20 10:00", "2026-03-20T23:59:59.9995", "2026-03-05T00:00:00.000",
                                  "2026-03-31T23:59:59.999", "2026-04-01T00:00:00.000", "2026-03"}) {
            at(QString::fromLatin1(stamp));
        }
        QVERIFY(db.commit());
        const ReportPeriod period(from, to);
        for (const bool sales : {true, false}) {
            // read() is the result under test and grouped() the reference. The last argument asks
            // for the splits as well.
            const PeriodPaymentTotals::Totals kept = PeriodPaymentTotals::read(db, kOrg, kBranch, period, sales, true);
            const PeriodPaymentTotals::Totals fresh = PeriodPaymentTotals::grouped(db, kOrg, kBranch, period, sales, true);
            QVERIFY2(sameGroups(kept.invoices, fresh.invoices),
                     qPrintable(QStringLiteral("kept %1\nfresh %2").arg(groupsText(kept.invoices), groupsText(fresh.invoices))));
            QVERIFY2(sameGroups(kept.splits, fresh.splits),
                     qPrintable(QStringLiteral("kept %1\nfresh %2").arg(groupsText(kept.splits), groupsText(fresh.splits))));
            // Two empty results would also compare equal, so the longer periods must show at least
            // four payment types and some splits. The year test leaves out the period without
            // invoices.
            if (period.span() >= 25 && from.year() < 2030) {
                QVERIFY2(kept.invoices.size() >= 4 && !kept.splits.isEmpty(), qPrintable(groupsText(kept.invoices) + " / " + groupsText(kept.splits)));
            }
            // Leaving out the splits must empty only that list; the invoice groups are still held
            // against the same fresh read.
            const PeriodPaymentTotals::Totals withoutSplits = PeriodPaymentTotals::read(db, kOrg, kBranch, period, sales, false);
            QVERIFY(withoutSplits.splits.isEmpty());
            QVERIFY(sameGroups(withoutSplits.invoices, fresh.invoices));
        }
    }
};

// Supplies main(), which runs the test slots, each with the rows of its _data slot if it has one.
// The .moc include has to follow because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestPaymentDailyTotals)
#include "tst_payment_daily_totals.moc"
