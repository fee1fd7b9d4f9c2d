// The kept totals of each branch and day on a real database file: random
// writes of every kind to the rows they are kept from (inserts, each summed
// column changed, moves between days and branches, voids, quotes, frozen
// products, deletes, odd stamps) leave them equal to a fresh SUM; a file
// from before them gets them summed once; the cash box's sums up to a day
// equal the stamp comparisons the cash book has always made; and the cash
// screen's reads stay the same work however long the history.
#include "cash/branch_totals.h"
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/expense_input.h"
#include "cash/expense_service.h"
#include "cash/ui/cash_screen.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "reports/dashboard_figures_service.h"
#include "storage/database_migrate_log.h"
#include "storage/database_service.h"
#include "storage/schema/branch_totals_schema.h"
#include "storage/sql.h"
#include "support/branch_totals_check.h"
#include "support/catalog_test_scope.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QtTest>
#include <cfloat>
#include <cmath>

namespace {
// Rows written by hand go to the same organization and branch the test scope gives, so its
// services and the kept totals read them beside the rows they write themselves.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// A query that gives nothing reads as 0.0 here, so a caller cannot tell it from a true zero. The
// statements passed in all end in a COALESCE or a COUNT and give a number even over no rows.
double scalar(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    const auto v = Sql::scalar(db, sql, binds);
    return v ? v->toDouble() : 0.0;
}

// The sums the home and the cash book made over the rows before there were
// kept totals.
struct FreshFigures {
    double sales, purchases, expenses, stockValue, cash;
    // The braces fill the fields in their declared order, so the five queries must stay in that
    // order. The filters differ on purpose: a draft counts everywhere, a quote is left out of
    // sales but counts among purchases, a frozen product adds no stock value, and a movement whose
    // type is neither 'in' nor 'out' adds to neither side of the cash.
    static FreshFigures of(QSqlDatabase& db, const QString& org, const QString& branch) {
        const QVariantList scope{org, branch};
        return {scalar(db, "SELECT COALESCE(SUM(total), 0) FROM salesInvoices WHERE organizationId = ? AND branchId = ? "
                           "AND COALESCE(invoiceStatus, 'posted') NOT IN ('voided', 'quote')", scope),
                scalar(db, "SELECT COALESCE(SUM(total), 0) FROM purchaseInvoices WHERE organizationId = ? AND "
                           "branchId = ? AND COALESCE(invoiceStatus, 'posted') <> 'voided'", scope),
                scalar(db, "SELECT COALESCE(SUM(amount), 0) FROM expenses WHERE organizationId = ? AND branchId = ?",
                       scope),
                scalar(db, "SELECT COALESCE(SUM(COALESCE(stockQty, 0) * COALESCE(costPrice, 0)), 0) FROM products "
                           "WHERE organizationId = ? AND branchId = ? AND COALESCE(isFrozen, 0) = 0", scope),
                scalar(db, "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE 0 END), 0) - "
                           "COALESCE(SUM(CASE WHEN transactionType = 'out' THEN amount ELSE 0 END), 0) "
                           "FROM cashTransactions WHERE organizationId = ? AND branchId = ?", scope)};
    }
};

// The margin grows with the first value and is never below 0.000001: for a = 50,000 a difference
// of 0.05 passes, for a = 0.3 only one of 0.000001. It is needed because the two sides add the
// same amounts by different ways.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

// Writes straight into the table instead of through the cash book, so a test can choose any stamp
// and type, a bare date included. The fresh ids keep repeated calls from colliding.
void cashRow(QSqlDatabase& db, const QString& type, double amount, const QString& stamp,
             const QString& branch = kBranch) {
    TestRows::insert(db, "cashTransactions",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", branch},
                      {"transactionType", type}, {"amount", amount}, {"description", "d"}, {"referenceType", "manual"},
                      {"referenceId", UuidText::v4()}, {"transactionDate", stamp}, {"createdBy", "u"}});
}
} // namespace

