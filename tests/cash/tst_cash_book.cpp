// The cash book on a real database file: the one writer and what it refuses,
// idempotent ids and the outbox, the manual movements with their audit rows,
// the balances and period reads, and random sequences of documents and
// manual movements after which every reading of the balance agrees.
#include "cash/cash_book.h"
#include "cash/cash_messages.h"
#include "cash/cash_service.h"
#include "cash/expense_input.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "reports/dashboard_figures_service.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "banking/partner_settlement_input.h"
#include "partners/partner_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <cfloat>
#include <cmath>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// Builds an input that is valid by default, so a test changes only the field it is about. Each
// call gets its own reference id, while an empty id leaves the choice to the writer and a missing
// date stays unset.
CashTransactionInput cashMove(const QString& type, double amount, const QString& referenceType = "manual",
                              const QString& id = {}, std::optional<QDateTime> when = std::nullopt) {
    CashTransactionInput in;
    in.transactionType = type;
    in.amount = amount;
    in.description = "d";
    in.referenceType = referenceType;
    in.referenceId = UuidText::v4();
    in.id = id;
    in.transactionDate = when;
    return in;
}
// The year is fixed at 2026 and the time is local, so expected days and stored texts can be
// written out literally.
QDateTime at(int month, int day, int h = 10, int m = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(2026, month, day), QTime(h, m, s, ms));
}
} // namespace

class TestCashBook : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    // Fetched through the scope on each call, since init() replaces the scope and a kept reference
    // would dangle.
    CashBook& book() { return _scope->service().cash().book(); }
    qint64 count(const QString& sql, const QVariantList& binds = {}) { return _scope->count(sql, binds); }
    // The writer inside a transaction of the test's, as a document would call it.
    void write(const CashTransactionInput& in) {
        QSqlDatabase db = _scope->db();
        // The session is read before the transaction opens, so a refusal at this point leaves
        // nothing to roll back.
        const AppUserSession s = _scope->service().context().requireSession();
        db.transaction();
        try {
            CashBook::insertCash(db, s, in);
            db.commit();
        } catch (...) {
            // The rollback comes before the rethrow: the caller turns the exception into a refusal
            // text and then counts rows on the same database, which must no longer hold the
            // refused write.
            db.rollback();
            throw;
        }
    }

