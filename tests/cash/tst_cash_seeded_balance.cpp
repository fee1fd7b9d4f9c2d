// A store seeded by the seeding tool (sales, purchases, returns, receipts
// and payments, voids and cancellations among them): the balance the cash
// screen shows, the home's cash figure and the sum of "in" less "out" over
// the branch's cash rows read by the sqlite3 program are one number, also
// after a manual movement and its cancellation.
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/ui/cash_screen.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "reports/dashboard_figures_service.h"
#include "storage/database_service.h"
#include "support/seeded_store.h"
#include "support/test_app_data.h"

#include <QApplication>
#include <QtTest>
#include <cmath>

// Compares separate readings of one cash balance at three stages of a generated store: as seeded,
// after a withdrawal and after that withdrawal is cancelled. The check lambda builds a new screen
// and a new figures service on each call and queries the database file again, so no reading is
// carried from one stage to the next. Seeding has to finish before the store is opened, because
// the open service and the direct queries work on the file it leaves behind.
class TestCashSeededBalance : public QObject {
    Q_OBJECT

private slots:
    void screenHomeAndSqlAgree() {
        TestAppData app;
        if (SeededStore::seedTool().isEmpty()) {
            QSKIP("the seeding tool is not built in this tree");
        }
        QByteArray seedOutput;
        const QStringList counts{"--products", "60", "--customers", "16", "--suppliers", "6", "--sales", "120",
                                 "--purchases", "40", "--returns", "30", "--payments", "40"};
        QVERIFY2(SeededStore::seed(app.localAppData(), counts, &seedOutput), seedOutput.constData());

        auto service = SeededStore::open();
        const AppUserSession s = service->context().requireSession();
        const QString dbPath = DatabaseService::instance().databasePath();

        // The seeded rows cover every kind of document that moves cash.
        const QString kinds = SeededStore::sqliteAnswer(
            dbPath, s.organizationId, s.branchId,
            "SELECT group_concat(referenceType, ',') FROM (SELECT DISTINCT referenceType FROM cashTransactions "
            "WHERE organizationId = :org AND branchId = :branch ORDER BY referenceType)");
        // The list is split at its commas and matched by whole entries. A plain text search would
        // find "sale" inside "sale_return" and miss that sales themselves are absent.
        for (const char* kind : {"sale", "purchase", "sale_return", "customer_payment", "supplier_payment"}) {
            QVERIFY2(kinds.split(',').contains(kind), qPrintable(kind + QStringLiteral(" missing in ") + kinds));
        }

        const auto check = [&](const char* when) {
            CashScreen screen(*service, std::nullopt, nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading(), 60000);
            QVERIFY2(screen.errorText().isEmpty(), qPrintable(screen.errorText()));
            DashboardFiguresService home((*service).context(), (*service).reports(), (*service).inventory());
            // An "out" row enters the sum negated, and a row of any other type gives NULL, which
            // SUM passes over. COALESCE turns the sum over no rows into 0. For example, 100 in and
            // 30 out come back as "70.000000".
            const double sql =
                SeededStore::sqliteAnswer(dbPath, s.organizationId, s.branchId,
                                 "SELECT printf('%.6f', COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount "
                                 "WHEN transactionType = 'out' THEN -amount END), 0)) FROM cashTransactions "
                                 "WHERE organizationId = :org AND branchId = :branch")
                    .toDouble();
            const QString where = QStringLiteral("%1: screen %2, home %3, sqlite3 %4")
                                      .arg(when)
                                      .arg(screen.shownBalance(), 0, 'f', 6)
                                      .arg(home.kpiSummary().cashBalance, 0, 'f', 6)
                                      .arg(sql, 0, 'f', 6);
            // The SQL sum arrives as text rounded to six decimals, and doubles added in a
            // different order can differ in their last bits, so the readings are compared within a
            // millionth, not for equality.
            QVERIFY2(std::fabs(screen.shownBalance() - sql) < 1e-6, qPrintable(where));
            QVERIFY2(std::fabs(home.kpiSummary().cashBalance - sql) < 1e-6, qPrintable(where));
            QVERIFY2(std::fabs(sql) > 0.001, qPrintable(where)); // the seeded store moved cash
        };
        check("seeded");
        CashTransactionInput in;
        in.transactionType = QStringLiteral("out");
        in.amount = 123.45;
        in.description = QStringLiteral("till count");
        in.referenceType = QStringLiteral("manual");
        in.referenceId = QStringLiteral("seeded-check");
        // The withdrawal should lower each reading by 123.45. The check compares the readings with
        // one another, not with the balance of the stage before.
        service->cash().book().addCashTransaction(in);
        check("after a withdrawal");
        // The reference id picks out the row just added among the seeded ones. The size is
        // compared first because front() on an empty list is undefined.
        const auto rows = service->cash().book().listManualCashTransactions(QStringLiteral("out"), "seeded-check");
        QCOMPARE(rows.size(), size_t(1));
        QVERIFY(service->cash().book().cancelManualCashTransactionById(rows.front().id));
        check("after its cancellation");
        service.reset();
        DatabaseService::instance().closeDatabase();
    }
};

QTEST_MAIN(TestCashSeededBalance)
#include "tst_cash_seeded_balance.moc"
