// The per-warehouse stock writer, the audit log and the translation of
// database errors, on a real SQLite file.
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "storage/database_error_messages.h"
#include "storage/database_service.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "support/test_app_data.h"
#include "support/test_rows.h"
#include "foundation/local_timestamp.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <map>
#include <memory>

namespace {
const QString kOrg = QStringLiteral("org-1");
const QString kBranch = QStringLiteral("br-1");

// Turns the outcome of a call into one string, so that a test can compare success and refusal with
// the same QCOMPARE. Only ServiceException is caught; another exception type passes through and
// ends the test as an unexpected error.
QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ServiceException& e) {
        return e.message();
    }
    // Reached only when f returns normally. Tests compare against this exact text to assert
    // success, so changing it means changing them too.
    return QStringLiteral("<no refusal>");
}
} // namespace

// Qt Test runs each private slot, and each data row of a data-driven slot, between init() and
// cleanup(). The tests move stock or write rows through the services, then read the tables back
// with plain SQL, so the stored values are checked rather than only the returned ones.
class TstStockAuditErrors : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestAppData> _app;
    QSqlDatabase db() { return DatabaseService::instance().database(); }
    // Sets only the total in products.stockQty and adds no product_stock row. A product is
    // therefore left in the state where its quantity is not yet assigned to a warehouse, which the
    // seeding tests depend on.
    void addProduct(const QString& id, double stockQty, bool service = false) {
        QSqlDatabase d = db();
        // The id is part of the name because product names must be unique within a branch; two
        // products with one name would be rejected on insert.
        TestRows::insert(d, "products",
                         {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", "product " + id},
                          {"stockQty", stockQty}, {"isService", service ? 1 : 0}});
    }
    void addWarehouse(const QString& id, int isDefault, int sortOrder, int active = 1) {
        QSqlDatabase d = db();
        Sql::exec(d,
                  "INSERT INTO warehouses (id, organizationId, branchId, name, code, isDefault, isActive, sortOrder, createdAt) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'x')",
                  {id, kOrg, kBranch, id, id, isDefault, active, sortOrder});
    }
    // Returns NaN when the product has no row in that warehouse. NaN matches no ordinary expected
    // number, so a missing row cannot pass for a row holding 0.
    double qty(const QString& product, const QString& warehouse) {
        QSqlDatabase d = db();
        auto v = Sql::scalar(d, "SELECT qty FROM product_stock WHERE productId = ? AND warehouseId = ?", {product, warehouse});
        return v ? v->toDouble() : std::nan("");
    }
    // The result is dereferenced without a check, so the product must already exist.
    double stockQty(const QString& product) {
        QSqlDatabase d = db();
        return Sql::scalar(d, "SELECT stockQty FROM products WHERE id = ?", {product})->toDouble();
    }