// Each test opens its own database through a CatalogTestScope, writes rows either straight into
// the tables or through the services, and then compares the kept totals with sums made over those
// same rows. BranchTotalsCheck is the tests' own comparison; BranchTotalsSchema::disagreements is
// the one in the program. What the tests share beyond that is the fixed clock and the single
// DatabaseService, which the reopening tests close and open again.
class TestBranchTotals : public QObject {
    Q_OBJECT

private slots:
    // Today is held at noon on 18 March 2026. The dated rows of the tests are placed around it,
    // and the long history of the screen test counts its days back from it.
    void init() { LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 18), QTime(12, 0)); }); }
    // The clock is set for the whole process, not for one object, so it would stay fixed after the
    // test without this.
    void cleanup() { LocalTimestamp::resetClock(); }

    void randomWritesKeepTheTotals_data() {
        QTest::addColumn<quint32>("seed");
        // The seeds are fixed so that a failure, which names its seed and step, can be run again
        // with the same order of writes.
        for (quint32 seed : {3u, 17u, 99u, 2026u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    void randomWritesKeepTheTotals() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        // Two branches are the least that let a row move from one to the other, where one total
        // must fall by what the other gains.
        const QStringList branches{kBranch, QStringLiteral("br-2")};
        // The stamps stand on the edges of days: the last millisecond of 1 March beside the first
        // of 2 March, a bare date, and a date with a space where the others have a T. Rows that
        // share a day must end up in the same daily sum however their stamp is written.
        const QStringList stamps{"2026-03-01T08:00:00.000", "2026-03-01T23:59:59.999", "2026-03-02T00:00:00.000",
                                 "2026-02-28T12:30:00.000", "2026-03-02", "2026-03-02 09:15", ""};
        const QStringList statuses{"posted", "voided", "quote", "draft"};
        // bounded(n) gives 0 to n - 1, so each index is valid as long as the list is not empty.
        const auto pick = [&](const QStringList& l) { return l[rng.bounded(int(l.size()))]; };
        // The upper bound is left out, so amounts run from 0.01 to 999.99 in whole cents.
        const auto money = [&] { return 0.01 * rng.bounded(1, 100000); };
        // Table and column names cannot be bound as values, so they are put into the SQL text from
        // this fixed list; the values themselves are always bound.
        struct Table {
            const char* name;
            const char* date;
            const char* value;
        };
        // Products have no date column here. The null is kept out of the SQL in two places: the
        // insert tests it first, and the step that changes a day handles products in a branch of
        // its own. For products the value column is only one factor, since their total is quantity
        // times cost.
        const Table tables[] = {{"salesInvoices", "invoiceDate", "total"},
                                {"purchaseInvoices", "invoiceDate", "total"},
                                {"expenses", "expenseDate", "amount"},
                                {"cashTransactions", "transactionDate", "amount"},
                                {"products", nullptr, "costPrice"}};
        QStringList kinds;
        // The totals are compared after every single write and not once at the end, so the first
        // write that upsets them is the one reported, and two errors cannot cancel out unseen.
        for (int step = 0; step < 300; ++step) {
            const Table& t = tables[rng.bounded(5)];
            const QString table = QString::fromLatin1(t.name);
            // Gives an empty id when the chosen table has no rows. The row is picked by SQLite's
            // own random(), which the seed does not reach: a rerun repeats the kinds of write and
            // the amounts, but may touch other rows.
            const auto someId = [&]() -> QString {
                const auto v = Sql::scalar(db, QStringLiteral("SELECT id FROM %1 ORDER BY random() LIMIT 1").arg(table));
                return v ? v->toString() : QString();
            };
            // Of the ten values four insert, two change the amount and the other four take one
            // kind of write each. Inserts outweigh deletes four to one, so the tables fill up as
            // the steps go on.
            const int op = rng.bounded(10);
            QString what;
            if (op < 4) {
                what = "insert";
                QVariantMap row{{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", pick(branches)}};
                if (t.date) {
                    row.insert(t.date, pick(stamps));
                }
                row.insert(t.value, money());
                if (table.endsWith("Invoices")) {
                    row.insert("invoiceStatus", pick(statuses));
                } else if (table == "cashTransactions") {
                    // Of five entries two are "in", two "out" and one "IN". The fresh sum compares
                    // the type exactly, so an "IN" row adds to neither side, and the kept totals
                    // have to leave it out as well.
                    row.insert("transactionType", pick({"in", "out", "in", "out", "IN"}));
                } else if (table == "products") {
                    row.insert("name", UuidText::v4());
                    // Gives -2 to 19.5 in halves, so some products have a stock value below zero
                    // that must be subtracted.
                    row.insert("stockQty", 0.5 * rng.bounded(-4, 40));
                    // About one product in four starts frozen and must add nothing until it is
                    // thawed.
                    row.insert("isFrozen", rng.bounded(4) == 0 ? 1 : 0);
                }
                TestRows::insert(db, table, row);
            } else if (const QString id = someId(); id.isEmpty()) {
                // Reached only by steps that need an existing row, since inserts are taken before
                // it. Nothing was written, so there is nothing to compare and no kind to note.
                continue;
            } else if (op < 6) {
                what = "amount";
                // Only the difference may reach the totals: a sale changed from 70 to 50 has to
                // lower them by 20. For a product the cost price changes, so its stock value moves
                // by the quantity times the difference.
                Sql::exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, t.value), {money(), id});
            } else if (op == 6) {
                what = "day or status";
                if (table.endsWith("Invoices")) {
                    // A status can take a row out of the sum or bring it back. A sale of 70 that
                    // goes from posted to quote lowers sales by 70, while the same change on a
                    // purchase moves nothing.
                    Sql::exec(db, QStringLiteral("UPDATE %1 SET invoiceStatus = ? WHERE id = ?").arg(table),
                              {pick(statuses), id});
                } else if (table == "products") {
                    // Two factors change in one statement, so the old value must be taken off with
                    // the old quantity and flag. A thawed product with 3 at a cost of 2 is worth
                    // 6; frozen with 4 it adds 0, and thawed again with 5 it adds 10.
                    Sql::exec(db, "UPDATE products SET isFrozen = 1 - COALESCE(isFrozen, 0), stockQty = stockQty + 1 "
                                  "WHERE id = ?", {id});
                } else {
                    // Moves an expense or a cash row to another day: the daily sums of both days
                    // change, while the branch's sum over all time must stay as it was.
                    Sql::exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, t.date),
                              {pick(stamps), id});
                }
            } else if (op == 7) {
                what = "branch";
                // The branch picked can be the one the row already has, and such a write must
                // leave the totals unchanged.
                Sql::exec(db, QStringLiteral("UPDATE %1 SET branchId = ? WHERE id = ?").arg(table), {pick(branches), id});
            } else if (op == 8) {
                what = "delete";
                Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
            } else {
                what = "unrelated column";
                // No total is made from these columns, so the write must not move one. The last
                // choice, "notes", serves both invoice tables.
                const char* column = table == "products" ? "name" : table == "cashTransactions" ? "description"
                                     : table == "expenses"                                    ? "title"
                                                                                              : "notes";
                Sql::exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, column),
                          {UuidText::v4(), id});
            }
            kinds << what;
            // An empty text means that the totals agree; otherwise it says where they first
            // differ, and the message below adds the seed, step, kind of write and table.
            const QString difference = BranchTotalsCheck::firstDifference(db);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("seed %1 step %2 %3 on %4: %5").arg(seed).arg(step).arg(what, table,
                                                                                                      difference)));
        }
        // The reads give the sums the home made over the rows, per branch.
        for (const QString& branch : branches) {
            // The check inside the loop compares the totals with their rows; this one goes through
            // BranchTotals::allTime, so a wrong filter or sign in the read itself shows too.
            const FreshFigures fresh = FreshFigures::of(db, kOrg, branch);
            const BranchTotals::AllTime kept = BranchTotals::allTime(db, kOrg, branch);
            QVERIFY2(near(kept.sales, fresh.sales) && near(kept.purchases, fresh.purchases) &&
                         near(kept.expenses, fresh.expenses) && near(kept.stockValue, fresh.stockValue) &&
                         near(kept.cashBalance(), fresh.cash),
                     qPrintable(branch));
        }
        // Guards the test itself: if the weights or seeds are changed so that no delete, branch
        // move or day change takes place, it fails instead of passing without having tried them.
        QVERIFY(kinds.contains("delete") && kinds.contains("branch") && kinds.contains("day or status"));
    }

    // A file from before the kept totals: the upgrade sums what it holds.
    // Random movements and expenses through the services, hostile amounts
    // among them (refused), and cancels of what was written: after every
    // step the kept totals equal the sums of their rows to the cent, and
    // when everything is cancelled again they read exactly nothing.
    void keptTotalsNeverDriftFromTheirRows_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {5u, 77u, 1234u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    void keptTotalsNeverDriftFromTheirRows() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        CashBook& book = scope.service().cash().book();
        // All eight must be refused: huge amounts, amounts below one cent down to the smallest
        // double, a negative one and one that is not a number.
        const double hostile[] = {1e308, DBL_MAX, 1e15, 0.005, 1e-9, 5e-324, -3.0, std::nan("")};
        // Holds the ids of the expenses not yet cancelled. A cancel takes its id out, so none is
        // cancelled twice and the loop at the end finds just those that are left.
        QStringList expenses;
        for (int step = 0; step < 120; ++step) {
            const int op = rng.bounded(6);
            // Cents that do not add up exactly in binary (0.1 + 0.2).
            const double amount = op == 5 ? hostile[rng.bounded(8)] : 0.01 * rng.bounded(1, 1000000) + 0.1;
            // Hostile amounts go only to the movements, so op 5 shares this branch with 0 and 1.
            // Op 4 falls through to the last branch, which cancels an expense if there is one.
            if (op <= 1 || op == 5) {
                CashTransactionInput in;
                in.transactionType = rng.bounded(2) ? "in" : "out";
                in.amount = amount;
                in.description = "m";
                in.referenceType = "manual";
                in.referenceId = UuidText::v4();
                // Spreads the movements over 1 to 17 March, all before the fixed clock, so that
                // many daily rows are kept and not just one.
                in.transactionDate = QDateTime(QDate(2026, 3, 1 + int(rng.bounded(17))), QTime(9, 0));
                const QString refusal = CatalogTestScope::refusal([&] { book.addCashTransaction(in); });
                // Checks both ways at once: an ordinary amount must be accepted and a hostile one
                // refused. A refusal must also leave no trace, which the comparison of the totals
                // after the step shows.
                QCOMPARE(refusal == "<no refusal>", op != 5);
            } else if (op == 2) {
                ExpenseInput e;
                e.title = "Rent";
                e.amount = amount;
                // About half the expenses ask for a cash record as well, so the cancels meet both
                // kinds.
                e.recordCash = rng.bounded(2) == 0;
                expenses << scope.service().cash().addExpense(e);
            } else if (op == 3) {
                // The list is read anew at each such step, so a movement cancelled earlier cannot
                // be picked again.
                const auto rows = book.listManualCashTransactions("all");
                if (!rows.empty()) {
                    QVERIFY(book.cancelManualCashTransactionById(rows[rng.bounded(int(rows.size()))].id));
                }
            } else if (!expenses.isEmpty()) {
                QVERIFY(scope.service().cash().expenses().cancelExpenseWithCashById(
                    expenses.takeAt(rng.bounded(int(expenses.size())))));
            }
            const QString where = QStringLiteral("seed %1 step %2").arg(seed).arg(step);
            QVERIFY2(BranchTotalsSchema::disagreements(db).isEmpty(),
                     qPrintable(where + ": " + BranchTotalsSchema::disagreements(db).join("; ")));
            // With a margin of 1e-9 a difference of even one cent fails. Amounts such as 0.1 + 0.2
            // therefore may not build up an error over the steps.
            QVERIFY2(BranchTotalsCheck::firstDifference(db, 1e-9).isEmpty(),
                     qPrintable(where + ": " + BranchTotalsCheck::firstDifference(db, 1e-9)));
        }
        // The limit of 100000 lies far above what 120 steps can write, so one list holds every
        // manual movement left. It is read once, before the first cancel.
        for (const CashMovementRow& r : book.listManualCashTransactions("all", {}, 100000)) {
            QVERIFY(book.cancelManualCashTransactionById(r.id));
        }
        for (const QString& id : expenses) {
            QVERIFY(scope.service().cash().expenses().cancelExpenseWithCashById(id));
        }
        const BranchTotals::AllTime kept = BranchTotals::allTime(db, kOrg, kBranch);
        // QCOMPARE scales its margin for doubles by the smaller of the two, so against 0.0 it
        // passes only an exact zero. A leftover of a billionth would fail here.
        QCOMPARE(kept.cashIn, 0.0);
        QCOMPARE(kept.cashOut, 0.0);
        QCOMPARE(kept.expenses, 0.0);
        QCOMPARE(kept.cashMoves, qint64(0));
        QCOMPARE(book.cashBalance(), 0.0);
    }

    // At every open the kept totals are compared with their rows; totals
    // that disagree (a file changed outside the program) are rebuilt, and
    // the migrate log says so. Totals that agree are left alone.
    void openRebuildsTotalsThatDisagree() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        cashRow(db, "in", 40, "2026-03-01T10:00:00.000");
        cashRow(db, "out", 15.5, "2026-03-02T10:00:00.000");
        const QString log = DatabaseMigrateLog::path().value_or(QString());
        // Without a log path the text below would read as empty, and the check that nothing was
        // rebuilt would pass for no reason.
        QVERIFY(!log.isEmpty());
        // Opens the log anew on each call, so lines written since the last call are seen. A log
        // that cannot be opened reads as empty.
        const auto logText = [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        DatabaseService::instance().closeDatabase();
        // The connection is closed with the database, so the handle has to be taken again from the
        // scope before it is used. This first reopening meets totals that agree and must log no
        // rebuild.
        db = scope.db();
        QVERIFY(!logText().contains("kept totals"));
        // Writes to the totals directly, so no row stands behind the change: the branch's 4000
        // cents become 4007.
        Sql::exec(db, "UPDATE branchTotals SET cashInCents = cashInCents + 7");
        Sql::exec(db, "UPDATE branchDailyTotals SET cashOutCents = 0");
        // One entry is the branch's cash in, 4007 against 4000, the other the cash out of 2 March,
        // 0 against 1550. The day before had no cash out, so setting it to 0 changed nothing.
        QCOMPARE(BranchTotalsSchema::disagreements(db).size(), qsizetype(2));
        DatabaseService::instance().closeDatabase();
        db = scope.db();
        QVERIFY(BranchTotalsSchema::disagreements(db).isEmpty());
        QCOMPARE(BranchTotals::allTime(db, kOrg, kBranch).cashBalance(), 24.5);
        // Both movements lie before 3 March, so this read must give 40 - 15.5 = 24.5 as well.
        QCOMPARE(BranchTotals::cashBefore(db, kOrg, kBranch, QDate(2026, 3, 3)).net(), 24.5);
        QVERIFY2(logText().contains("kept totals disagreed with their rows and were rebuilt: cashInCents"),
                 qPrintable(logText()));
    }

    // A start prepares the file on a worker and opens it at once: the
    // totals are not summed at either open, but once, on a worker of their
    // own after home is shown; only a total that disagrees is rebuilt.
    void startChecksTotalsOnceAfterHome() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        cashRow(db, "in", 40, "2026-03-01T10:00:00.000");
        Sql::exec(db, "UPDATE branchTotals SET cashInCents = cashInCents + 7");
        DatabaseService& service = DatabaseService::instance();
        service.closeDatabase();
        const DatabaseOpenReport prepared = service.prepareOnCurrentThread();
        QCOMPARE(prepared.outcome, DatabaseOpenReport::Outcome::Current);
        db = scope.db();
        // The wrong total is still there after the preparation and the open. In the test above a
        // plain close and open repaired it, so this shows that the check was put off.
        QCOMPARE(BranchTotalsSchema::disagreements(db).size(), qsizetype(1));

        QFuture<QStringList> check = service.checkDeferredKeptTotals();
        check.waitForFinished();
        QCOMPARE(check.result().size(), 1);
        // The entry names the wrong value it found: 40.00 is 4000 cents, and the 7 added by hand
        // make 4007.
        QVERIFY(check.result().first().startsWith("cashInCents: kept 4007"));
        QVERIFY(BranchTotalsSchema::disagreements(db).isEmpty());
        QCOMPARE(BranchTotals::allTime(db, kOrg, kBranch).cashBalance(), 40.0);
        // Once per start.
        QFuture<QStringList> again = service.checkDeferredKeptTotals();
        // The second future must finish without any result. That is why results() is asked, which
        // may be empty, and not result(), which needs one to be there.
        again.waitForFinished();
        QVERIFY(again.results().isEmpty());
    }

    // A start right after another program let the file go can find it
    // still held past the busy timeout: the check is tried again once it is
    // free, not skipped for that start.
    void deferredCheckTriesAgainWhileTheFileIsHeld() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        cashRow(db, "in", 40, "2026-03-01T10:00:00.000");
        DatabaseService& service = DatabaseService::instance();
        service.closeDatabase();
        QCOMPARE(service.prepareOnCurrentThread().outcome, DatabaseOpenReport::Outcome::Current);
        db = scope.db();
        const QString log = DatabaseMigrateLog::path().value_or(QString());
        const auto logText = [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // The shared connection holds the file alone, as a program does
        // while it copies its log back at close.
        Sql::exec(db, "PRAGMA locking_mode = EXCLUSIVE");
        // In exclusive mode SQLite keeps the lock it takes for a write after the transaction ends.
        // This update therefore both spoils the total and leaves the file held against the worker.
        Sql::exec(db, "UPDATE branchTotals SET cashInCents = cashInCents + 7");
        QFuture<QStringList> check = service.checkDeferredKeptTotals();
        // Waits for the log to say that the first try failed. Letting the file go before that
        // would let the check succeed at once, and the second try would go untested.
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains("kept totals not verified yet"), 30000);
        QVERIFY(!check.isFinished());
        Sql::exec(db, "PRAGMA locking_mode = NORMAL");
        // Going back to normal mode does not release the lock by itself; SQLite lets it go at the
        // next access to the file. Without this read the worker would keep waiting.
        QVERIFY(Sql::scalar(db, "SELECT COUNT(*) FROM branchTotals").has_value());
        QTRY_VERIFY_WITH_TIMEOUT(check.isFinished(), 60000);
        QCOMPARE(check.result().size(), 1);
        QVERIFY(check.result().first().startsWith("cashInCents: kept 4007"));
        QVERIFY(BranchTotalsSchema::disagreements(db).isEmpty());
        // The colon matters: the line logged while waiting reads "not verified yet" and is
        // expected, so the search must not match it.
        QVERIFY2(!logText().contains("kept totals not verified:"), qPrintable(logText()));
    }

    // Makes a file without kept totals by dropping their tables and triggers from a current one,
    // adds a row that nothing counts, and lets create() build and fill them from the stored rows.
    void upgradeSumsTheStoredRows() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        cashRow(db, "in", 40, "2026-03-01T10:00:00.000");
        cashRow(db, "out", 15, "2026-03-02T10:00:00.000");
        scope.addProduct("Tea", {}, 4);
        // The product has 4 in stock, so a cost of 2.5 makes the stock value of 10 expected below.
        Sql::exec(db, "UPDATE products SET costPrice = 2.5");
        TestRows::insert(db, "salesInvoices",
                         {{"id", "s-1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"total", 70.0},
                          {"invoiceDate", "2026-03-01T11:00:00.000"}});
        for (const char* t : {"branchDailyTotals", "branchTotals"}) {
            Sql::exec(db, QStringLiteral("DROP TABLE %1").arg(t));
        }
        // The triggers sit on the tables of the rows, so dropping the totals tables does not
        // remove them. They have to go too, or the next insert would still set them off.
        for (const QVariantMap& r : Sql::rows(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name "
                                                  "LIKE 'trg_%_totals_%'")) {
            Sql::exec(db, "DROP TRIGGER " + r.value("name").toString());
        }
        cashRow(db, "in", 5, "2026-03-03T10:00:00.000"); // written with no trigger to keep it
        BranchTotalsSchema::create(db);
        QVERIFY2(BranchTotalsCheck::firstDifference(db).isEmpty(), qPrintable(BranchTotalsCheck::firstDifference(db)));
        const BranchTotals::AllTime kept = BranchTotals::allTime(db, kOrg, kBranch);
        // 40 - 15 + 5 = 30: the last 5 was written while no trigger stood, so only a sum over the
        // rows can include it.
        QCOMPARE(kept.cashBalance(), 30.0);
        QCOMPARE(kept.sales, 70.0);
        QCOMPARE(kept.stockValue, 10.0);
        // Made again over the same rows, nothing doubles.
        BranchTotalsSchema::create(db);
        // A second summing on top of the first would give 60.
        QCOMPARE(BranchTotals::allTime(db, kOrg, kBranch).cashBalance(), 30.0);
    }

    // The sums up to a day compare the stamps as texts, as the cash book's
    // own statements do: a row of the day stamped without a time sorts
    // before its midnight, one of the day before at 23:59:59.999 too.
    void cashUpToADayMatchesTheStampTexts_data() {
        // The day serves twice: as the limit of cashBefore and as the first day of the range. The
        // end is the first day no longer in the range.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("end");
        QTest::newRow("before the 2nd") << QDate(2026, 3, 2) << QDate(2026, 3, 3);
        QTest::newRow("before the 1st") << QDate(2026, 3, 1) << QDate(2026, 3, 2);
        QTest::newRow("before the 3rd") << QDate(2026, 3, 3) << QDate(2026, 3, 4);
        QTest::newRow("a month") << QDate(2026, 2, 1) << QDate(2026, 3, 1);
        QTest::newRow("before everything") << QDate(2020, 1, 1) << QDate(2026, 3, 2);
        QTest::newRow("empty range") << QDate(2026, 3, 2) << QDate(2026, 3, 2);
    }
    void cashUpToADayMatchesTheStampTexts() {
        QFETCH(QDate, day);
        QFETCH(QDate, end);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        // Before 2 March these rows give 100 + 1 - 7 + 11 = 105, since both odd stamps of that day
        // sort before its midnight text. The range from 2 to 3 March is left with 13 - 17 = -4 in
        // two movements.
        cashRow(db, "in", 100, "2026-02-28T09:00:00.000");
        cashRow(db, "in", 1, "2026-03-01T23:59:59.999");
        cashRow(db, "out", 7, "2026-03-02");
        // A space sorts before the letter T, so this row counts as before midnight of 2 March
        // although its time is eight in the morning.
        cashRow(db, "in", 11, "2026-03-02 08:00");
        // Stands exactly on the limit: the comparison is "less than", so it belongs to the day
        // that starts here and not to the sum before it.
        cashRow(db, "in", 13, "2026-03-02T00:00:00.000");
        cashRow(db, "out", 17, "2026-03-02T18:00:00.000");
        cashRow(db, "in", 19, "2026-03-03T00:00:00.001");
        // Belongs to the other branch. Its size makes it plain at once if a read forgets the
        // branch.
        cashRow(db, "in", 1000, "2026-03-02T10:00:00.000", "br-2");
        const auto textSum = [&](const QString& from, const QString& to) {
            return scalar(db,
                          "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) FROM "
                          "cashTransactions WHERE organizationId = ? AND branchId = ? AND transactionDate >= ? AND "
                          "transactionDate < ?",
                          {kOrg, kBranch, from, to});
        };
        // Written in the same form as the full stamps, because the comparison is between texts and
        // gives the order of time only while the forms match.
        const auto start = [](const QDate& d) { return d.toString("yyyy-MM-dd") + "T00:00:00.000"; };
        QCOMPARE(BranchTotals::cashBefore(db, kOrg, kBranch, day).net(), textSum("", start(day)));
        const BranchTotals::Cash range = BranchTotals::cashBetween(db, kOrg, kBranch, day, end);
        // For the empty range the expected value is a plain 0, without asking the rows.
        QCOMPARE(range.net(), end > day ? textSum(start(day), start(end)) : 0.0);
        QCOMPARE(range.moves, end > day ? qint64(scalar(db,
                                                         "SELECT COUNT(*) FROM cashTransactions WHERE organizationId = ? "
                                                         "AND branchId = ? AND transactionDate >= ? AND "
                                                         "transactionDate < ?",
                                                         {kOrg, kBranch, start(day), start(end)}))
                                        : qint64(0));
    }

    // Opening the cash screen reads the same rows with a day of history as
    // with a year of it.
    void screenReadsDoNotGrowWithHistory() {
        qint64 steps[2] = {0, 0};
        qint64 statements[2] = {0, 0};
        for (int round = 0; round < 2; ++round) {
            CatalogTestScope scope;
            QSqlDatabase db = scope.db();
            // One transaction round all the inserts, 6400 rows in the long round, saves a commit
            // for each of them.
            QVERIFY(db.transaction());
            const int days = round == 0 ? 2 : 400;
            for (int d = 0; d < days; ++d) {
                // Days are counted back from the fixed today, so both rounds hold the same rows
                // for the latest two days and differ only in the older history.
                const QDate day = QDate(2026, 3, 18).addDays(-d);
                for (int k = 0; k < 8; ++k) {
                    // k = 0, 3 and 6 go out with 1 + 4 + 7 = 12, the other five come in with 24,
                    // so each day adds 12 to the cash. The sales add 8 times 5 = 40 a day.
                    cashRow(db, k % 3 ? "in" : "out", 1 + k, LocalTimestamp::format(QDateTime(day, QTime(9 + k, 0))));
                    TestRows::insert(db, "salesInvoices",
                                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                                      {"total", 5.0}, {"invoiceDate", LocalTimestamp::format(QDateTime(day, QTime(9 + k, 0)))}});
                }
            }
            QVERIFY(db.commit());
            // Counting starts after the commit, so the seeding is left out, and before the screen
            // is built, so its whole load is counted.
            SqliteWorkCount work(db);
            CashScreen screen(scope.service(), std::nullopt, nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading(), 20000);
            QVERIFY2(screen.errorText().isEmpty(), qPrintable(screen.errorText()));
            // Both counts are taken before the fresh sums below, which run over all rows on the
            // same connection and would be counted too.
            steps[round] = work.steps();
            statements[round] = work.statements();
            const FreshFigures fresh = FreshFigures::of(db, kOrg, kBranch);
            QCOMPARE(screen.shownBalance(), fresh.cash);
            QCOMPARE(screen.shownNetCashbox(), fresh.sales - fresh.purchases - fresh.expenses);
        }
        // The kept totals hold one row a day: the year's history adds those
        // few hundred rows to the sums, never its thousands of documents.
        QVERIFY2(steps[1] < steps[0] + 40 * 400,
                 qPrintable(QStringLiteral("steps: %1 with 2 days, %2 with 400").arg(steps[0]).arg(steps[1])));
        // The count of statements must be equal, not just close: one query for each day or
        // document would show here at once.
        QCOMPARE(statements[1], statements[0]);
    }
};

QTEST_MAIN(TestBranchTotals)
#include "tst_branch_totals.moc"
