// Which organization and branch hold the business rows: the check that a
// user's own pair holds any is answered from the rows themselves, and its
// work on SQLite does not grow with the pair's history.
#include "storage/database_service.h"
#include "storage/operational_scope_resolver.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/sqlite_work_count.h"
#include "support/test_app_data.h"

#include <QtTest>

namespace {
void addProduct(QSqlDatabase& db, const QString& org, const QString& branch, const QString& id) {
    Sql::exec(db,
              "INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, createdAt) "
              "VALUES (?, ?, ?, 'p', 1, 1, '2026-01-01T00:00:00.000')",
              {id, org, branch});
}
void addCustomer(QSqlDatabase& db, const QString& org, const QString& branch, const QString& id) {
    Sql::exec(db,
              "INSERT INTO customers (id, organizationId, branchId, name, createdAt) "
              "VALUES (?, ?, ?, 'c', '2026-01-01T00:00:00.000')",
              {id, org, branch});
}
void addSales(QSqlDatabase& db, const QString& org, const QString& branch, int count) {
    SqlTransaction tx(db);
    for (int i = 0; i < count; ++i) {
        Sql::run(db,
                 "INSERT INTO salesInvoices (id, organizationId, branchId, invoiceDate, total, paymentType, createdBy) "
                 "VALUES (?, ?, ?, '2026-01-01T10:00:00.000', 10, 'cash', 'u')",
                 {QStringLiteral("%1-%2-s%3").arg(org, branch).arg(i), org, branch});
    }
    tx.commit();
}
void addUser(QSqlDatabase& db, const QString& id, const QString& org, const QString& branch) {
    Sql::exec(db,
              "INSERT INTO users (id, organizationId, branchId, fullName, username, password, role, createdAt) "
              "VALUES (?, ?, ?, 'u', ?, 'x', 'staff', '2026-01-01T00:00:00.000')",
              {id, org, branch, id});
}
QStringList userScope(QSqlDatabase& db, const QString& id) {
    const auto row = Sql::row(db, "SELECT organizationId, branchId FROM users WHERE id = ?", {id});
    return {row->value("organizationId").toString(), row->value("branchId").toString()};
}
} // namespace

class TestOperationalScope : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pairHoldsRows_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("askOrg");
        QTest::addColumn<QString>("askBranch");
        QTest::addColumn<bool>("holds");
        QTest::newRow("a product") << "product" << "org-a" << "br-a" << true;
        QTest::newRow("a customer") << "customer" << "org-a" << "br-a" << true;
        QTest::newRow("a sale") << "sale" << "org-a" << "br-a" << true;
        QTest::newRow("padded ids") << "sale" << " org-a " << "br-a " << true;
        QTest::newRow("another branch") << "product" << "org-a" << "br-b" << false;
        QTest::newRow("another organization") << "customer" << "org-b" << "br-a" << false;
        QTest::newRow("blank branch") << "product" << "org-a" << "  " << false;
        QTest::newRow("nothing at all") << "none" << "org-a" << "br-a" << false;
    }
    void pairHoldsRows() {
        QFETCH(QString, kind);
        QFETCH(QString, askOrg);
        QFETCH(QString, askBranch);
        QFETCH(bool, holds);
        TestAppData env;
        QSqlDatabase db = DatabaseService::instance().database();
        if (kind == "product") {
            addProduct(db, "org-a", "br-a", "p-1");
        } else if (kind == "customer") {
            addCustomer(db, "org-a", "br-a", "c-1");
        } else if (kind == "sale") {
            addSales(db, "org-a", "br-a", 1);
        }
        QCOMPARE(OperationalScopeResolver::scopeHoldsRows(db, askOrg, askBranch), holds);
        QCOMPARE(OperationalScopeResolver::databaseHasOperationalData(db), kind != "none");
    }

    void userOfAnEmptyPairMovesToTheRichest() {
        TestAppData env;
        QSqlDatabase db = DatabaseService::instance().database();
        addSales(db, "org-rich", "br-rich", 3);
        addCustomer(db, "org-own", "br-own", "c-own");
        addUser(db, "u-empty", "org-none", "br-none");
        addUser(db, "u-own", "org-own", "br-own");
        QVERIFY(OperationalScopeResolver::alignUserScopeIfEmpty(db, "u-empty"));
        QCOMPARE(userScope(db, "u-empty"), QStringList({"org-rich", "br-rich"}));
        // A pair holding one customer is the user's own: nothing moves.
        QVERIFY(!OperationalScopeResolver::alignUserScopeIfEmpty(db, "u-own"));
        QCOMPARE(userScope(db, "u-own"), QStringList({"org-own", "br-own"}));
        QCOMPARE(OperationalScopeResolver::resolveOperationalOrganizationId(db, " br-own", "org-own "),
                 std::optional<QString>("org-own"));
    }

    void ownPairCheckDoesNotGrowWithHistory() {
        // The start-up asks this of the signed-in user's pair every time:
        // the same SQLite steps with 20 sales as with 4,000.
        auto stepsWith = [](int sales) {
            TestAppData env;
            QSqlDatabase db = DatabaseService::instance().database();
            addSales(db, "org-a", "br-a", sales);
            addUser(db, "u-1", "org-a", "br-a");
            SqliteWorkCount work(db);
            OperationalScopeResolver::alignUserScopeIfEmpty(db, "u-1");
            const qint64 steps = work.steps();
            DatabaseService::instance().closeDatabase();
            return steps;
        };
        const qint64 small = stepsWith(20);
        const qint64 large = stepsWith(4000);
        QVERIFY2(large <= small * 2, qPrintable(QStringLiteral("%1 steps on 20 sales, %2 on 4,000").arg(small).arg(large)));
    }
};

QTEST_GUILESS_MAIN(TestOperationalScope)
#include "tst_operational_scope.moc"
