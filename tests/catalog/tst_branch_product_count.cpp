// The kept number of products of each branch on a real database file:
// random inserts, deletes and moves between branches keep it equal to a
// fresh count; a file from before it gets it counted once; and the
// catalogue's count reads it with the same work for 100 products as for
// 20,000.
#include "catalog/catalog_service.h"
#include "foundation/uuid_text.h"
#include "storage/schema/branch_product_count_schema.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// The first branch whose kept count is not its number of products, or empty.
QString firstDifference(QSqlDatabase& db) {
    // Both sides go through UNION ALL with a zero in the other column, so a branch found in only
    // one table still shows up. Three products with no kept row give fresh 3 and kept 0, which is
    // a difference; a kept row of 0 for a branch without products sums to 0 on both sides and
    // passes.
    const auto rows = Sql::rows(db, "SELECT o, b, SUM(fresh) AS fresh, SUM(kept) AS kept FROM ("
                                    "SELECT organizationId AS o, branchId AS b, COUNT(*) AS fresh, 0 AS kept FROM "
                                    "products GROUP BY o, b UNION ALL SELECT organizationId, branchId, 0, products FROM "
                                    "branchProductCounts) GROUP BY o, b HAVING SUM(fresh) <> SUM(kept)");
    if (rows.empty()) {
        return {};
    }
    const QVariantMap& r = rows.front();
    return QStringLiteral("%1|%2: kept %3, counted %4")
        .arg(r.value("o").toString(), r.value("b").toString(), r.value("kept").toString(), r.value("fresh").toString());
}

void addProducts(QSqlDatabase db, int count) {
    // One transaction around the whole batch spares a commit per row, which matters for the
    // 20,000-row round.
    SqlTransaction tx(db);
    QSqlQuery q(db);
    q.prepare("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, createdAt) VALUES "
              "(?, ?, ?, ?, 1, 1, '2026-01-01T09:00:00.000')");
    for (int i = 0; i < count; ++i) {
        q.bindValue(0, UuidText::v4());
        q.bindValue(1, kOrg);
        q.bindValue(2, kBranch);
        // The UUID keeps names distinct across calls, since i starts at 0 again each time.
        q.bindValue(3, QStringLiteral("Product %1 %2").arg(i).arg(UuidText::v4()));
        // On failure QVERIFY2 leaves by a plain return, before the commit, so this helper has to
        // stay void.
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    tx.commit();
}
} // namespace

// Each test builds its own CatalogTestScope, so none relies on rows left by another.
class TestBranchProductCount : public QObject {
    Q_OBJECT

private slots:
    void randomWritesKeepTheCount_data() {
        QTest::addColumn<quint32>("seed");
        // The seed drives the choice of operation, organisation and branch. The product comes from
        // SQLite's own random(), which the seed does not reach.
        for (quint32 seed : {8u, 64u, 2026u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    void randomWritesKeepTheCount() {
        QFETCH(quint32, seed);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        QRandomGenerator rng(seed);
        const QStringList orgs{kOrg, QStringLiteral("org-2")};
        const QStringList branches{kBranch, QStringLiteral("br-2")};
        const auto pick = [&](const QStringList& l) { return l[rng.bounded(int(l.size()))]; };
        for (int step = 0; step < 200; ++step) {
            const auto v = Sql::scalar(db, "SELECT id FROM products ORDER BY random() LIMIT 1");
            const QString id = v ? v->toString() : QString();
            // An empty table leaves nothing to change, so the step must insert. Otherwise 2 of 6
            // values insert and 1 deletes, so 200 steps add about 200 * (2/6 - 1/6) = 33 products
            // on balance.
            const int op = id.isEmpty() ? 0 : rng.bounded(6);
            if (op < 2) {
                TestRows::insert(db, "products",
                                 {{"id", UuidText::v4()}, {"organizationId", pick(orgs)}, {"branchId", pick(branches)},
                                  {"name", UuidText::v4()}});
            } else if (op == 2) {
                Sql::exec(db, "DELETE FROM products WHERE id = ?", {id});
            } else if (op == 3) {
                // The picked branch can be the one the product is already in, so a move to the
                // same place must leave the count alone too.
                Sql::exec(db, "UPDATE products SET branchId = ? WHERE id = ?", {pick(branches), id});
            } else if (op == 4) {
                Sql::exec(db, "UPDATE products SET organizationId = ?, branchId = ? WHERE id = ?",
                          {pick(orgs), pick(branches), id});
            } else {
                // Neither organisation nor branch changes here, so no count may move.
                Sql::exec(db, "UPDATE products SET name = ?, stockQty = stockQty + 1 WHERE id = ?", {UuidText::v4(), id});
            }
            // Checking after every step lets the failure message name the very write that broke
            // the count.
            const QString difference = firstDifference(db);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1 op %2: %3").arg(step).arg(op).arg(difference)));
        }
        QCOMPARE(scope.service().catalog().countProducts(false),
                 scope.count("SELECT COUNT(*) FROM products WHERE organizationId = ? AND branchId = ?", {kOrg, kBranch}));
    }

    // A file from before the kept count: the upgrade counts what it holds,
    // and making it again counts nothing twice.
    void upgradeCountsTheStoredProducts() {
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        addProducts(db, 12);
        Sql::exec(db, "DROP TABLE branchProductCounts");
        // These triggers outlive the dropped table, and must go before the next inserts, which
        // would otherwise fire them against a missing table.
        for (const char* t : {"trg_products_count_insert", "trg_products_count_delete", "trg_products_count_update"}) {
            Sql::exec(db, QStringLiteral("DROP TRIGGER %1").arg(t));
        }
        addProducts(db, 3); // written with no trigger to count them
        BranchProductCountSchema::create(db);
        QCOMPARE(scope.service().catalog().countProducts(false), qint64(15));
        // Adding to the existing row instead of keeping or replacing it would give 30 here.
        BranchProductCountSchema::create(db);
        QCOMPARE(scope.service().catalog().countProducts(false), qint64(15));
        // Reaching 16 shows that the triggers are back; a count taken only at creation would stay
        // at 15.
        addProducts(db, 1);
        QCOMPARE(scope.service().catalog().countProducts(false), qint64(16));
        QVERIFY2(firstDifference(db).isEmpty(), qPrintable(firstDifference(db)));
    }

    // The count reads the same rows for 100 products as for 20,000.
    void countDoesNotGrowWithTheCatalogue() {
        qint64 steps[2] = {0, 0};
        const int products[2] = {100, 20000};
        for (int round = 0; round < 2; ++round) {
            CatalogTestScope scope;
            QSqlDatabase db = scope.db();
            addProducts(db, products[round]);
            CatalogService& catalog = scope.service().catalog();
            // This first call takes any one-time work, such as loading the schema, out of the
            // measured call below.
            QCOMPARE(catalog.countProducts(false), qint64(products[round]));
            SqliteWorkCount work(db);
            QCOMPARE(catalog.countProducts(false), qint64(products[round]));
            steps[round] = work.steps();
        }
        // Two zero readings would be equal and pass the next check without having measured
        // anything.
        QVERIFY(steps[0] > 0);
        QVERIFY2(steps[1] == steps[0], qPrintable(QStringLiteral("steps %1 for 100, %2 for 20,000").arg(steps[0]).arg(steps[1])));
    }
};

QTEST_GUILESS_MAIN(TestBranchProductCount)
#include "tst_branch_product_count.moc"
