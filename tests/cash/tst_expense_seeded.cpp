// A store seeded by the seeding tool with expenses of all five payment
// methods, some renamed and some cancelled: each period's figure on the
// expense screen equals the sum the sqlite3 program reads, and the cash
// book holds exactly one cash row per live expense whose method writes one,
// with its amount and title, and the cash-screen balance still agrees.
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/expense_payment_method.h"
#include "cash/ui/cash_screen.h"
#include "cash/ui/expense_screen.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "storage/database_service.h"
#include "support/seeded_store.h"
#include "support/test_app_data.h"

#include <QApplication>
#include <QtTest>
#include <cmath>

class TestExpenseSeeded : public QObject {
    Q_OBJECT

private slots:
    void screenFiguresAndCashBookAgree() {
        TestAppData app;
        if (SeededStore::seedTool().isEmpty()) {
            QSKIP("the seeding tool is not built in this tree");
        }
        QByteArray seedOutput;
        const QStringList counts{"--products", "20", "--customers", "4", "--sales", "20", "--expenses", "700"};
        QVERIFY2(SeededStore::seed(app.localAppData(), counts, &seedOutput), seedOutput.constData());

        auto service = SeededStore::open();
        const AppUserSession s = service->context().requireSession();
        const QString dbPath = DatabaseService::instance().databasePath();
        const auto sql = [&](const QString& q) {
            return SeededStore::sqliteAnswer(dbPath, s.organizationId, s.branchId, q);
        };

        // All five methods, renamed and cancelled expenses are there.
        const QString methods = sql("SELECT COUNT(DISTINCT substr(notes, 1, 16)) FROM expenses WHERE organizationId = "
                                    ":org AND branchId = :branch");
        QCOMPARE(methods.toInt(), 5);
        QVERIFY(sql("SELECT COUNT(*) FROM expenses WHERE title LIKE '%معدّل%'").toInt() > 0);
        QVERIFY(sql("SELECT COUNT(*) FROM auditLogs WHERE entityType = 'expense' AND action = 'delete'").toInt() > 0);

        ExpenseScreen screen(*service, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading(), 60000);
        QVERIFY2(screen.errorText().isEmpty(), qPrintable(screen.errorText()));
        const QDate today = LocalTimestamp::currentDateTime().date();
        for (ExpenseScreen::Period p : {ExpenseScreen::Period::All, ExpenseScreen::Period::Today,
                                        ExpenseScreen::Period::Week, ExpenseScreen::Period::Month}) {
            const auto [from, to] = ExpenseScreen::periodRange(p, today, {}, {});
            const double bare =
                sql(QStringLiteral("SELECT printf('%.2f', COALESCE(SUM(amount), 0)) FROM expenses WHERE "
                                   "organizationId = :org AND branchId = :branch AND expenseDate >= '%1' AND "
                                   "expenseDate < '%2'")
                        .arg(LocalTimestamp::format(from), LocalTimestamp::format(to)))
                    .toDouble();
            QVERIFY2(std::fabs(screen.periodTotal(p) - bare) < 0.005,
                     qPrintable(QStringLiteral("period %1: screen %2, sqlite3 %3").arg(int(p)).arg(screen.periodTotal(p)).arg(bare)));
        }
        QVERIFY(screen.periodTotal(ExpenseScreen::Period::All) > 0);

        // One cash row per live expense whose method writes one (under the
        // default rules: all but the cheque), with its amount and title; none
        // left behind by a cancelled one.
        const int expected = sql("SELECT COUNT(*) FROM expenses WHERE organizationId = :org AND branchId = :branch "
                                 "AND notes NOT LIKE '%شيك%'")
                                 .toInt();
        const int matching = sql("SELECT COUNT(*) FROM cashTransactions c JOIN expenses e ON e.id = c.referenceId "
                                 "WHERE c.referenceType = 'expense' AND c.transactionType = 'out' AND "
                                 "ABS(c.amount - e.amount) < 0.000001 AND c.description = e.title")
                                 .toInt();
        const int all = sql("SELECT COUNT(*) FROM cashTransactions WHERE referenceType = 'expense'").toInt();
        QCOMPARE(matching, expected);
        QCOMPARE(all, expected);
        QVERIFY(expected > 0);
        // Each live cheque expense has a live cheque, each cancelled one a voided one.
        QCOMPARE(sql("SELECT COUNT(*) FROM cheques c JOIN expenses e ON e.id = c.invoiceId WHERE c.invoiceKind = "
                     "'expense' AND c.status != 'voided'"),
                 sql("SELECT COUNT(*) FROM expenses WHERE notes LIKE '%شيك%'"));
        QCOMPARE(sql("SELECT COUNT(*) FROM cheques c LEFT JOIN expenses e ON e.id = c.invoiceId WHERE c.invoiceKind = "
                     "'expense' AND e.id IS NULL AND c.status != 'voided'"),
                 QString("0"));

        CashScreen cash(*service, std::nullopt, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!cash.isLoading(), 60000);
        const double balance = sql("SELECT printf('%.6f', COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount "
                                   "WHEN transactionType = 'out' THEN -amount END), 0)) FROM cashTransactions WHERE "
                                   "organizationId = :org AND branchId = :branch")
                                   .toDouble();
        QVERIFY(std::fabs(cash.shownBalance() - balance) < 1e-6);
        service.reset();
        DatabaseService::instance().closeDatabase();
    }
};

QTEST_MAIN(TestExpenseSeeded)
#include "tst_expense_seeded.moc"
