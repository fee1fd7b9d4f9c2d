// Which organization and branch hold the business rows: the check that a
// user's own pair holds any is answered from the rows themselves, and its
// work on SQLite does not grow with the pair's history.
#include "cloud/team_users_sync_service.h"
#include "foundation/password_crypto.h"
#include "storage/database_service.h"
#include "storage/operational_scope_resolver.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/sqlite_work_count.h"
#include "support/test_app_data.h"

#include <QtTest>

namespace {
// Writes org and branch exactly as given, blanks included, which the trimming test depends on. The
// id is bound a second time as the name; the prices and the date are fixed, so two products differ
// only in id and pair.
void addProduct(QSqlDatabase& db, const QString& org, const QString& branch, const QString& id) {
    Sql::exec(db,
              "INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, createdAt) "
              "VALUES (?, ?, ?, ?, 1, 1, '2026-01-01T00:00:00.000')",
              {id, org, branch, id});
}
void addCustomer(QSqlDatabase& db, const QString& org, const QString& branch, const QString& id) {
    Sql::exec(db,
              "INSERT INTO customers (id, organizationId, branchId, name, createdAt) "
              "VALUES (?, ?, ?, 'c', '2026-01-01T00:00:00.000')",
              {id, org, branch});
}
// The guard puts all rows into a single commit, so 4,000 sales do not cost 4,000 commits.
// Numbering starts at 0 on each call (org-a, br-a and 0 give "org-a-br-a-s0"), so a second call
// for the same pair in one database would repeat ids.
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
// The id doubles as the username. Empty strings for org and branch are stored as they are and
// stand for a user who has no pair yet.
void addUser(QSqlDatabase& db, const QString& id, const QString& org, const QString& branch) {
    Sql::exec(db,
              "INSERT INTO users (id, organizationId, branchId, fullName, username, password, role, createdAt) "
              "VALUES (?, ?, ?, 'u', ?, 'x', 'staff', '2026-01-01T00:00:00.000')",
              {id, org, branch, id});
}
void addOrganization(QSqlDatabase& db, const QString& id, const QString& createdAt) {
    Sql::exec(db, "INSERT INTO organizations (id, name, createdAt) VALUES (?, 'o', ?)", {id, createdAt});
}
// The raw pair is part of the id, blanks included, so " org-a" with "br-a" and "org-a" with "br-a
// " get different ids although both trim to the same pair.
void addProducts(QSqlDatabase& db, const QString& org, const QString& branch, int count) {
    for (int i = 0; i < count; ++i) {
        addProduct(db, org, branch, QStringLiteral("%1|%2|p%3").arg(org, branch).arg(i));
    }
}
// Answers the stored values untrimmed, as {organization, branch}, so a comparison sees exactly
// what an alignment wrote. The user must already exist, since the row is read without a check.
QStringList userScope(QSqlDatabase& db, const QString& id) {
    const auto row = Sql::row(db, "SELECT organizationId, branchId FROM users WHERE id = ?", {id});
    return {row->value("organizationId").toString(), row->value("branchId").toString()};
}
} // namespace