private slots:
    void init() {
        _app = std::make_unique<TestAppData>();
    }
    // Runs even when a test stops early at a failed check. The clock must be reset here because
    // auditRows() installs a lambda that refers to one of its local variables, which is gone once
    // that function returns.
    void cleanup() {
        _app.reset();
        LocalTimestamp::resetClock();
    }

    // The product starts with a total of 7 and no warehouse rows. The first movement names no
    // warehouse, so it goes to the default w1, whose new row takes over the 7 and then gets the 3,
    // giving 10.
    void legacyTotalSeedsFirstRow() {
        addProduct("p", 7);
        addWarehouse("w1", 1, 0);
        addWarehouse("w2", 0, 1);
        QSqlDatabase d = db();
        const auto r = WarehouseStockMutator::applyDelta(d, kBranch, kOrg, "p", 3);
        QCOMPARE(r.warehouseId, QString("w1"));
        QCOMPARE(qty("p", "w1"), 10.0);
        QCOMPARE(stockQty("p"), 10.0);
        // A second warehouse starts at 0.
        WarehouseStockMutator::applyDelta(d, kBranch, kOrg, "p", 2, QString(" w2 "));
        // The id was passed with spaces around it and still reached w2. Had this row also been
        // seeded from the product total, it would hold 12 instead of 2.
        QCOMPARE(qty("p", "w2"), 2.0);
        QCOMPARE(stockQty("p"), 12.0);
    }

    // A movement too small to matter must still recompute products.stockQty from the warehouse
    // rows. Here the only row holds 4, so the total has to come back to 4.
    void tinyDeltaStillRebuildsTotal() {
        addProduct("p", 0);
        addWarehouse("w1", 1, 0);
        QSqlDatabase d = db();
        WarehouseStockMutator::ensureProductStockRow(d, kBranch, kOrg, "p", "w1", 4);
        WarehouseStockMutator::ensureProductStockRow(d, kBranch, kOrg, "p", "w1", 99); // existing row stays
        // Plants a total that disagrees with the rows. Code that merely added the delta to the old
        // total would leave it at 123, so the last check tells a rebuild from an adjustment.
        Sql::exec(d, "UPDATE products SET stockQty = 123 WHERE id = 'p'");
        const auto r = WarehouseStockMutator::applyDelta(d, kBranch, kOrg, "p", 1e-13);
        QCOMPARE(r.warehouseId, QString("w1"));
        QCOMPARE(qty("p", "w1"), 4.0);
        QCOMPARE(stockQty("p"), 4.0);
    }

    // Qt Test pairs this with negativeRules() through the _data suffix. Column names and types
    // must match the QFETCH lines there, or the fetch fails at run time.
    void negativeRules_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("allowNegative");
        QTest::addColumn<bool>("refused");
        // The result is -0.0000000005, which is below zero but within the 1e-9 tolerance that the
        // random test also assumes, so the movement is accepted.
        QTest::newRow("within tolerance") << 1.0 << -1.0000000005 << false << false;
        QTest::newRow("below zero") << 1.0 << -1.01 << false << true;
        // The movement raises the stock from -5 to -3 and is still refused: the rule looks at the
        // resulting quantity, not at the direction of the movement.
        QTest::newRow("still negative after addition") << -5.0 << 2.0 << false << true;
        QTest::newRow("allowed negative") << 1.0 << -4.0 << true << false;
    }

    void negativeRules() {
        QFETCH(double, start);
        QFETCH(double, delta);
        QFETCH(bool, allowNegative);
        QFETCH(bool, refused);
        addProduct("p", 0);
        addWarehouse("w1", 1, 0);
        QSqlDatabase d = db();
        // Creates the row directly with the starting quantity, which allows a negative start
        // without first making a movement that the rule under test might refuse.
        WarehouseStockMutator::ensureProductStockRow(d, kBranch, kOrg, "p", "w1", start);
        const QString got = refusal([&] { WarehouseStockMutator::applyDelta(d, kBranch, kOrg, "p", delta, {}, allowNegative); });
        if (refused) {
            QCOMPARE(got, QString("insufficient_stock:p"));
            // No transaction surrounds the call, so this shows that the refusal itself leaves the
            // existing quantity unchanged.
            QCOMPARE(qty("p", "w1"), start);
        } else {
            QCOMPARE(got, QString("<no refusal>"));
            // In the tolerance case the expected value is the tiny negative number itself. The
            // comparison is relative, so a row rounded up to 0 would fail here.
            QCOMPARE(qty("p", "w1"), start + delta);
            QCOMPARE(stockQty("p"), start + delta);
        }
    }

    // The product has no row and a total of 0, so taking 1 away is refused. When the exception
    // leaves the try block, the uncommitted transaction is destroyed before the handler runs, and
    // the count afterwards must find no row left from the attempt.
    void refusalRollsBackInsertedRow() {
        addProduct("p", 0);
        addWarehouse("w1", 1, 0);
        QSqlDatabase d = db();
        try {
            SqlTransaction tx(d);
            WarehouseStockMutator::applyDelta(d, kBranch, kOrg, "p", -1, {}, false);
            tx.commit();
            // Only reached if the movement was accepted; without it a missing refusal would go
            // unnoticed at this point.
            QFAIL("expected refusal");
        } catch (const ServiceException& e) {
            QCOMPARE(e.message(), QString("insufficient_stock:p"));
        }
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM product_stock"), 0);
    }

    void unknownAndServiceProducts() {
        QSqlDatabase d = db();
        QCOMPARE(refusal([&] { WarehouseStockMutator::applyDelta(d, kBranch, kOrg, "ghost", 1); }),
                 QString("product_not_found:ghost"));
        // The branch has no warehouse yet, and a movement for an unknown product must not leave a
        // newly created default one behind.
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM warehouses"), 0);
        addProduct("svc", 0, true);
        // A service product gets no stock row, but the call still resolves a warehouse and returns
        // its id, creating the warehouse if the branch has none.
        const auto r = WarehouseStockMutator::applyDelta(d, kBranch, kOrg, "svc", 5);
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM product_stock"), 0);
        // The branch had no warehouse: "MAIN" was created as its default.
        const auto wh = Sql::row(d, "SELECT * FROM warehouses");
        QCOMPARE(wh->value("id").toString(), r.warehouseId);
        QCOMPARE(wh->value("code").toString(), QString("MAIN"));
        QCOMPARE(wh->value("isDefault").toInt(), 1);
    }

    // An active default wins; without one, the active warehouse with the lowest sortOrder is used.
    // The first check skips the inactive default despite its sortOrder of 0 and picks "a" with 2
    // over "b" with 5.
    void defaultWarehouseChoice() {
        addWarehouse("inactive-default", 1, 0, 0);
        addWarehouse("b", 0, 5);
        addWarehouse("a", 0, 2);
        QSqlDatabase d = db();
        QCOMPARE(WarehouseStockMutator::resolveDefaultWarehouseId(d, kBranch, kOrg), QString("a"));
        Sql::exec(d, "UPDATE warehouses SET isDefault = 0 WHERE id = 'inactive-default'");
        Sql::exec(d, "UPDATE warehouses SET isDefault = 1 WHERE id = 'b'");
        // The default flag outranks the order: "b" is chosen although its sortOrder is higher than
        // that of "a".
        QCOMPARE(WarehouseStockMutator::resolveDefaultWarehouseId(d, kBranch, kOrg), QString("b"));
    }

    // The stock document type decides which table is searched. Stored warehouse ids are trimmed,
    // and a blank one counts as no warehouse, so the caller gets an empty optional rather than an
    // empty id.
    void documentWarehouses() {
        QSqlDatabase d = db();
        TestRows::insert(d, "salesInvoices", {{"id", "s1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"warehouseId", " w9 "}});
        TestRows::insert(d, "purchaseInvoices", {{"id", "p1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"warehouseId", "  "}});
        TestRows::insert(d, "openingStocks", {{"id", "o1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"warehouseId", "w3"}});
        QCOMPARE(*WarehouseStockMutator::warehouseIdFromStockDocument(d, "s1", "sale_void"), QString("w9"));
        QCOMPARE(*WarehouseStockMutator::warehouseIdFromStockDocument(d, "o1", "opening_stock"), QString("w3"));
        QVERIFY(!WarehouseStockMutator::warehouseIdFromStockDocument(d, "p1", "purchase"));
        // The id s1 exists as a sales invoice, but "transfer" is not mapped to that table, so
        // nothing is found.
        QVERIFY(!WarehouseStockMutator::warehouseIdFromStockDocument(d, "s1", "transfer"));
        // The flag selects sales invoices when true and purchase invoices when false. The invoice
        // id is trimmed as well, so " s1 " finds s1.
        QCOMPARE(*WarehouseStockMutator::warehouseIdFromOriginalInvoice(d, true, " s1 "), QString("w9"));
        QVERIFY(!WarehouseStockMutator::warehouseIdFromOriginalInvoice(d, false, "p1"));
        QVERIFY(!WarehouseStockMutator::warehouseIdFromOriginalInvoice(d, true, " "));
    }

    // Many random movements over several products and warehouses: every
    // product's stockQty equals the sum of its rows after each step, and the
    // rows hold exactly what a plain model of the movements predicts.
    void randomizedDeltasKeepTotals() {
        const QStringList warehouses{"w1", "w2", "w3", "w4"};
        addWarehouse("w1", 1, 0);
        addWarehouse("w2", 0, 1);
        addWarehouse("w3", 0, 2);
        addWarehouse("w4", 0, 3);
        const QStringList products{"a", "b", "c", "d", "e"};
        // Holds an entry only for a product and warehouse pair that has had a committed movement.
        // A missing entry therefore means that no row is expected yet, which differs from an entry
        // of 0.
        std::map<std::pair<QString, QString>, double> model;
        std::map<QString, double> legacy;
        for (int i = 0; i < products.size(); ++i) {
            addProduct(products[i], i * 2.5);
            legacy[products[i]] = i * 2.5;
        }
        // The fixed seed gives the same sequence on every run, so a failing step can be
        // reproduced. Adding, removing or reordering the rng calls changes all later steps.
        QRandomGenerator rng(20260305);
        QSqlDatabase d = db();
        int refusals = 0;
        for (int step = 0; step < 600; ++step) {
            const QString p = products[rng.bounded(products.size())];
            const int wi = rng.bounded(warehouses.size() + 1); // last index: default warehouse
            const QString w = wi == warehouses.size() ? QString("w1") : warehouses[wi];
            // bounded(2001) yields 0 to 2000, so the delta runs from -10.00 to 10.00 in steps of
            // 0.01, zero included.
            const double delta = (rng.bounded(2001) - 1000) / 100.0;
            const bool allowNegative = rng.bounded(2) == 0;
            bool hasAny = false;
            for (const auto& [key, v] : model) hasAny = hasAny || key.first == p;
            const auto key = std::make_pair(p, w);
            // Predicts the starting quantity by the seeding rule. Product "c" begins with a total
            // of 5.0: its first warehouse starts from 5.0, whichever one that is, and each further
            // warehouse starts from 0.
            const double current = model.count(key) ? model[key] : (hasAny ? 0.0 : legacy[p]);
            const bool expectRefusal = !allowNegative && current + delta < -1e-9;

            // Declared outside the try block, so after a refusal it stays open while the totals
            // below are read and is rolled back at the end of the iteration, before the next step
            // begins its own.
            SqlTransaction tx(d);
            try {
                WarehouseStockMutator::applyDelta(d, kBranch, kOrg, p, delta,
                                                  wi == warehouses.size() ? std::nullopt : std::optional<QString>(w),
                                                  allowNegative);
                tx.commit();
                QVERIFY(!expectRefusal);
                // Updated only after the commit, so a refused movement leaves the model as it was
                // and a product's first successful movement still counts as its first.
                model[key] = current + delta;
            } catch (const ServiceException& e) {
                QVERIFY2(expectRefusal, qPrintable(e.message()));
                QCOMPARE(e.message(), "insufficient_stock:" + p);
                ++refusals;
            }
            for (const QString& prod : products) {
                const double sum = Sql::scalar(d, "SELECT COALESCE(SUM(qty), 0) FROM product_stock WHERE productId = ?", {prod})->toDouble();
                bool touched = false;
                for (const auto& [k, v] : model) touched = touched || k.first == prod;
                // A product without any committed movement has no rows and a sum of 0, yet must
                // keep its initial total; comparing it with the sum would be wrong.
                QCOMPARE(stockQty(prod), touched ? sum : legacy[prod]);
            }
        }
        // Guards the test itself: if no step had been refused, the refusal branch would have
        // passed without being exercised.
        QVERIFY(refusals > 0);
        for (const auto& [key, v] : model) {
            // Uses an absolute tolerance because many additions accumulate rounding errors, and a
            // relative comparison becomes too strict for quantities near zero. A missing row gives
            // NaN, which fails this test too.
            QVERIFY(std::fabs(qty(key.first, key.second) - v) < 1e-9);
        }
    }

    // Places audit rows on both sides of midnight to check that date filters cover whole local
    // days, and that a query returns only the current branch's rows.
    void auditRows() {
        AccountingService service(DatabaseService::instance());
        QSqlDatabase d = db();
        Sql::exec(d, "INSERT INTO organizations (id, name, createdAt) VALUES (?, 'O', '2020')", {kOrg});
        Sql::exec(d, "INSERT INTO branches (id, organizationId, name, code, createdAt) VALUES (?, ?, 'B', 'MAIN', '2020')", {kBranch, kOrg});
        service.identity().enterGuestMode();
        // The last millisecond of 5 March: an end date of that day must still include it, while
        // the rows written one millisecond later belong to 6 March.
        QDateTime now(QDate(2026, 3, 5), QTime(23, 59, 59, 999));
        // The lambda captures the variable by reference, so assigning to it later moves the clock
        // without installing a new one.
        LocalTimestamp::setClockForTesting([&now] { return now; });
        QVERIFY(service.context().audit().record("create", "product", QString("p1"), "Created product p1"));
        now = QDateTime(QDate(2026, 3, 6), QTime(0, 0));
        QVERIFY(service.context().audit().record("delete", "product", QString("p1"), "Deleted"));
        QVERIFY(service.context().audit().record("backup", "system", std::nullopt, "Backup"));
        // A row of another branch on the same day with the same action and entity type. It would
        // raise the counts below if the branch filter were lost.
        TestRows::insert(d, "auditLogs",
                         {{"id", "other"}, {"organizationId", kOrg}, {"branchId", "br-2"}, {"userId", "u"}, {"action", "create"},
                          {"entityType", "product"}, {"createdAt", "2026-03-05T10:00:00.000"}});
        const auto row = Sql::row(d, "SELECT * FROM auditLogs WHERE action = 'create' AND branchId = ?", {kBranch});
        QCOMPARE(row->value("userId").toString(), QString("d2847723-2236-6283-9467-427515167826"));
        QCOMPARE(row->value("createdAt").toString(), QString("2026-03-05T23:59:59.999"));

        QCOMPARE(service.context().audit().auditLogsBetween({}, QString(""), QDate(2026, 3, 5), QDate(2026, 3, 5)).size(), size_t(1));
        // Four rows are stored, and the one from br-2 is left out.
        QCOMPARE(service.context().audit().auditLogsBetween().size(), size_t(3));
        QCOMPARE(service.context().audit().auditLogsBetween({"create", "delete"}, QString("product")).size(), size_t(2));
        const auto last = service.context().audit().auditLogsBetween({"backup"}, std::nullopt, std::nullopt, std::nullopt, 1);
        QCOMPARE(last.size(), size_t(1));
        // With a limit of 2 the newest rows must come first. Two rows share the midnight
        // timestamp, so only the time of the first result is checked and not which of the two it
        // is.
        const auto newest = service.context().audit().auditLogsBetween({}, std::nullopt, std::nullopt, std::nullopt, 2);
        QCOMPARE(newest.size(), size_t(2));
        QCOMPARE(newest[0].value("createdAt").toString(), QString("2026-03-06T00:00:00.000"));
    }

    // The operation committed before its audit row: a failing audit write is
    // logged, and the operation still reports success.
    void failingAuditNeverFailsTheOperation() {
        AccountingService service(DatabaseService::instance());
        QSqlDatabase d = db();
        Sql::exec(d, "INSERT INTO organizations (id, name, createdAt) VALUES (?, 'O', '2020')", {kOrg});
        Sql::exec(d, "INSERT INTO branches (id, organizationId, name, code, createdAt) VALUES (?, ?, 'B', 'MAIN', '2020')", {kBranch, kOrg});
        Sql::exec(d, "INSERT INTO users (id, organizationId, branchId, fullName, username, password, role, createdAt, email) "
                     "VALUES ('boss', ?, ?, 'Boss', 'boss', 'boss-pw', 'owner', 'x', 'boss@shop.test')",
                  {kOrg, kBranch});
        QVERIFY(service.identity().login("boss", "boss-pw"));
        // Dropped after the login, so that the login still has the table and the later addUser()
        // call is the one that meets its absence.
        Sql::exec(d, "DROP TABLE auditLogs");
        // This is also an assertion: Qt Test fails the function if the expected warning never
        // appears, so a silently swallowed audit failure would be caught.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("audit row not written"));
        QString id;
        QCOMPARE(refusal([&] {
                     id = service.identity().addUser({std::nullopt, kBranch, "Nour", "pw", "", "cashier", "nour"});
                 }),
                 QString("<no refusal>"));
        // Looks in the table for the returned id, since the absence of an exception does not prove
        // that the user was stored.
        QCOMPARE(Sql::count(d, "SELECT COUNT(*) FROM users WHERE id = ?", {id}), 1);
    }

    // SQLite names the index when a unique index is built on expressions, and lists the columns
    // otherwise. Both wordings of one rule must lead to the same message, hence the paired rows.
    void translateMessages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("branch index") << "UNIQUE constraint failed: index 'uq_branches_org_code_nocase'" << "كود الفرع مستخدم بالفعل.";
        QTest::newRow("branch columns") << "UNIQUE constraint failed: branches.organizationId, branches.code" << "كود الفرع مستخدم بالفعل.";
        QTest::newRow("user index") << "UNIQUE constraint failed: index 'uq_users_org_username_nocase'" << "اسم الدخول محجوز مسبقاً.";
        QTest::newRow("user columns") << "UNIQUE constraint failed: users.organizationId, users.username" << "اسم الدخول محجوز مسبقاً.";
        QTest::newRow("product columns") << "UNIQUE constraint failed: products.organizationId, products.branchId, products.name" << "اسم الصنف موجود بالفعل.";
        QTest::newRow("category columns") << "UNIQUE constraint failed: product_categories.organizationId, product_categories.branchId, product_categories.name" << "اسم التصنيف موجود بالفعل في هذا الفرع.";
        QTest::newRow("unit index") << "UNIQUE constraint failed: index 'uq_product_units_scope_name_nocase'" << "اسم الوحدة موجود بالفعل في هذا الفرع.";
        QTest::newRow("unit columns") << "UNIQUE constraint failed: product_units.organizationId, product_units.branchId, product_units.name" << "اسم الوحدة موجود بالفعل في هذا الفرع.";
        QTest::newRow("barcode") << "UNIQUE constraint failed: index 'uq_products_scope_barcode_nocase'" << "هذا الباركود مستخدم لصنف آخر في نفس الفرع.";
        // The table is users, but the column is not the login name, so the general duplicate
        // message is expected. Matching on the table name alone would give the wrong text.
        QTest::newRow("other unique") << "UNIQUE constraint failed: users.organizationId, users.email" << "القيمة المدخلة مكررة ولا يمكن حفظها.";
        QTest::newRow("not null") << "NOT NULL constraint failed: users.phone" << "قيمة مطلوبة ناقصة أو قيمة غير مقبولة، فلم يُحفظ شيء. راجع الحقول ثم أعد المحاولة.";
        // The lock text is followed by additional words, so recognition cannot depend on the whole
        // text being equal.
        QTest::newRow("locked") << "database is locked Unable to fetch row" << "قاعدة البيانات مشغولة بعملية أخرى الآن، فلم يُحفظ شيء. انتظر لحظة ثم أعد المحاولة.";
        QTest::newRow("other engine failure") << "no such table: branches" << "تعذر حفظ البيانات. يرجى المحاولة مرة أخرى.";
    }

    // Builds the exception from the text alone, which covers cases such as a locked database
    // without having to provoke them.
    void translateMessages() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(DatabaseErrorMessages::translate(DatabaseException(text)), message);
    }

    // What SQLite itself reports for the real indexes.
    void translateRealErrors() {
        QSqlDatabase d = db();
        // Separates three outcomes: no error, an error not recognised as coming from SQLite, and a
        // translated message. An unrecognised error thus shows up as such instead of hiding behind
        // a general translation.
        auto attempt = [&](const QString& sql, const QVariantList& binds) -> QString {
            try {
                Sql::exec(d, sql, binds);
            } catch (const DatabaseException& e) {
                if (!DatabaseErrorMessages::looksLikeSqliteError(e)) {
                    return QString("<not recognised>");
                }
                return DatabaseErrorMessages::translate(e);
            }
            return QString("<no error>");
        };
        const QString insertUser = "INSERT INTO users (id, organizationId, branchId, fullName, username, password, role, createdAt, email) "
                                   "VALUES (?, 'o', 'b', 'n', ?, 'p', 'cashier', 'x', ?)";
        QCOMPARE(attempt(insertUser, {"u1", "sami", "a@x"}), QString("<no error>"));
        // Only the letter case differs from the stored login name, while id and email are new, so
        // the name is the one value that can collide.
        QCOMPARE(attempt(insertUser, {"u2", "SAMI", "b@x"}), QString("اسم الدخول محجوز مسبقاً."));
        QCOMPARE(attempt("INSERT INTO products (id, organizationId, branchId, name, barcode, salePrice, costPrice, createdAt) "
                         "VALUES (?, 'o', 'b', ?, ?, 0, 0, 'x')", {"p1", "Tea", "AB1"}),
                 QString("<no error>"));
        // The barcode is new, so the refusal can only come from the name, which is compared
        // without regard to case.
        QCOMPARE(attempt("INSERT INTO products (id, organizationId, branchId, name, barcode, salePrice, costPrice, createdAt) "
                         "VALUES (?, 'o', 'b', ?, ?, 0, 0, 'x')", {"p2", "tea", "x"}),
                 QString("اسم الصنف موجود بالفعل."));
        // Here the name is new and the barcode collides: " ab1 " equals "AB1" once the spaces and
        // the letter case are ignored.
        QCOMPARE(attempt("INSERT INTO products (id, organizationId, branchId, name, barcode, salePrice, costPrice, createdAt) "
                         "VALUES (?, 'o', 'b', ?, ?, 0, 0, 'x')", {"p3", "Coffee", " ab1 "}),
                 QString("هذا الباركود مستخدم لصنف آخر في نفس الفرع."));
        QCOMPARE(attempt("INSERT INTO branches (id, organizationId, name, code, createdAt) VALUES (?, 'o', 'n', ?, 'x')", {"b1", "MAIN"}),
                 QString("<no error>"));
        QCOMPARE(attempt("INSERT INTO branches (id, organizationId, name, code, createdAt) VALUES (?, 'o', 'n', ?, 'x')", {"b2", "main"}),
                 QString("كود الفرع مستخدم بالفعل."));
        // The id and code are unused, which leaves the NULL name as the cause and so reaches the
        // missing-value message instead of a duplicate one.
        QCOMPARE(attempt("INSERT INTO branches (id, organizationId, name, code, createdAt) VALUES (?, 'o', NULL, 'C', 'x')", {"b3"}),
                 QString("قيمة مطلوبة ناقصة أو قيمة غير مقبولة، فلم يُحفظ شيء. راجع الحقول ثم أعد المحاولة."));
    }

    void nonDatabaseErrors() {
        QVERIFY(!DatabaseErrorMessages::looksLikeSqliteError(std::runtime_error("file missing")));
        QCOMPARE(DatabaseErrorMessages::translate(std::runtime_error("bad cast")), QString("حدث خطأ غير متوقع أثناء الحفظ."));
        // The type does not make this a database error, and neither does "no such" on its own,
        // although "no such table" is treated as an engine failure in the table above.
        QCOMPARE(DatabaseErrorMessages::translate(ServiceException("no such file")), QString("حدث خطأ غير متوقع أثناء الحفظ."));
        // A plain error whose text carries the engine's words still counts.
        QVERIFY(DatabaseErrorMessages::looksLikeSqliteError(std::runtime_error("UNIQUE constraint failed: x.y")));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TstStockAuditErrors)
#include "tst_stock_audit_errors.moc"