private slots:
    // Qt Test runs this before every data row as well, so each row starts on a fresh scope and the
    // absolute row counts below hold.
    void init() { _scope = std::make_unique<CatalogTestScope>(); }
    void cleanup() { _scope.reset(); }

    // Only a finite amount above zero and a type of exactly "in" or "out"
    // reach the book, so no reading can disagree about a row's sign.
    void writerRefusesWhatBalancesWouldReadDifferently_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("written");
        QTest::newRow("in") << "in" << 5.0 << true;
        // One cent is the smallest amount accepted.
        QTest::newRow("out") << "out" << 0.01 << true;
        QTest::newRow("zero") << "in" << 0.0 << false;
        QTest::newRow("negative") << "out" << -5.0 << false;
        QTest::newRow("not a number") << "in" << std::nan("") << false;
        QTest::newRow("infinite") << "in" << HUGE_VAL << false;
        QTest::newRow("capitals") << "IN" << 5.0 << false;
        // The type is compared as it stands: unlike a given id, it is not trimmed first.
        QTest::newRow("blanks") << " out" << 5.0 << false;
        QTest::newRow("other type") << "adjust" << 5.0 << false;
        // What a key held down or a barcode scanned into the amount gives,
        // and amounts below a cent: none may reach a balance.
        QTest::newRow("308 nines") << "in" << 1e308 << false;
        QTest::newRow("largest double") << "out" << DBL_MAX << false;
        QTest::newRow("a barcode") << "in" << 1e15 << false;
        // Near 1e12 neighbouring doubles lie about 0.0001 apart, so the extra cent survives in the
        // value and really tests the upper bound.
        QTest::newRow("a cent past the bound") << "in" << 1e12 + 0.01 << false;
        QTest::newRow("the bound") << "in" << 1e12 << true;
        // Above zero but below one cent, so a check for a positive amount alone would let it in.
        QTest::newRow("half a cent") << "in" << 0.005 << false;
        QTest::newRow("a billionth") << "out" << 1e-9 << false;
        QTest::newRow("smallest double") << "in" << 5e-324 << false;
        QTest::newRow("cents") << "in" << 1234.56 << true;
    }
    void writerRefusesWhatBalancesWouldReadDifferently() {
        QFETCH(QString, type);
        QFETCH(double, amount);
        QFETCH(bool, written);
        // The helper returns the marker "<no refusal>" when the call throws nothing, and otherwise
        // the refusal's text. Comparing with the marker therefore tells whether the row was
        // accepted.
        const QString refusal = CatalogTestScope::refusal([&] { write(cashMove(type, amount)); });
        QCOMPARE(refusal == "<no refusal>", written);
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), written ? 1 : 0);
        // The default reference type is one that is queued, so an accepted row brings exactly one
        // outbox row and a refused one brings none.
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox"), written ? 1 : 0);
    }

    // A computed sum of cents that misses its cents by the binary error is
    // stored on its cents; dates and texts stay within the import's bounds.
    void writerKeepsDatesAndTextsInBounds_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<int>("descriptionLength");
        QTest::addColumn<bool>("written");
        QTest::newRow("today") << QDateTime::currentDateTime() << 20 << true;
        QTest::newRow("year 1900") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 20 << true;
        QTest::newRow("year 2100") << QDateTime(QDate(2100, 12, 31), QTime(23, 59)) << 20 << true;
        // Twelve hours before the first accepted instant, so the lower bound is tested from both
        // sides.
        QTest::newRow("year 1899") << QDateTime(QDate(1899, 12, 31), QTime(12, 0)) << 20 << false;
        QTest::newRow("year 275760") << QDateTime(QDate(275760, 9, 13), QTime(0, 0)) << 20 << false;
        QTest::newRow("year -1") << QDateTime(QDate(-1, 1, 1), QTime(0, 0)) << 20 << false;
        // The writer takes 1000 characters; the manual movements and expenses further down stop at
        // 200.
        QTest::newRow("longest description") << QDateTime::currentDateTime() << 1000 << true;
        QTest::newRow("10 MB description") << QDateTime::currentDateTime() << 10 * 1024 * 1024 << false;
    }
    void writerKeepsDatesAndTextsInBounds() {
        QFETCH(QDateTime, when);
        QFETCH(int, descriptionLength);
        QFETCH(bool, written);
        // 0.1 + 0.2 gives 0.30000000000000004 in binary, a sum that misses its cents by far less
        // than a cent, and so must be accepted rather than refused.
        CashTransactionInput in = cashMove("in", 0.1 + 0.2, "sale", {}, when);
        in.description = QString(descriptionLength, QLatin1Char('x'));
        const QString refusal = CatalogTestScope::refusal([&] { write(in); });
        QCOMPARE(refusal == "<no refusal>", written);
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), written ? 1 : 0);
        if (written) {
            QSqlDatabase db = _scope->db();
            QCOMPARE(Sql::scalar(db, "SELECT amount FROM cashTransactions")->toDouble(), 0.3);
            // The stored date has to read back as a day, also at the ends of the range in 1900 and
            // 2100.
            QVERIFY(book().cashFirstEntryDay().has_value());
        }
    }

    // The same bounds hold for a manual movement and an expense, whatever
    // their form let through; nothing is stored and the balance stays whole.
    void manualMovementsAndExpensesRefuseHostileValues_data() {
        // Amount, year and text length feed both a manual movement and an expense, so each row
        // expects the same verdict from the two.
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<bool>("stored");
        QTest::newRow("plain") << 10.5 << 2026 << 10 << true;
        QTest::newRow("308 nines") << 1e308 << 2026 << 10 << false;
        QTest::newRow("largest double") << DBL_MAX << 2026 << 10 << false;
        QTest::newRow("a barcode") << 1e15 << 2026 << 10 << false;
        QTest::newRow("half a cent") << 0.005 << 2026 << 10 << false;
        QTest::newRow("smallest double") << 5e-324 << 2026 << 10 << false;
        QTest::newRow("zero") << 0.0 << 2026 << 10 << false;
        QTest::newRow("year 275760") << 10.0 << 275760 << 10 << false;
        QTest::newRow("year -1") << 10.0 << -1 << 10 << false;
        QTest::newRow("10 MB title") << 10.0 << 2026 << 10 * 1024 * 1024 << false;
        QTest::newRow("longest title") << 10.0 << 2026 << 200 << true;
        // With the row above it, this pins the limit at 200 characters: 200 are stored and 201 are
        // refused.
        QTest::newRow("title one past") << 10.0 << 2026 << 201 << false;
    }
    void manualMovementsAndExpensesRefuseHostileValues() {
        QFETCH(double, amount);
        QFETCH(int, year);
        QFETCH(int, textLength);
        QFETCH(bool, stored);
        const QDateTime when(QDate(year, 3, 5), QTime(10, 0));
        CashTransactionInput in = cashMove("in", amount, "manual", {}, when);
        in.description = QString(textLength, QLatin1Char('d'));
        // Goes through the public method instead of write(), since the manual path has checks of
        // its own, such as the shorter text limit.
        const QString manual = CatalogTestScope::refusal([&] { book().addCashTransaction(in); });
        ExpenseInput e;
        e.title = QString(textLength, QLatin1Char('t'));
        e.amount = amount;
        e.expenseDate = when;
        // Makes the expense write its own cash row, which is why an accepted case ends with two
        // cash rows but only one expense.
        e.recordCash = true;
        const QString expense = CatalogTestScope::refusal([&] { _scope->service().cash().addExpense(e); });
        QCOMPARE(manual == "<no refusal>", stored);
        QCOMPARE(expense == "<no refusal>", stored);
        // A refusal must be the program's own sentence, so traces of the engine's wording fail the
        // test. The marker for no refusal passes as well.
        for (const QString& text : {manual, expense}) {
            QVERIFY2(!text.contains("constraint") && !text.contains("SQL"), qPrintable(text));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), stored ? 2 : 0);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), stored ? 1 : 0);
        // One infinite or NaN amount would spoil the whole sum, so the balance is checked for
        // being finite before its value is compared.
        QVERIFY(std::isfinite(book().cashBalance()));
        QCOMPARE(book().cashBalance(), 0.0); // a deposit and an expense of one amount
    }

    // Every cash row of the program is written by the one checking writer:
    // no other source file inserts into the table itself.
    void onlyTheCashWriterInsertsRows() {
        // The path is compiled in, so the source tree has to be present where the test runs.
        const QString src = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");
        // Covers forms such as INSERT OR REPLACE INTO, any letter case and a quoted table name.
        // The closing word boundary keeps longer table names that merely begin the same way from
        // matching.
        const QRegularExpression insert(QStringLiteral("INSERT\\s+(OR\\s+\\w+\\s+)?INTO\\s+\"?cashTransactions\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
        QStringList writers;
        QDirIterator it(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            if (insert.match(QString::fromUtf8(file.readAll())).hasMatch()) {
                // Paths are kept relative to the source folder, so the expected list does not
                // depend on where the tree lies.
                writers << QDir(src).relativeFilePath(file.fileName());
            }
        }
        // The whole list is compared, so the test fails when a second writer appears and also when
        // the known one moves or its statement no longer matches the pattern.
        QCOMPARE(writers, QStringList{"cash/ledger/cash_row_writer.cpp"});
    }

    // A given id is trimmed and written once; a blank one gets a fresh id.
    void givenIdWritesOnce() {
        write(cashMove("in", 10, "sale", " abc "));
        // The same id without blanks is taken as already written: the call neither throws nor adds
        // a row, and the count below shows that it queues nothing either.
        write(cashMove("in", 10, "sale", "abc"));
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE id = 'abc'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox"), 1);
        // Blanks trim to nothing, so two such writes must not collide on one empty id. They add
        // two rows, which makes 3 with "abc".
        write(cashMove("in", 10, "sale", "   "));
        write(cashMove("in", 10, "sale", "   "));
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), 3);
        const auto rows = book().cashMovementReport();
        for (const CashMovementRow& r : rows) {
            if (r.id != "abc") {
                // The id made up for a blank one must be a UUID, not the blanks that were passed
                // in.
                QVERIFY(UuidText::looksLikeUuid(r.id));
            }
        }
    }

    void outboxByReferenceType_data() {
        QTest::addColumn<QString>("referenceType");
        QTest::addColumn<int>("queued");
        for (const char* t : {"expense", "manual", "sale", "customer_opening_balance", "sale_return"}) {
            QTest::newRow(t) << t << 1;
        }
        // These types write a cash row but queue nothing for it. The last one, in capitals and
        // with blanks around it, shows that the reference type is compared without regard to
        // either.
        for (const char* t : {"customer_payment", "supplier_payment", "sale_void", "purchase_void", "sale_return_void",
                              " PURCHASE_RETURN_VOID "}) {
            QTest::newRow(t) << t << 0;
        }
    }
    void outboxByReferenceType() {
        QFETCH(QString, referenceType);
        QFETCH(int, queued);
        write(cashMove("out", 3, referenceType));
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'cash_transaction' AND operation = "
                       "'create'"),
                 queued);
        // The reference type decides only about the queue; the cash row is stored in both cases.
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), 1);
    }

    // The outbox row is written in the same transaction as its cash row:
    // when it cannot be written, neither row stays, and the user reads the
    // program's sentence.
    void outboxFailureLeavesNoCashRow() {
        QSqlDatabase db = _scope->db();
        // The trigger makes every insert into the outbox fail, so whatever else the same
        // transaction wrote has to be undone with it.
        Sql::exec(db, "CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_outbox BEGIN "
                      "SELECT RAISE(ABORT, 'disk I/O error'); END");
        const QString refusal = CatalogTestScope::refusal([&] { book().addCashTransaction(cashMove("in", 40, "manual")); });
        QVERIFY(refusal != "<no refusal>");
        // The trigger's text stands for an engine message and must not reach the user.
        QVERIFY2(!refusal.contains("disk I/O error"), qPrintable(refusal));
        ExpenseInput e;
        e.title = "Rent";
        e.amount = 12;
        e.recordCash = true;
        // An expense with cash involves three tables, and a failure in the outbox must also take
        // back the expense and its cash row.
        QVERIFY(CatalogTestScope::refusal([&] { _scope->service().cash().addExpense(e); }) != "<no refusal>");
        Sql::exec(db, "DROP TRIGGER refuse_outbox");
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox"), 0);
        QCOMPARE(book().cashBalance(), 0.0);
    }

    // Manual movements: the audit rows, edits and cancels only of manual
    // rows of the branch, and the cash permission.
    void manualMovementsAndTheirAudit() {
        CashTransactionInput in = cashMove("in", 25, "manual", {}, at(3, 5));
        book().addCashTransaction(in);
        const auto rows = book().listManualCashTransactions("all");
        QCOMPARE(rows.size(), size_t(1));
        const QString id = rows[0].id;
        // The row's own id and the reference id are separate. The audit row of the creation is
        // filed under the reference id, those of the edit and the cancel under the row's id, so
        // the two audit queries bind different ids.
        QVERIFY(id != in.referenceId);
        QCOMPARE(rows[0].transactionDate, QString("2026-03-05T10:00:00.000"));
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE action = 'create' AND entityType = 'cashTransaction' "
                       "AND entityId = ?",
                       {in.referenceId}),
                 1);
        write(cashMove("in", 7, "sale"));
        // The order of the two rows in the report is not relied on, so the sale row is picked by
        // its type.
        const QString saleId = book().cashMovementReport()[0].referenceType == "sale"
                                   ? book().cashMovementReport()[0].id
                                   : book().cashMovementReport()[1].id;
        // Nothing to change answers false; a refusal throws.
        QVERIFY(!book().updateManualCashDescription(saleId, "x"));
        QVERIFY(!book().updateManualCashDescription("no such row", "x"));
        // A blank text is refused with the required-title message, even though the row exists and
        // may be edited.
        QCOMPARE(CatalogTestScope::refusal(
                     [&] { static_cast<void>(book().updateManualCashDescription(id, "   ")); }),
                 CashMessages::expenseTitleRequired());
        QVERIFY(CatalogTestScope::refusal([&] {
                    static_cast<void>(book().updateManualCashDescription(id, QString(201, 'x')));
                }) != "<no refusal>");
        // The blanks around the new text are trimmed, as the exact match in the next query shows.
        QVERIFY(book().updateManualCashDescription(id, " new "));
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE description = 'new'"), 1);
        // A row with another reference type is left alone and the answer is false, although its id
        // exists in the same table.
        QVERIFY(!book().cancelManualCashTransactionById(saleId));
        QVERIFY(book().cancelManualCashTransactionById(id));
        // The first cancel deleted the row, so a second finds nothing, answers false and must not
        // add another audit row.
        QVERIFY(!book().cancelManualCashTransactionById(id));
        // One successful edit and one successful cancel make 2; the refused and repeated calls
        // left no trace.
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE action IN ('update', 'delete') AND entityId = ?", {id}), 2);
        // Only the sale row remains.
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), 1);

        // A distributor may not touch the cash box.
        _scope->signInAs("distributor");
        // The permission is checked when the call is made, so changing the user on the same scope
        // is enough to be refused.
        QCOMPARE(CatalogTestScope::refusal([&] { book().addCashTransaction(cashMove("in", 1)); }),
                 CashMessages::cashManageRefused());
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), 1);
    }

    // An engine failure under an edit or a cancel (another copy's write
    // lock) reaches the caller as the program's sentence, not the engine's.
    void editAndCancelTranslateEngineFailures() {
        book().addCashTransaction(cashMove("in", 25, "manual"));
        const QString id = book().listManualCashTransactions("all")[0].id;
        QSqlDatabase db = _scope->db();
        // The trigger raises the text SQLite gives for a locked database, which brings up the
        // locked message without a second connection holding a lock.
        Sql::exec(db, "CREATE TRIGGER lock_update BEFORE UPDATE ON cashTransactions BEGIN "
                      "SELECT RAISE(ABORT, 'database is locked'); END");
        Sql::exec(db, "CREATE TRIGGER lock_delete BEFORE DELETE ON cashTransactions BEGIN "
                      "SELECT RAISE(ABORT, 'database is locked'); END");
        QCOMPARE(CatalogTestScope::refusal(
                     [&] { static_cast<void>(book().updateManualCashDescription(id, "x")); }),
                 AppLocalizations::dbErrorLocked());
        QCOMPARE(CatalogTestScope::refusal([&] { book().cancelManualCashTransactionById(id); }),
                 AppLocalizations::dbErrorLocked());
        Sql::exec(db, "DROP TRIGGER lock_update");
        Sql::exec(db, "DROP TRIGGER lock_delete");
        // The row still has its first description, so neither the failed edit nor the failed
        // cancel changed it.
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE description = 'd'"), 1);
    }

    void manualListFilters_data() {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("listed");
        // Three manual rows are written and one sale row; the sale row must not appear under any
        // filter.
        QTest::newRow("all") << "all" << "" << 3;
        QTest::newRow("in") << "in" << "" << 2;
        QTest::newRow("out") << "out" << "" << 1;
        QTest::newRow("capitals find small letters") << "all" << "PQR" << 1; // never in a hex id
        // Were the text pasted into the SQL, the quote would end the literal and OR 1=1 would list
        // rows; as plain text it matches none.
        QTest::newRow("quote is plain text") << "all" << "' OR 1=1 --" << 0;
    }
    void manualListFilters() {
        QFETCH(QString, direction);
        QFETCH(QString, query);
        QFETCH(int, listed);
        // Fixed ids and references: a random one may hold "pqr" too.
        const auto fixed = [](CashTransactionInput in, const QString& id) {
            in.id = id;
            in.referenceId = "ref-" + id;
            return in;
        };
        CashTransactionInput a = fixed(cashMove("in", 1), "m-1");
        // The only place where the searched letters occur, so the hit for "PQR" comes through the
        // reference id.
        a.referenceId = "xx-pqr-yy";
        book().addCashTransaction(a);
        book().addCashTransaction(fixed(cashMove("in", 2), "m-2"));
        book().addCashTransaction(fixed(cashMove("out", 3), "m-3"));
        write(fixed(cashMove("out", 4, "sale"), "m-4"));
        QCOMPARE(int(book().listManualCashTransactions(direction, query).size()), listed);
        // The third argument caps the list: 2 of the 3 manual rows come back.
        QCOMPARE(int(book().listManualCashTransactions("all", {}, 2).size()), 2);
    }

    // in 100 on 1 March, out 30 on 2 March, in 50 on 3 March.
    void balanceBeforeADay_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("balance");
        QTest::newRow("before the first row") << QDate(2026, 2, 28) << 0.0;
        // The day's own rows do not count, so the 100 received on 1 March first shows in the
        // balance before 2 March.
        QTest::newRow("first day") << QDate(2026, 3, 1) << 0.0;
        QTest::newRow("second day") << QDate(2026, 3, 2) << 100.0;
        // 100 - 30 + 50 = 120, the same as the full balance.
        QTest::newRow("after the last row") << QDate(2026, 3, 4) << 120.0;
    }
    void balanceBeforeADay() {
        QFETCH(QDate, day);
        QFETCH(double, balance);
        write(cashMove("in", 100, "sale", {}, at(3, 1)));
        write(cashMove("out", 30, "expense", {}, at(3, 2)));
        write(cashMove("in", 50, "manual", {}, at(3, 3)));
        QCOMPARE(book().cashBalanceBefore(day), balance);
        QCOMPARE(book().cashBalance(), 120.0);
        // The home page's figure comes from another service, so it is checked against the book on
        // the same rows.
        DashboardFiguresService home(_scope->service().context(), _scope->service().reports(), _scope->service().inventory());
        QCOMPARE(home.kpiSummary().cashBalance, 120.0);
        QCOMPARE(book().cashFirstEntryDay(), std::optional<QDate>(QDate(2026, 3, 1)));
    }

    // The period cards read half-open ranges of instants; the dialog's days
    // are whole, to their last millisecond.
    void periodBounds_data() {
        QTest::addColumn<QDateTime>("stamp");
        QTest::addColumn<int>("inSummary"); // range [1 Mar 00:00, 2 Mar 00:00)
        QTest::addColumn<int>("inDays");    // days 1..1 March
        QTest::newRow("first instant") << at(3, 1, 0, 0, 0, 0) << 1 << 1;
        QTest::newRow("last millisecond") << at(3, 1, 23, 59, 59, 999) << 1 << 1;
        // Midnight belongs to the following day, so both readings leave it out; otherwise a row
        // there would count in two neighbouring periods.
        QTest::newRow("exactly at the end") << at(3, 2, 0, 0, 0, 0) << 0 << 0;
        QTest::newRow("just before") << at(2, 28, 23, 59, 59, 999) << 0 << 0;
    }
    void periodBounds() {
        QFETCH(QDateTime, stamp);
        QFETCH(int, inSummary);
        QFETCH(int, inDays);
        write(cashMove("in", 9, "manual", {}, stamp));
        const CashPeriodSummary s = book().cashPeriodSummary(at(3, 1, 0), 5, at(3, 2, 0));
        QCOMPARE(int(s.count), inSummary);
        QCOMPARE(int(s.recent.size()), inSummary);
        // The single row is worth 9, so the net is 9 inside the range and 0 outside it.
        QCOMPARE(s.cashNet, 9.0 * inSummary);
        QCOMPARE(int(book().cashMovementBetween(QDate(2026, 3, 1), QDate(2026, 3, 1)).size()), inDays);
        // In SQL a sum over no rows is NULL, so an empty period has to be turned into plain zeros
        // and an empty list.
        const CashPeriodSummary empty = book().cashPeriodSummary(at(4, 1, 0), 5, at(4, 2, 0));
        QCOMPARE(empty.cashIn + empty.cashOut + empty.cashNet, 0.0);
        QCOMPARE(empty.count, 0);
        QVERIFY(empty.recent.empty());
    }

    // Random sequences of cash sales and purchases, their voids, receipts,
    // payments, expenses and manual movements: after every step the book's
    // balance, the home's cash figure, the balance before tomorrow, the
    // running balance of the days so far and the plain SQL sum agree.
    void everyReadingOfTheBalanceAgrees_data() {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds repeat the same choices and amounts on every run, so a failing step can be
        // replayed from its seed.
        for (quint32 seed : {11u, 29u, 4242u}) {
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
        }
    }
    void everyReadingOfTheBalanceAgrees() {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        // Forty steps sell at most 3 pieces each, 120 in all, so a stock of 1000 cannot run out
        // during a sequence.
        const QString product = _scope->addProduct("Tea", {}, 1000);
        const QString customer = UuidText::v4();
        const QString supplier = UuidText::v4();
        QSqlDatabase db = _scope->db();
        TestRows::insert(db, "customers", {{"id", customer}, {"organizationId", kOrg}, {"branchId", kBranch},
                                           {"name", "C"}, {"createdAt", "2026-01-01T00:00:00.000"}});
        TestRows::insert(db, "suppliers", {{"id", supplier}, {"organizationId", kOrg}, {"branchId", kBranch},
                                           {"name", "S"}, {"createdAt", "2026-01-01T00:00:00.000"}});
        // Another branch's rows never count.
        TestRows::insert(db, "cashTransactions",
                         {{"id", "other"}, {"organizationId", kOrg}, {"branchId", "br-2"}, {"transactionType", "in"},
                          {"amount", 999}, {"description", "x"}, {"referenceType", "manual"}, {"referenceId", "r"},
                          {"transactionDate", LocalTimestamp::now()}, {"createdBy", "u"}});
        DashboardFiguresService home(_scope->service().context(), _scope->service().reports(), _scope->service().inventory());
        // Index 0 holds the open sales and index 1 the open purchases; the void step draws its
        // kind from the same two numbers.
        QStringList invoices[2];
        QStringList manual;
        for (int step = 0; step < 40; ++step) {
            // Eight outcomes: 0 sale, 1 purchase, 2 void, 3 settlement, 4 expense, 5 and 6 manual
            // movement, 7 manual cancel.
            const int op = rng.bounded(8);
            // Amounts run from 0.25 to 100 in quarters, which binary holds exactly, so adding them
            // up brings in no rounding error of its own.
            const double amount = 0.25 * (1 + rng.bounded(400));
            QString what;
            if (op <= 1) {
                const bool sale = op == 0;
                what = sale ? "sale" : "purchase";
                InvoiceCreateInput in;
                InvoiceLineInput l;
                l.productId = product;
                l.quantity = 1 + rng.bounded(3);
                l.unitPrice = amount;
                in.lines = {l};
                in.paymentKind = PaymentKind::Cash;
                in.partnerId = sale ? customer : supplier;
                in.invoiceDate = QDateTime::currentDateTime();
                invoices[sale ? 0 : 1] << (sale ? _scope->service().invoicing().createSale(in).invoiceId
                                                : _scope->service().invoicing().createPurchase(in).invoiceId);
            } else if (op == 2) {
                what = "void";
                const int kind = rng.bounded(2);
                if (!invoices[kind].isEmpty()) {
                    // Taking the id out of the list means no invoice is voided twice. With an
                    // empty list the step does nothing, and the readings are compared all the
                    // same.
                    const QString id = invoices[kind].takeAt(rng.bounded(int(invoices[kind].size())));
                    kind == 0 ? _scope->service().invoicing().voidSaleInvoice(id)
                              : _scope->service().invoicing().voidPurchaseInvoice(id);
                }
            } else if (op == 3) {
                const bool receipt = rng.bounded(2) == 0;
                what = receipt ? "receipt" : "payment";
                PartnerSettlementInput instrument;
                instrument.method = SettlementMethod::Cash;
                _scope->service().partners().settlements().settlePartner(
                    receipt ? PartnerKind::Customer : PartnerKind::Supplier, receipt ? customer : supplier,
                    {}, QDateTime::currentDateTime(), {}, amount, instrument);
            } else if (op == 4) {
                what = "expense";
                ExpenseInput e;
                e.title = "Rent";
                e.amount = amount;
                e.recordCash = true;
                _scope->service().cash().addExpense(e);
            } else if (op <= 6) {
                what = "manual";
                // Dates reach up to 39 days back, so the first entry day can move and the readings
                // by day have to cover older days too.
                book().addCashTransaction(cashMove(rng.bounded(2) ? "in" : "out", amount, "manual", {},
                                                   QDateTime::currentDateTime().addDays(-rng.bounded(40))));
                // The ids are read back from the book after each new movement, because the call's
                // result is not used here and the row was given no id of its own.
                manual = QStringList();
                for (const CashMovementRow& r : book().listManualCashTransactions("all")) {
                    manual << r.id;
                }
            } else {
                what = "manual cancel";
                if (!manual.isEmpty()) {
                    // Each listed id belongs to a row that is still there, so the cancel has to
                    // answer true.
                    QVERIFY(book().cancelManualCashTransactionById(manual.takeAt(rng.bounded(int(manual.size())))));
                }
            }
            const QString where = QStringLiteral("seed %1 step %2 (%3)").arg(seed).arg(step).arg(what);
            // The yardstick for the step, summed straight from the table without the book's code.
            // It is bound to this branch, so the 999 stored under the other branch stays out.
            const double sql = Sql::scalar(db,
                                           "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount "
                                           "ELSE -amount END), 0) FROM cashTransactions WHERE organizationId = ? "
                                           "AND branchId = ?",
                                           {kOrg, kBranch})
                                   ->toDouble();
            // The same service object serves all steps, so without this its figure could still be
            // the one from an earlier step.
            home.invalidateDashboardCaches();
            const QDate today = QDate::currentDate();
            const auto first = book().cashFirstEntryDay();
            // Starts from the balance before the first entry day and adds each movement since.
            // With no rows at all there is no first day, and the sum stays 0.
            double running = first ? book().cashBalanceBefore(*first) : 0.0;
            if (first) {
                const auto rows = book().cashMovementBetween(*first, today);
                // Walks the rows from last to first; the total at the end does not depend on the
                // order.
                for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                    const double a = it->amount;
                    running += it->transactionType == "in" ? a : -a;
                }
            }
            QVERIFY2(std::fabs(book().cashBalance() - sql) < 1e-6, qPrintable(where));
            QVERIFY2(std::fabs(home.kpiSummary().cashBalance - sql) < 1e-6, qPrintable(where));
            // No row is dated later than today, so the balance before tomorrow must already hold
            // everything.
            QVERIFY2(std::fabs(book().cashBalanceBefore(today.addDays(1)) - sql) < 1e-6, qPrintable(where));
            QVERIFY2(std::fabs(running - sql) < 1e-6, qPrintable(where));
        }
    }
};

// Nothing here draws a window, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(TestCashBook)
#include "tst_cash_book.moc"