class TestOperationalScope : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The one stored row, if there is one, belongs to org-a and br-a; only the pair asked about
    // changes from case to case.
    void pairHoldsRows_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("askOrg");
        QTest::addColumn<QString>("askBranch");
        QTest::addColumn<bool>("holds");
        QTest::newRow("a product") << "product" << "org-a" << "br-a" << true;
        QTest::newRow("a customer") << "customer" << "org-a" << "br-a" << true;
        QTest::newRow("a sale") << "sale" << "org-a" << "br-a" << true;
        // The stored ids are tidy here and the asked ones padded, so this passes only if the
        // arguments are trimmed before the lookup.
        QTest::newRow("padded ids") << "sale" << " org-a " << "br-a " << true;
        QTest::newRow("another branch") << "product" << "org-a" << "br-b" << false;
        QTest::newRow("another organization") << "customer" << "org-b" << "br-a" << false;
        // A branch of blanks names no pair, so the answer is no even though org-a does hold a
        // product.
        QTest::newRow("blank branch") << "product" << "org-a" << "  " << false;
        QTest::newRow("nothing at all") << "none" << "org-a" << "br-a" << false;
    }
    // Inserts at most one row of one kind, so each of the three tables must be enough on its own
    // to make a pair count as holding rows.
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
        // This check takes no pair: for "another branch" the pair holds nothing, yet the database
        // as a whole still has data.
        QCOMPARE(OperationalScopeResolver::databaseHasOperationalData(db), kind != "none");
    }

    // The result of the alignment tells whether the user was moved. The pair of u-empty has no
    // rows, so that user goes to the pair with three sales; u-own stays, although one customer is
    // fewer than three sales.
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
        // The branch comes before the organization in this call. Both are padded, and the answer
        // is the trimmed organization of the given pair, not org-rich, because the given pair
        // holds rows of its own.
        QCOMPARE(OperationalScopeResolver::resolveOperationalOrganizationId(db, " br-own", "org-own "),
                 std::optional<QString>("org-own"));
    }

    void richestPairIsTheLargestSum() {
        // Five products in one pair lose to three customers and three sales
        // in another: the three kinds count together.
        TestAppData env;
        QSqlDatabase db = DatabaseService::instance().database();
        // Five is more than either kind alone in org-b (three customers, three sales) but less
        // than their sum of six, so comparing kind by kind would pick the wrong pair.
        addProducts(db, "org-a", "br-a", 5);
        for (int i = 0; i < 3; ++i) {
            addCustomer(db, "org-b", "br-b", QStringLiteral("c-%1").arg(i));
        }
        addSales(db, "org-b", "br-b", 3);
        // With both ids empty this user's pair cannot hold rows, so aligning all users has exactly
        // this one to move and answers 1.
        addUser(db, "u-new", "", "");
        const auto richest = OperationalScopeResolver::findRichestScope(db);
        QVERIFY(richest);
        QCOMPARE(QStringList({richest->organizationId, richest->branchId}), QStringList({"org-b", "br-b"}));
        // The counts stay separate per kind in the result, 0, 3 and 3, though the ranking uses
        // their sum.
        QCOMPARE(richest->productCount, 0);
        QCOMPARE(richest->customerCount, 3);
        QCOMPARE(richest->invoiceCount, 3);
        QCOMPARE(OperationalScopeResolver::alignAllUsersWithEmptyOperationalScope(db), 1);
        QCOMPARE(userScope(db, "u-new"), QStringList({"org-b", "br-b"}));
        QCOMPARE(OperationalScopeResolver::resolvePreferredOrganizationId(db), std::optional<QString>("org-b"));
    }

    // Grouped by raw text, the pairs would count 2, 2, 3 and 9. Trimmed, the first two become one
    // pair of 4 that beats org-c with 3, and the 9 rows without a branch drop out.
    void idsAreTrimmedBeforeGrouping() {
        // Two and two rows of one pair written with and without blanks beat
        // three rows of a tidy pair; blank branches never form a pair.
        TestAppData env;
        QSqlDatabase db = DatabaseService::instance().database();
        addProducts(db, " org-a", "br-a", 2);
        addProducts(db, "org-a", "br-a ", 2);
        addProducts(db, "org-c", "br-c", 3);
        addProducts(db, "org-d", "  ", 9);
        const auto richest = OperationalScopeResolver::findRichestScope(db);
        QVERIFY(richest);
        QCOMPARE(QStringList({richest->organizationId, richest->branchId}), QStringList({"org-a", "br-a"}));
        QCOMPARE(richest->productCount, 4);
    }

    void emptyDatabaseFallsBackToTheOldestOrganization() {
        TestAppData env;
        QSqlDatabase db = DatabaseService::instance().database();
        // Clears whatever organizations the new database may start with, so that the next line can
        // expect no answer at all.
        Sql::exec(db, "DELETE FROM organizations");
        QCOMPARE(OperationalScopeResolver::resolvePreferredOrganizationId(db), std::nullopt);
        addOrganization(db, "org-young", "2026-05-01T00:00:00.000");
        // Added second but created first, so the answer has to come from createdAt and not from
        // insertion order. Its id is padded to show that this fallback trims too.
        addOrganization(db, " org-old ", "2024-01-01T00:00:00.000");
        addUser(db, "u-1", "org-young", "br-1");
        QVERIFY(!OperationalScopeResolver::findRichestScope(db));
        QVERIFY(!OperationalScopeResolver::databaseHasOperationalData(db));
        // The user's pair is empty, but no pair holds rows, so there is nowhere to move to and the
        // stored scope must stay untouched.
        QVERIFY(!OperationalScopeResolver::alignUserScopeIfEmpty(db, "u-1"));
        QCOMPARE(userScope(db, "u-1"), QStringList({"org-young", "br-1"}));
        QCOMPARE(OperationalScopeResolver::resolvePreferredOrganizationId(db), std::optional<QString>("org-old"));
        // A pair with data but a blank branch given: the given id is ignored.
        addProducts(db, "org-young", "br-1", 1);
        // One product is enough to outrank age: org-young is now the richest pair's organization
        // and is chosen over the older org-old.
        QCOMPARE(OperationalScopeResolver::resolveOperationalOrganizationId(db, " ", "org-elsewhere"),
                 std::optional<QString>("org-young"));
    }

    // A row is eligible when its role is neither owner nor guest, compared without regard to case
    // or outer blanks, and its password is a hash once trimmed. The refused roles carry a valid
    // hash, so only the role can be what refuses them.
    void teamUserRow_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("eligible");
        const QString hash = PasswordCrypto::hash(QStringLiteral("secret-1"));
        QTest::newRow("cashier with a hash") << "cashier" << hash << true;
        QTest::newRow("cashier with a padded hash") << "Cashier" << ("  " + hash + " ") << true;
        QTest::newRow("cashier with plain text") << "cashier" << "secret-1" << false;
        QTest::newRow("cashier without a password") << "cashier" << "   " << false;
        QTest::newRow("owner with blanks") << " Owner " << hash << false;
        QTest::newRow("guest") << "GUEST" << hash << false;
        // An empty role is not refused: with a valid hash the row still counts as a team user.
        QTest::newRow("no role") << "" << hash << true;
    }
    void teamUserRow() {
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(bool, eligible);
        QCOMPARE(TeamUsersSyncService::isEligibleTeamUser(role, password), eligible);
    }

    void ownPairCheckDoesNotGrowWithHistory() {
        // The start-up asks this of the signed-in user's pair every time:
        // the same SQLite steps with 20 sales as with 4,000.
        auto stepsWith = [](int sales) {
            TestAppData env;
            QSqlDatabase db = DatabaseService::instance().database();
            addSales(db, "org-a", "br-a", sales);
            addUser(db, "u-1", "org-a", "br-a");
            // Counting starts only after the sales and the user are written, so the steps are
            // those of the alignment alone.
            SqliteWorkCount work(db);
            OperationalScopeResolver::alignUserScopeIfEmpty(db, "u-1");
            const qint64 steps = work.steps();
            // The service is one shared instance, so its database is closed here, after the steps
            // were read, and the next call opens the file of its own app data.
            DatabaseService::instance().closeDatabase();
            return steps;
        };
        const qint64 small = stepsWith(20);
        const qint64 large = stepsWith(4000);
        // The history grows 200 times, from 20 to 4,000 sales, while the steps may at most double.
        // That leaves room for small differences but not for a walk over the pair's rows.
        QVERIFY2(large <= small * 2, qPrintable(QStringLiteral("%1 steps on 20 sales, %2 on 4,000").arg(small).arg(large)));
    }
};

QTEST_GUILESS_MAIN(TestOperationalScope)
#include "tst_operational_scope.moc"
