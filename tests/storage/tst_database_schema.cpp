/*
 * Checks the SQLite schema in two ways: on files created at the current version and on older files
 * that are upgraded when opened. Old files come from SQL fixtures fed to the sqlite3 program, or
 * from a current file that a test turns back by hand. OpenedFile then runs the real open and the
 * runtime patches on a private connection, and the tests compare the resulting schema and rows
 * with a new file or with fixed values. Tests about caching, repair and refusal go through the
 * DatabaseService singleton instead, so they must close or reset it before the file is opened
 * afresh. A file has to be built and its connection closed before the open under test begins.
 */
#include "storage/schema/bank_schema.h"
#include "storage/database_runtime_state.h"
#include "storage/schema/database_schema.h"
#include "storage/database_location.h"
#include "storage/database_service.h"
#include "foundation/password_crypto.h"
#include "storage/schema/identity_schema.h"
#include "storage/schema/schema_columns.h"
#include "storage/schema/schema_migration_chain.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/schema/warehouse_schema.h"
#include "foundation/placeholder_email.h"
#include "support/test_app_data.h"
#include "foundation/uuid_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QScopeGuard>
#include <unistd.h>

namespace {
// Grouped by subject, so the list has to be sorted before it is compared. It holds no products_fts
// name because tableNames() filters those out. A new table in the schema needs an entry here, or
// the new-file test reports a difference.
const QStringList kExpectedTables = {
    "organizations", "branches", "users", "customers", "suppliers", "partnerLedger", "product_categories",
    "product_units", "products", "product_sale_units", "product_trash", "taxes", "price_lists", "price_list_items",
    "warehouses", "product_stock", "stockMovements", "warehouseTransfers", "warehouseTransferLines",
    "inventoryAdjustments", "openingStocks", "salesInvoices", "purchaseInvoices", "salesInvoiceItems",
    "purchaseInvoiceItems", "salesReturns", "salesReturnItems", "purchaseReturns", "purchaseReturnItems",
    "invoice_payment_splits", "customerPayments", "supplierPayments", "cashTransactions", "expenses", "auditLogs",
    "sync_outbox", "sync_meta", "sync_conflicts", "sync_devices", "sync_logs", "sync_deferred_pull",
    "team_users_sync_meta", "field_orders_outbox", "field_orders_outbox_lines", "field_catalog_meta",
    "field_catalog_products", "field_catalog_customers", "field_truck_stock_meta", "field_truck_stock_items",
    "field_truck_movements", "field_expenses_outbox", "field_returns_outbox", "field_returns_outbox_lines", "banks",
    "bank_movements", "cheques", "cheque_events", "wallets", "wallet_movements", "payment_cards", "card_movements",
    "partnerVoucherSequences",
    "partnerNumberSequences",
    "branchDailyTotals", "branchTotals",
    "partnerTotals", "branchProductCounts", "branchStockFigures", "productSalesTotals", "productBranchSalesTotals",
    "customerSalesTotals", "customerProductSalesTotals", "salesInvoicesWithoutItems", "purchaseInvoicesWithoutItems",
    "paymentDailyTotals",
    "unlockThrottles", "importRuns",
};

// Raised before use, so the first connection is schema_test_1. Qt replaces an existing connection
// when addDatabase() gets the same name again, so two OpenedFile objects alive together need
// different numbers.
int g_connection = 0;

// A private connection on path, brought to the current version by the real open and
// given one run of the runtime patches.
struct OpenedFile {
    // Kept for the destructor, since removeDatabase() works by name and the handle has been
    // cleared by then.
    QString name;
    QSqlDatabase db;
    // Belongs to this connection alone and starts fresh, so the first applyRuntimePatches() on it
    // does a full run. A test reads fullRuns here and expects 1 even while another connection
    // holds the same file.
    DatabaseRuntimeState state;
    // Filled before the patches run. A blocked open leaves its reason here instead of throwing out
    // of the constructor, so tests check blocksWork() or the outcome before they trust the data.
    DatabaseOpenReport report;

    // Opens path and brings it to the current version, creating the file when there is none. Pass
    // false for patches to look at a file as the open alone leaves it, or when the file has
    // already been patched, as the shared template has.
    explicit OpenedFile(const QString& path, bool patches = true) {
        name = QStringLiteral("schema_test_%1").arg(++g_connection);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        report = DatabaseService::openVersioned(db, path);
        // A file whose open was refused must not be altered by the patches, so they are skipped
        // and only the report tells what happened.
        if (patches && !report.blocksWork()) {
            DatabaseSchema::applyRuntimePatches(db, state);
        }
    }
    ~OpenedFile() {
        db.close();
        // Members are destroyed only after this body ends, so without this reset db would still
        // refer to the connection and Qt would warn that it is in use when removeDatabase() is
        // called.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

// Builds a database at dbPath by feeding a fixture to the sqlite3 program's standard input. The
// folder macro is a string literal, so v1_legacy.sql is read from the schema folder under it. With
// -bail the program stops at the first failing statement, which keeps a half-built file from
// passing as a fixture. The folder of dbPath must exist already, since sqlite3 creates the file
// but no folders.
void loadSql(const QString& fixture, const QString& dbPath) {
    QProcess p;
    p.setStandardInputFile(QStringLiteral(RUZIDOV_TEST_FIXTURES "/schema/") + fixture);
    // Built without syncing to disk: the fixture only has to exist for this test.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), QStringLiteral("-cmd"), QStringLiteral("PRAGMA synchronous=OFF"),
                                        QStringLiteral("-cmd"), QStringLiteral("PRAGMA journal_mode=MEMORY"), dbPath});
    // waitForFinished() also returns false when the program could not be started, so a machine
    // without sqlite3 ends here too, not only a run longer than 20 seconds.
    QVERIFY2(p.waitForFinished(20000), "sqlite3 did not finish");
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// Lists the ordinary tables by name. SQLite's own sqlite_ tables are left out, and so is
// products_fts with the helper tables that FTS5 creates beside it, whose names begin with the same
// text. Callers that care about the full-text table ask for it apart.
QStringList tableNames(QSqlDatabase& db) {
    QStringList out;
    for (const auto& r : Sql::rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                      "name NOT LIKE 'sqlite_%' AND name NOT LIKE 'products_fts%' "
                                                      "ORDER BY name"))) {
        out << r.value(QStringLiteral("name")).toString();
    }
    return out;
}

// Everything about the schema that must not depend on how the file got to
// the current version: tables with their columns (name and type; the order may
// differ in an upgraded file), indexes and triggers with their definitions.
QStringList schemaSignature(QSqlDatabase& db, bool withConstraints) {
    // Each entry is one line of text, so two schemas can be compared as plain lists of strings. A
    // table gives one line with all its columns, an index or trigger one line with its SQL, and
    // the full-text table a single count.
    QStringList sig;
    for (const QString& t : tableNames(db)) {
        QStringList cols;
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA table_info(") + Sql::quoteIdentifier(t) + QLatin1Char(')'));
        while (q.next()) {
            // In table_info, column 1 is the name and column 2 the declared type, giving text such
            // as "id TEXT". Column 0, the position, is left out on purpose, because a column added
            // by an upgrade stands at the end while a new file may have it in the middle.
            QString c = q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
            // Adds the not-null flag, the default and the primary-key position. The version 2 and
            // version 40 tests compare without them, while the version 1 and version 83 tests
            // require them to match as well.
            if (withConstraints) {
                c += QStringLiteral(" nn=") + q.value(3).toString() + QStringLiteral(" df=") + q.value(4).toString() +
                     QStringLiteral(" pk=") + q.value(5).toString();
            }
            cols << c;
        }
        // Together with leaving out the position, sorting makes the line the same whatever the
        // order of the columns in the file.
        cols.sort();
        sig << QStringLiteral("table ") + t + QStringLiteral(": ") + cols.join(QStringLiteral(", "));
    }
    // Indexes that SQLite makes by itself for PRIMARY KEY and UNIQUE have no SQL text, and the NOT
    // NULL condition leaves them out.
    for (const auto& r : Sql::rows(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN "
                                                      "('index', 'trigger') AND sql IS NOT NULL ORDER BY name"))) {
        // simplified() folds runs of blanks and line breaks into one blank, so the same definition
        // laid out differently in two places does not count as a difference. Any other change in
        // the text does.
        sig << r.value(QStringLiteral("type")).toString() + QLatin1Char(' ') + r.value(QStringLiteral("name")).toString() +
                   QStringLiteral(": ") + r.value(QStringLiteral("sql")).toString().simplified();
    }
    // Only the presence of the full-text table is recorded, as "fts: 1" or "fts: 0". Its columns
    // and tokenizer are not part of the signature.
    sig << QStringLiteral("fts: ") + QString::number(Sql::count(
                                         db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'products_fts'")));
    return sig;
}

// Compares in both directions and gathers every difference before failing, so one run shows the
// whole list. A table with one changed column appears twice: its present line as unexpected and
// the wanted line as missing. The order of the two lists does not matter.
void compareSignatures(const QStringList& got, const QStringList& want) {
    QStringList report;
    for (const QString& g : got) {
        if (!want.contains(g)) {
            report << QStringLiteral(" unexpected ") + g;
        }
    }
    for (const QString& w : want) {
        if (!got.contains(w)) {
            report << QStringLiteral(" missing    ") + w;
        }
    }
    if (!report.isEmpty()) {
        // QFAIL marks the running test as failed but returns only from this helper, so later
        // statements of the calling test still run.
        QFAIL(qPrintable(QStringLiteral("schema differs:\n") + report.join(QLatin1Char('\n'))));
    }
}

// Creates reference.db in the test's own folder, opens it with the runtime patches and returns its
// signature. The patches have to run here because the files under test get them too, and some
// columns come only from them. The connection is closed on return, before the upgraded file is
// opened.
QStringList newFileSignature(const TestAppData& app, bool withConstraints) {
    OpenedFile fresh(app.path(QStringLiteral("reference.db")));
    return schemaSignature(fresh.db, withConstraints);
}

// Returns the first value of a query, or an invalid QVariant when the query yields none. isNull()
// is true for that as well, so on its own it does not show that the row exists.
QVariant value(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}) {
    auto v = Sql::scalar(db, sql, binds);
    return v ? *v : QVariant();
}

// Turns a refusal by the database into false, so a test can state whether a statement is accepted.
// Any DatabaseException counts, not only a uniqueness conflict, so the statement has to be valid
// in all other respects for the answer to mean something. Other exceptions pass through.
bool execOk(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}) {
    try {
        Sql::exec(db, sql, binds);
        return true;
    } catch (const DatabaseException&) {
        return false;
    }
}

// A version 5 UUID is computed from a namespace and a name, so the same pair gives the same id
// each time. The tests use this to work out the id of a ledger row that an upgrade step booked,
// and then look that row up directly. This helper serves the "si:" names.
QString uuid5s(const QString& name) {
    return UuidText::v5(QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8")), name);
}
// Differs from uuid5s only in the last digit of the namespace, 9 instead of 8, which is enough to
// give a different id for the same name. It serves the "pi:" names, so swapping the two helpers
// makes the lookups find nothing.
QString uuid5p(const QString& name) {
    return UuidText::v5(QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c9")), name);
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Tests do not build on each other's files: apart
// from the shared template, each works in a TestAppData of its own.
class TstDatabaseSchema : public QObject {
    Q_OBJECT

    QTemporaryDir _shared;
    // Must stay as initTestCase() left it. A test that only reads opens it directly; a test that
    // inserts rows works on a copy.
    QString _template; // a new file at the current version, created once

private slots:
    void initTestCase();
    void newFileHasTheWholeSchema();
    void namedIndexesAreUniqueAndPartial_data();
    void namedIndexesAreUniqueAndPartial();
    void uniqueIndexesGuardTheData_data();
    void uniqueIndexesGuardTheData();
    void ftsFollowsProducts();
    void ftsRewritesOnlyForSearchedColumns_data();
    void ftsRewritesOnlyForSearchedColumns();
    void ftsLeftoverRowDoesNotBlockASave();
    void writePathLookupsUseTheirIndex_data();
    void writePathLookupsUseTheirIndex();
    void versionEightyFourFileGetsLookupIndexesAndKeyedFts();
    void versionOneFileIsRebuilt();
    void versionTwoFileKeepsDuplicatesApart();
    void versionFortyFileRepairsLedgerAndStock();
    void versionEightyThreeFileGetsBankColumns();
    void placeholderSuffixesAreRenamed();
    void runtimePatchesAreCachedPerConnection();
    void runtimePatchesRepairAFileMissingColumns();
    void runtimeWarehouseBackfillNeverPrunes();
    void openingTheSameFileTwiceIsHarmless();
    void corruptFileGivesAClearMessage();
    void readOnlyFileGivesAClearMessage_data();
    void readOnlyFileGivesAClearMessage();
};

// Runs once before the other slots, and a failure here keeps them from running. The template is
// opened with the patches, so it also has the columns that only the runtime list adds. The
// connection closes when f goes out of scope, before a test copies the file by its name.
void TstDatabaseSchema::initTestCase() {
    QVERIFY(_shared.isValid());
    _template = _shared.filePath(QStringLiteral("template.db"));
    OpenedFile f(_template);
    QVERIFY(!f.report.blocksWork());
}

// Describes a new file from several sides: the tables, the number of triggers, columns and their
// order, and the absence of rows. It then repeats the upgrade steps and patches on the same file
// to show that they tolerate objects that exist already.
void TstDatabaseSchema::newFileHasTheWholeSchema() {
    TestAppData app;
    OpenedFile f(app.path(QStringLiteral("new.db")));
    QCOMPARE(int(f.report.outcome), int(DatabaseOpenReport::Outcome::Created));
    QCOMPARE(DatabaseService::userVersion(f.db), DatabaseSchema::kVersion);

    QStringList want = kExpectedTables;
    // tableNames() comes back in SQLite's binary order, and QStringList::sort() compares
    // case-sensitively, so both put capitals before small letters: customerPayments, then
    // customerProductSalesTotals, then customers. A sort that ignores case could order the two
    // sides differently.
    want.sort();
    QCOMPARE(tableNames(f.db), want);
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'products_fts'")), 1);
    // The full-text triggers and the voucher counters' (insert and update of
    // the ledger and both payment tables), and the kept totals' (insert,
    // update and delete of sales, purchases, expenses, cash rows and products),
    // the partner figures' (insert, update and delete of the ledger, sales
    // and purchases), their deferred split's (insert, update and delete of
    // sales, purchases and both item tables), the product count's and the
    // stock figures' (insert, update and delete of products) and the kept
    // product and customer sales' (and the sales over all warehouses', on
    // insert, update and delete of the kept rows per warehouse, a change of
    // key apart), the customers' sales by product and the
    // list of invoices without items' (insert, update and delete of sales
    // and their items; of purchases and their items for the purchases'
    // list, the last 6), and the kept
    // payment totals' (insert, update and delete of sales and purchases, for
    // their own share and their splits', and of the payment splits).
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")),
             9 + 15 + 9 + 12 + 3 + 3 + 6 + 4 + 6 + 6 + 6 + 15 + 6);

    // Columns that only the runtime list adds are there after the first run.
    QVERIFY(SchemaColumns::hasColumn(f.db, QStringLiteral("salesInvoiceItems"), QStringLiteral("entryUnitName")));
    QVERIFY(SchemaColumns::hasColumn(f.db, QStringLiteral("purchaseInvoiceItems"), QStringLiteral("toBaseFactor")));
    QVERIFY(SchemaColumns::hasColumn(f.db, QStringLiteral("suppliers"), QStringLiteral("archivedAt")));
    QVERIFY(SchemaColumns::hasColumn(f.db, QStringLiteral("purchaseReturns"), QStringLiteral("returnReason")));

    // bank_movements: 13 columns of the first release, then the 8 added ones.
    const QStringList bank = SchemaColumns::columns(f.db, QStringLiteral("bank_movements"));
    // The 13 first columns and the 8 added ones make 21. mid(12) below starts at index 12, which
    // is the thirteenth and last column of the first group, createdAt, so the comparison also
    // shows that the added columns follow directly after it.
    QCOMPARE(bank.size(), 21);
    QCOMPARE(bank.mid(12), (QStringList{"createdAt", "feeAmount", "balanceBefore", "balanceAfter", "notes",
                                        "referenceNumber", "partnerKind", "partnerId", "partnerName"}));

    // Column order of a new file follows the table descriptions.
    QCOMPARE(SchemaColumns::columns(f.db, QStringLiteral("users")),
             (QStringList{"id", "organizationId", "branchId", "fullName", "username", "password", "role", "createdAt",
                          "email", "phone", "dialCode", "accountStatus", "jobTitle", "teamSubscriptionEmail",
                          "avatarPath"}));
    // Only the number of columns is pinned for these three tables. Adding or dropping a column in
    // one of them means changing its number here.
    QCOMPARE(SchemaColumns::columns(f.db, QStringLiteral("salesInvoices")).size(), 22);
    QCOMPARE(SchemaColumns::columns(f.db, QStringLiteral("purchaseInvoices")).size(), 21);
    QCOMPARE(SchemaColumns::columns(f.db, QStringLiteral("products")).size(), 23);

    // A new file has no organization yet, so no guest row and no warehouse.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM users")), 0);
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM warehouses")), 0);

    // Running every step and the patches again changes nothing.
    const QStringList before = schemaSignature(f.db, true);
    // The chain runs on a file that has everything already, so a step that creates or adds without
    // looking first would raise an error here, and one that alters a definition would show up in
    // the comparison with before. The signature covers the schema only, not rows.
    SchemaMigrationChain::upgrade(f.db, 2);
    BankSchema::ensureTables(f.db);
    DatabaseSchema::runRuntimePatchList(f.db, f.state);
    compareSignatures(schemaSignature(f.db, true), before);
}

// Each row names an index, its table, and the unique and partial flags that SQLite must report for
// it. A partial index covers only the rows that meet its WHERE clause. The index name is also the
// name of the test row.
void TstDatabaseSchema::namedIndexesAreUniqueAndPartial_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("unique");
    QTest::addColumn<bool>("partial");
    auto row = [](const char* i, const char* t, bool u, bool p) { QTest::newRow(i) << QString(i) << QString(t) << u << p; };
    row("uq_branches_org_code_nocase", "branches", true, false);
    row("uq_users_org_username_nocase", "users", true, false);
    row("uq_users_org_email_nocase", "users", true, false);
    row("idx_branch_lookup", "users", false, false);
    row("uq_customers_scope_number", "customers", true, true);
    row("uq_suppliers_scope_number", "suppliers", true, true);
    row("uq_products_scope_name_nocase", "products", true, false);
    row("uq_products_scope_barcode_nocase", "products", true, true);
    row("idx_products_scope_hidden", "products", false, false);
    row("uq_product_sale_units_scope_product_unit", "product_sale_units", true, false);
    // Not unique, so this index does not itself keep two sale units from carrying the same
    // barcode, unlike the unique barcode index on products above.
    row("idx_product_sale_units_barcode", "product_sale_units", false, true);
    row("uq_product_categories_scope_name_nocase", "product_categories", true, false);
    row("uq_product_units_scope_name_nocase", "product_units", true, false);
    row("uq_taxes_scope_name_nocase", "taxes", true, false);
    row("uq_price_lists_scope_name_nocase", "price_lists", true, false);
    row("uq_price_list_items_list_product", "price_list_items", true, false);
    row("uq_warehouses_scope_code", "warehouses", true, false);
    // Unique and partial together: the rule binds the default warehouses alone, so a scope can
    // have one default and many others. The rows named "two default warehouses" and "several
    // non-default warehouses" further down show both sides.
    row("uq_warehouses_one_default", "warehouses", true, true);
    row("uq_product_stock_product_warehouse", "product_stock", true, false);
    row("idx_stock_movements_warehouse", "stockMovements", false, false);
    row("idx_invoice_payment_splits_invoice", "invoice_payment_splits", false, false);
    row("idx_audit_logs_entity", "auditLogs", false, false);
    row("uq_sync_outbox_idempotency", "sync_outbox", true, false);
    row("uq_sync_devices_installation", "sync_devices", true, false);
    row("uq_field_catalog_local_org_product", "field_catalog_products", true, false);
    row("uq_field_truck_stock_local", "field_truck_stock_items", true, false);
    row("idx_cheques_invoice", "cheques", false, false);
    row("idx_card_movements_card", "card_movements", false, false);
}

void TstDatabaseSchema::namedIndexesAreUniqueAndPartial() {
    QFETCH(QString, index);
    QFETCH(QString, table);
    QFETCH(bool, unique);
    QFETCH(bool, partial);
    // The patches are skipped because the template received them when it was made. This test only
    // reads, so it can use the shared file.
    OpenedFile f(_template, false);
    QSqlQuery q(f.db);
    QVERIFY(q.exec(QStringLiteral("PRAGMA index_list(") + table + QLatin1Char(')')));
    bool found = false;
    while (q.next()) {
        // In index_list, column 1 is the index name, column 2 the unique flag and column 4 the
        // partial flag.
        if (q.value(1).toString() == index) {
            found = true;
            QCOMPARE(q.value(2).toInt() == 1, unique);
            QCOMPARE(q.value(4).toInt() == 1, partial);
        }
    }
    // Without this check a dropped index would go unnoticed, since the comparisons inside the loop
    // run only when the name turns up.
    QVERIFY2(found, qPrintable(index));
}

// Each row is a list of statements run in order on one file. Those before the last must succeed,
// and lastAccepted says what must happen to the last one. The values differ in everything but the
// point under test, so a refusal can come only from the rule the row is named after.
void TstDatabaseSchema::uniqueIndexesGuardTheData_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("lastAccepted");
    // The barcode placeholder stands without quotes, so each row passes a whole SQL literal and
    // can choose between a quoted text and NULL. The other placeholders are quoted in the
    // statement.
    const QString p = QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, "
                                     "barcode, createdAt) VALUES ('%1', '%2', 'b', '%3', 1, 1, %4, 't')");
    // Trimmed and in lower case, both barcodes are ab12, so the second is refused. The names A and
    // B differ, which keeps the product-name index out of it.
    QTest::newRow("barcode differing by blanks and case") << QStringList{p.arg("1", "o", "A", "'ab12'"), p.arg("2", "o", "B", "' AB12 '")} << false;
    // Two blanks, an empty text, NULL and one blank all count as no barcode. The partial index
    // passes over such rows, so any number of products can be without one.
    QTest::newRow("blank barcodes never conflict") << QStringList{p.arg("1", "o", "A", "'  '"), p.arg("2", "o", "B", "''"), p.arg("3", "o", "C", "NULL"), p.arg("4", "o", "D", "' '")} << true;
    QTest::newRow("product name by case") << QStringList{p.arg("1", "o", "Tea", "NULL"), p.arg("2", "o", "TEA", "NULL")} << false;
    // The rule holds within an organization: o and o2 may both have the product, whatever the case
    // of its name.
    QTest::newRow("same name in another organization") << QStringList{p.arg("1", "o", "Tea", "NULL"), p.arg("2", "o2", "tea", "NULL")} << true;
    const QString u = QStringLiteral("INSERT INTO users (id, organizationId, branchId, fullName, username, password, "
                                     "role, createdAt, email) VALUES ('%1', '%2', 'b', 'n', '%3', 'x', 'cashier', 't', '%4')");
    // The addresses a@x and b@x differ, so the refusal comes from the user name.
    QTest::newRow("user names by case") << QStringList{u.arg("1", "o", "Sami", "a@x"), u.arg("2", "o", "sami", "b@x")} << false;
    QTest::newRow("user names in two organizations") << QStringList{u.arg("1", "o", "Sami", "a@x"), u.arg("2", "o2", "sami", "a@x")} << true;
    // The e-mail index is unique but not partial, so an empty address counts as a value like any
    // other and a second one in the same organization is refused. Users without a real address
    // therefore need a distinct text in that column.
    QTest::newRow("two users without e-mail") << QStringList{u.arg("1", "o", "a", ""), u.arg("2", "o", "b", "")} << false;
    const QString c = QStringLiteral("INSERT INTO customers (id, organizationId, branchId, customerNumber, name, "
                                     "createdAt) VALUES ('%1', 'o', 'b', %2, 'n', 't')");
    QTest::newRow("customer numbers repeat") << QStringList{c.arg("1", "'C-1'"), c.arg("2", "'C-1'")} << false;
    // As with barcodes, blank and NULL customer numbers lie outside the partial index, so they may
    // repeat.
    QTest::newRow("blank customer numbers repeat") << QStringList{c.arg("1", "' '"), c.arg("2", "' '"), c.arg("3", "NULL")} << true;
    const QString w = QStringLiteral("INSERT INTO warehouses (id, organizationId, branchId, name, code, isDefault, "
                                     "createdAt) VALUES ('%1', 'o', 'b', 'n', '%2', %3, 't')");
    // The codes A and B differ, so only the second default flag can cause the refusal.
    QTest::newRow("two default warehouses") << QStringList{w.arg("1", "A", "1"), w.arg("2", "B", "1")} << false;
    QTest::newRow("several non-default warehouses") << QStringList{w.arg("1", "A", "1"), w.arg("2", "B", "0"), w.arg("3", "C", "0")} << true;
    // Both rows have isDefault 0, which keeps the one-default rule out and leaves the code index,
    // where main and MAIN are the same.
    QTest::newRow("warehouse codes by case") << QStringList{w.arg("1", "main", "0"), w.arg("2", "MAIN", "0")} << false;
    const QString o = QStringLiteral("INSERT INTO sync_outbox (id, organization_id, branch_id, entity_type, entity_id, "
                                     "operation, payload_json, idempotency_key, installation_id, created_at, updated_at) "
                                     "VALUES ('%1', 'o', 'b', 'product', 'p', 'create', '{}', 'k', %2, 't', 't')");
    // Both rows carry the key 'k'. With the same installation they are one operation sent twice,
    // and the second is refused.
    QTest::newRow("idempotency key of one installation") << QStringList{o.arg("1", "'i'"), o.arg("2", "'i'")} << false;
    // SQLite treats NULLs in a unique index as different from each other, so the same key is
    // accepted twice when no installation is named.
    QTest::newRow("idempotency key without installation") << QStringList{o.arg("1", "NULL"), o.arg("2", "NULL")} << true;
    // The list has a single statement, so nothing runs before it. It is accepted although neither
    // the organization nor the branch exists, so callers cannot count on the database to refuse a
    // split that points nowhere.
    QTest::newRow("split naming a missing branch") << QStringList{QStringLiteral(
        "INSERT INTO invoice_payment_splits (id, organizationId, branchId, invoiceKind, invoiceId, paymentType, amount) "
        "VALUES ('1', 'nowhere', 'nowhere', 'sale', 's', 'cash', 1)")} << true;
}

void TstDatabaseSchema::uniqueIndexesGuardTheData() {
    QFETCH(QStringList, statements);
    QFETCH(bool, lastAccepted);
    TestAppData app;
    // The statements leave rows behind, so they run on a copy. In the template itself, the product
    // inserted by one data row would collide with the next row's.
    QVERIFY(QFile::copy(_template, app.path(QStringLiteral("new.db"))));
    OpenedFile f(app.path(QStringLiteral("new.db")));
    // Stops one short of the end. For a list of one statement the body never runs and only the
    // final check below applies.
    for (int i = 0; i + 1 < statements.size(); ++i) {
        // The preparing statements must succeed, otherwise a refusal of the last one could come
        // from a broken setup and not from the index.
        QVERIFY2(execOk(f.db, statements[i]), qPrintable(statements[i]));
    }
    QCOMPARE(execOk(f.db, statements.last()), lastAccepted);
}

// Follows one product through insert, update and delete and looks each time at the full-text
// table, which only the triggers on products write here.
void TstDatabaseSchema::ftsFollowsProducts() {
    TestAppData app;
    OpenedFile f(app.path(QStringLiteral("new.db")));
    // The term is bound but is still read as an FTS5 query, so a column filter such as
    // barcode:6291 works through the same helper.
    auto matches = [&](const QString& term) {
        return Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products_fts WHERE products_fts MATCH ?"), {term});
    };
    Sql::exec(f.db, QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, "
                                   "barcode, createdAt) VALUES ('p1', 'o', 'b', 'شاي أخضر', 5, 3, NULL, 't')"));
    QCOMPARE(matches(QStringLiteral("أخضر")), 1);
    QCOMPARE(value(f.db, QStringLiteral("SELECT barcode FROM products_fts WHERE productId = 'p1'")).toString(), QString(""));
    // A NULL would also turn into an empty text in the check above. This one shows that the
    // trigger stores a real empty text for a product without a barcode.
    QVERIFY(!value(f.db, QStringLiteral("SELECT barcode FROM products_fts WHERE productId = 'p1'")).isNull());

    Sql::exec(f.db, QStringLiteral("UPDATE products SET name = 'قهوة', barcode = '6291' WHERE id = 'p1'"));
    // The old word must be gone and the new one found, and the count below must stay 1. An update
    // that only added a row would leave the old name searchable.
    QCOMPARE(matches(QStringLiteral("أخضر")), 0);
    QCOMPARE(matches(QStringLiteral("قهوة")), 1);
    QCOMPARE(matches(QStringLiteral("barcode:6291")), 1);
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products_fts WHERE productId = 'p1'")), 1);

    Sql::exec(f.db, QStringLiteral("DELETE FROM products WHERE id = 'p1'"));
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products_fts")), 0);
}

namespace {
// total_changes() counts the rows inserted, updated and deleted on this connection since it was
// opened, those changed by triggers included. Tests take the difference of two readings around one
// statement to see how much work that statement caused.
qint64 totalChanges(QSqlDatabase& db) { return Sql::count(db, QStringLiteral("SELECT total_changes()")); }

// Inserts a product in organization o and branch b with the fixed price 5 and cost 3. A null
// QVariant stores a NULL barcode. The stock quantity is not given, so it takes the default of the
// column.
void insertProduct(QSqlDatabase& db, const QString& id, const QString& name, const QVariant& barcode) {
    Sql::exec(db,
              QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, barcode, "
                             "createdAt) VALUES (?, 'o', 'b', ?, 5, 3, ?, 't')"),
              {id, name, barcode});
}

// Every full-text row sits under its product's rowid and repeats its text.
qint64 ftsRowsOffTheirProduct(QSqlDatabase& db) {
    // Counts the violations from both sides, and 0 means a one-to-one match. The left join keeps
    // products that have no full-text row; their productId is then NULL, and IS NOT treats NULL as
    // an ordinary value, so they are counted where a plain <> would pass over them. The second
    // query counts full-text rows whose rowid belongs to no product.
    return Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM products p LEFT JOIN products_fts f ON f.rowid = p.rowid "
                                         "WHERE f.productId IS NOT p.id OR f.name IS NOT COALESCE(p.name, '') "
                                         "OR f.barcode IS NOT COALESCE(p.barcode, '')")) +
           Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM products_fts f WHERE NOT EXISTS "
                                         "(SELECT 1 FROM products p WHERE p.rowid = f.rowid)"));
}
} // namespace

void TstDatabaseSchema::ftsRewritesOnlyForSearchedColumns_data() {
    // Holds the SET part of an UPDATE as SQL text, without the WHERE, which the test adds for p1.
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("rewrites");
    // The kept stock value and the kept stock figures each take the old
    // share out and put the new one in.
    QTest::addColumn<int>("keptTotals");
    // The two kept records each lose the old share and gain the new one, 2 x 2 = 4 changes. Once
    // those are taken off, only the product row's own change is left and the full-text row must
    // not have moved.
    QTest::newRow("stock") << "stockQty = 7" << false << 4;
    QTest::newRow("prices and flags") << "salePrice = 9, isFavorite = 1, sortOrder = 4" << false << 0;
    // The column is named in the UPDATE but its value stays the same. The expectation is that the
    // trigger compares old and new values, not merely which columns were listed.
    QTest::newRow("name to the same text") << "name = 'شاي أخضر'" << false << 0;
    QTest::newRow("name") << "name = 'قهوة'" << true << 0;
    QTest::newRow("barcode") << "barcode = '6291'" << true << 0;
    // The searched text does not change, but the full-text row also stores the branch and must be
    // rewritten. The stock shares move from one branch to the other as well, which accounts for
    // the 4.
    QTest::newRow("branch") << "branchId = 'b2'" << true << 4;
}

void TstDatabaseSchema::ftsRewritesOnlyForSearchedColumns() {
    QFETCH(QString, set);
    QFETCH(bool, rewrites);
    QFETCH(int, keptTotals);
    TestAppData app;
    OpenedFile f(app.path(QStringLiteral("new.db")));
    // This name equals the text in the "same text" row exactly, which that case depends on.
    insertProduct(f.db, QStringLiteral("p1"), QStringLiteral("شاي أخضر"), QVariant());
    // The second product is never updated. It shows that rewriting one full-text row leaves the
    // others in place, with 2 rows at the end.
    insertProduct(f.db, QStringLiteral("p2"), QStringLiteral("Green tea"), QStringLiteral("111"));
    const qint64 before = totalChanges(f.db);
    Sql::exec(f.db, QStringLiteral("UPDATE products SET ") + set + QStringLiteral(" WHERE id = 'p1'"));
    // The update itself is one change; the full-text row adds its delete
    // and insert only when the search would see a difference.
    const qint64 changes = totalChanges(f.db) - before - keptTotals;
    // A result of 1 is the product row alone. The exact number is not pinned for a rewrite, only
    // that something was added to it.
    QCOMPARE(changes > 1, rewrites);
    QCOMPARE(ftsRowsOffTheirProduct(f.db), 0);
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products_fts")), 2);
}

void TstDatabaseSchema::ftsLeftoverRowDoesNotBlockASave() {
    TestAppData app;
    OpenedFile f(app.path(QStringLiteral("new.db")));
    insertProduct(f.db, QStringLiteral("p1"), QStringLiteral("حليب"), QVariant());
    // Rows written while the triggers were away (a bulk restore): a stale
    // full-text row under the rowid the next product takes.
    const qint64 next = Sql::count(f.db, QStringLiteral("SELECT MAX(rowid) + 1 FROM products"));
    Sql::exec(f.db, QStringLiteral("INSERT INTO products_fts (rowid, productId, organizationId, branchId, name, barcode) "
                                   "VALUES (?, 'gone', 'o', 'b', 'stale', '')"),
              {next});
    // The insert trigger writes its full-text row under rowid 2, where the stale one lies. It has
    // to clear that place first, or the product could not be saved.
    insertProduct(f.db, QStringLiteral("p2"), QStringLiteral("أرز"), QStringLiteral("6281"));
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products_fts WHERE products_fts MATCH 'stale'")), 0);
    QCOMPARE(ftsRowsOffTheirProduct(f.db), 0);
    Sql::exec(f.db, QStringLiteral("DELETE FROM products WHERE id = 'p1'"));
    QCOMPARE(ftsRowsOffTheirProduct(f.db), 0);
    // With p1 deleted, the one row left is that of p2. The delete trigger removed the row of its
    // own product and no other.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products_fts")), 1);
}

// Pairs a statement with the index SQLite must choose for it. If the wording of a condition or the
// columns of an index change, the plan can fall back to reading the whole table without any error,
// and this test makes that visible.
void TstDatabaseSchema::writePathLookupsUseTheirIndex_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("index");
    QTest::newRow("stock movements of a document")
        << "SELECT COUNT(id) FROM stockMovements WHERE referenceType = ? AND referenceId = ?"
        << "idx_stockMovements_reference";
    QTest::newRow("first stock movement of a document")
        << "SELECT id FROM stockMovements WHERE referenceType = ? AND referenceId = ? LIMIT 1"
        << "idx_stockMovements_reference";
    QTest::newRow("cash of a document")
        << "SELECT COUNT(id) FROM cashTransactions WHERE referenceType = ? AND referenceId = ?"
        << "idx_cashTransactions_reference";
    QTest::newRow("ledger of a document")
        << "SELECT COUNT(*) FROM partnerLedger WHERE referenceType = ? AND referenceId = ?"
        << "idx_partnerLedger_reference";
    // With both scope columns fixed and sortOrder next in the index, the maximum can be read from
    // the end of the matching range instead of visiting every product of the branch.
    QTest::newRow("next product sort order")
        << "SELECT MAX(sortOrder) FROM products WHERE organizationId = ? AND branchId = ?"
        << "idx_products_scope_sort";
    QTest::newRow("latest outbox row version")
        << "SELECT MAX(client_row_version) FROM sync_outbox WHERE entity_id = ?" << "idx_sync_outbox_entity_version";
    QTest::newRow("pending outbox rows of a product")
        << "DELETE FROM sync_outbox WHERE entity_type = 'product' AND entity_id = ? "
           "AND sync_state IN ('pending', 'failed')"
        << "idx_sync_outbox_entity_version";
    // SQLite can use an index on an expression, or one with a WHERE clause, only if the query
    // repeats that expression and implies that clause. The LOWER and TRIM conditions must
    // therefore keep this wording.
    QTest::newRow("sale-unit barcode")
        << "SELECT id FROM product_sale_units su WHERE su.organizationId = ? AND su.branchId = ? "
           "AND su.barcode IS NOT NULL AND TRIM(su.barcode) != '' AND LOWER(su.barcode) = LOWER(?) LIMIT 8"
        << "idx_product_sale_units_barcode_nocase";
    for (const char* t : {"stockMovements", "openingStocks", "inventoryAdjustments", "salesInvoices", "purchaseInvoices"}) {
        // arg() fills every %1, so for stockMovements the index is
        // idx_stockMovements_no_warehouse. INDEXED BY makes SQLite refuse to prepare the statement
        // when the index does not exist or cannot serve it, so such a case already fails at
        // prepare().
        QTest::newRow(qPrintable(QStringLiteral("%1 without a warehouse").arg(QString::fromLatin1(t))))
            << QStringLiteral("UPDATE %1 INDEXED BY idx_%1_no_warehouse SET warehouseId = ? WHERE organizationId = ? "
                              "AND branchId = ? AND (warehouseId IS NULL OR TRIM(warehouseId) = '')")
                   .arg(QString::fromLatin1(t))
            << QStringLiteral("idx_%1_no_warehouse").arg(QString::fromLatin1(t));
    }
}

void TstDatabaseSchema::writePathLookupsUseTheirIndex() {
    QFETCH(QString, sql);
    QFETCH(QString, index);
    TestAppData app;
    OpenedFile f(app.path(QStringLiteral("new.db")));
    QStringList plan;
    QSqlQuery q(f.db);
    // EXPLAIN QUERY PLAN describes how the statement would run without running it, so the UPDATE
    // and DELETE rows change nothing.
    QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
    // Counting question marks gives the number of parameters, provided that no statement has one
    // inside a quoted text. The value bound is the same for all, as only the plan is looked at.
    const int binds = int(sql.count(QLatin1Char('?')));
    for (int i = 0; i < binds; ++i) {
        q.addBindValue(QStringLiteral("x"));
    }
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    while (q.next()) {
        // Column 3 holds the readable description of the step; the columns before it are numbers
        // that link the steps.
        plan << q.value(3).toString();
    }
    const QString text = plan.join(QStringLiteral(" | "));
    // The word INDEX right before the name fits both "USING INDEX" and "USING COVERING INDEX", so
    // either form is accepted.
    QVERIFY2(text.contains(QStringLiteral("INDEX ") + index), qPrintable(text));
    // A plan can use the right index for one step and still read a whole table in another. SCAN
    // marks a full read, while a lookup by key shows as SEARCH.
    QVERIFY2(!text.contains(QStringLiteral("SCAN ")), qPrintable(text));
}

// Turns a current file back by hand: the full-text table and its update trigger get another form,
// four indexes are dropped and the version is set to 84. Opening it again must rebuild all of
// that. Tables that are newer than version 84 stay in the file, so the steps must also accept what
// they find in place.
void TstDatabaseSchema::versionEightyFourFileGetsLookupIndexesAndKeyedFts() {
    TestAppData app;
    const QString path = app.path(QStringLiteral("v84.db"));
    {
        // A file of version 84 from another installation: its full-text rows
        // under rowids of their own, its triggers rewriting on every update.
        OpenedFile old(path);
        insertProduct(old.db, QStringLiteral("p1"), QStringLiteral("حليب المراعي"), QStringLiteral("6281001"));
        insertProduct(old.db, QStringLiteral("p2"), QStringLiteral("Rice Basmati"), QVariant());
        Sql::exec(old.db, QStringLiteral("DROP TABLE products_fts"));
        Sql::exec(old.db, QStringLiteral("CREATE VIRTUAL TABLE products_fts USING fts5(productId UNINDEXED, "
                                         "organizationId UNINDEXED, branchId UNINDEXED, name, barcode, "
                                         "tokenize = 'unicode61')"));
        // Shifting by 500 puts the rows of products 1 and 2 at 501 and 502, so no full-text row
        // sits under the rowid of its product and ftsRowsOffTheirProduct() would report them.
        Sql::exec(old.db, QStringLiteral("INSERT INTO products_fts (rowid, productId, organizationId, branchId, name, "
                                         "barcode) SELECT rowid + 500, id, organizationId, branchId, name, "
                                         "COALESCE(barcode, '') FROM products"));
        Sql::exec(old.db, QStringLiteral("DROP TRIGGER products_fts_au"));
        // This trigger finds the row by productId and rewrites it on every update. If the upgrade
        // left it in place, the stock update further down would count more changes than expected.
        Sql::exec(old.db, QStringLiteral("CREATE TRIGGER products_fts_au AFTER UPDATE ON products BEGIN "
                                         "DELETE FROM products_fts WHERE productId = old.id; "
                                         "INSERT INTO products_fts (productId, organizationId, branchId, name, barcode) "
                                         "VALUES (new.id, new.organizationId, new.branchId, COALESCE(new.name, ''), "
                                         "COALESCE(new.barcode, '')); END"));
        for (const QString& index : {QStringLiteral("idx_stockMovements_reference"), QStringLiteral("idx_products_scope_sort"),
                                     QStringLiteral("idx_sync_outbox_entity_version"),
                                     QStringLiteral("idx_stockMovements_no_warehouse")}) {
            Sql::exec(old.db, QStringLiteral("DROP INDEX ") + index);
        }
        // Set last, since this number alone makes the next open treat the file as an older one.
        // The block then ends and closes the connection before the file is opened again.
        Sql::exec(old.db, QStringLiteral("PRAGMA user_version = 84"));
    }
    OpenedFile f(path);
    QVERIFY2(!f.report.blocksWork(), qPrintable(f.report.error));
    QCOMPARE(int(f.report.outcome), int(DatabaseOpenReport::Outcome::Upgraded));
    QCOMPARE(DatabaseService::userVersion(f.db), DatabaseSchema::kVersion);
    for (const QString& index : {QStringLiteral("idx_stockMovements_reference"), QStringLiteral("idx_products_scope_sort"),
                                 QStringLiteral("idx_sync_outbox_entity_version"),
                                 QStringLiteral("idx_stockMovements_no_warehouse")}) {
        QVERIFY2(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                            {index}) == 1,
                 qPrintable(index));
    }
    QCOMPARE(ftsRowsOffTheirProduct(f.db), 0);
    // Looks in the name column for a word beginning with the given text. It is the second word of
    // p1's name, so a hit shows that the rebuilt index holds the words of existing products, not
    // just rows.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products_fts WHERE products_fts MATCH ?"),
                        {QStringLiteral("name:\"المراعي\"*")}),
             1);
    qint64 before = totalChanges(f.db);
    Sql::exec(f.db, QStringLiteral("UPDATE products SET stockQty = 3 WHERE id = 'p1'"));
    // The row, the change written once into the kept stock value, and the
    // kept stock figures' two: out of nothing in stock, the product leaves
    // one group of figures for another.
    QCOMPARE(totalChanges(f.db) - before, 1 + 1 + 2);
    before = totalChanges(f.db);
    Sql::exec(f.db, QStringLiteral("UPDATE products SET stockQty = 5 WHERE id = 'p1'"));
    // It keeps its group now: the change goes once into each.
    QCOMPARE(totalChanges(f.db) - before, 1 + 1 + 1);
}

// The oldest fixture is rebuilt and not patched up, so its tables must match those of a new file
// down to defaults and not-null flags. The test also follows the safety copy that the open made.
void TstDatabaseSchema::versionOneFileIsRebuilt() {
    TestAppData app;
    const QString path = app.path(QStringLiteral("v1.db"));
    loadSql(QStringLiteral("v1_legacy.sql"), path);
    const QStringList want = newFileSignature(app, true);
    OpenedFile f(path);
    QCOMPARE(int(f.report.outcome), int(DatabaseOpenReport::Outcome::Upgraded));
    QCOMPARE(DatabaseService::userVersion(f.db), DatabaseSchema::kVersion);
    for (const char* legacy : {"invoices", "purchases", "employees", "inventory", "reports"}) {
        QVERIFY2(!Sql::tableExists(f.db, QString::fromLatin1(legacy)), legacy);
    }
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products")), 0);
    QVERIFY(SchemaColumns::hasColumn(f.db, QStringLiteral("products"), QStringLiteral("cloudImageUrl")));
    // Same steps as a new file: the very same schema, constraints included.
    compareSignatures(schemaSignature(f.db, true), want);
    // The old file was copied first; upgraded and verified, the copy went.
    QVERIFY(!f.report.safetyCopyPath.isEmpty());
    // The report keeps the path after the copy is deleted, so the flag and the disk can be checked
    // against each other.
    QVERIFY(f.report.safetyCopyRemoved);
    QVERIFY(!QFile::exists(f.report.safetyCopyPath));
}

// The fixture holds names, user names, branch codes and barcodes that collide under the later
// unique indexes. The upgrade has to settle these before it can create the indexes, and this test
// fixes how it does so, along with the amounts, numbers and stock rows it fills in.
void TstDatabaseSchema::versionTwoFileKeepsDuplicatesApart() {
    TestAppData app;
    const QString path = app.path(QStringLiteral("v2.db"));
    loadSql(QStringLiteral("v2_duplicates.sql"), path);
    // Constraints are left out of the comparison here; the columns with their types, the indexes
    // and the triggers must still match.
    const QStringList want = newFileSignature(app, false);
    OpenedFile f(path);
    QVERIFY2(!f.report.blocksWork(), qPrintable(f.report.error));
    QCOMPARE(DatabaseService::userVersion(f.db), DatabaseSchema::kVersion);
    compareSignatures(schemaSignature(f.db, false), want);

    auto name = [&](const char* id) {
        return value(f.db, QStringLiteral("SELECT name FROM products WHERE id = ?"), {QString::fromLatin1(id)}).toString();
    };
    // Duplicates are renamed, never deleted; an existing "Tea (ب)" is skipped.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products")), 6);
    QCOMPARE(name("p-1"), QStringLiteral("Tea"));
    // p-1 keeps the name. The first free marker for p-2 would be (ب), but p-5 already has "Tea
    // (ب)", which differs from "tea (ب)" only by case, so p-2 gets (ج) and p-3 the next letter,
    // (د). Each keeps its own spelling.
    QCOMPARE(name("p-2"), QStringLiteral("tea (ج)"));
    QCOMPARE(name("p-3"), QStringLiteral("TEA (د)"));
    QCOMPARE(name("p-5"), QStringLiteral("Tea (ب)"));
    QCOMPARE(name("p-6"), QStringLiteral("Tea")); // another branch
    // Invoice lines refer to products by id. As duplicates keep their rows and ids, no line may
    // end up pointing at a product that is gone.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM salesInvoiceItems i WHERE NOT EXISTS "
                                             "(SELECT 1 FROM products p WHERE p.id = i.productId)")), 0);
    QCOMPARE(value(f.db, QStringLiteral("SELECT username FROM users WHERE id = 'u-ali2'")).toString(), QStringLiteral("ali (ب)"));
    QCOMPARE(value(f.db, QStringLiteral("SELECT code FROM branches WHERE id = 'br-2'")).toString(), QStringLiteral("main (ب)"));
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM branches")), 2);

    // Barcodes repeating an older product's (blanks, case) are cleared.
    QCOMPARE(value(f.db, QStringLiteral("SELECT barcode FROM products WHERE id = 'p-1'")).toString(), QStringLiteral("123"));
    // A repeated barcode becomes NULL, not an empty text, and the product itself stays.
    QVERIFY(value(f.db, QStringLiteral("SELECT barcode FROM products WHERE id = 'p-2'")).isNull());
    QVERIFY(value(f.db, QStringLiteral("SELECT barcode FROM products WHERE id = 'p-4'")).isNull());
    // p-6 is in another branch, so the same barcode is no repeat there and remains.
    QCOMPARE(value(f.db, QStringLiteral("SELECT barcode FROM products WHERE id = 'p-6'")).toString(), QStringLiteral("123"));

    // Roles, placeholder e-mails and the guest row.
    QCOMPARE(value(f.db, QStringLiteral("SELECT role FROM users WHERE id = 'u-bm'")).toString(), QStringLiteral("accountant"));
    QCOMPARE(value(f.db, QStringLiteral("SELECT email FROM users WHERE id = 'u-ali'")).toString(),
             QStringLiteral("ali") + PlaceholderEmail::legacySuffix());
    // The guest row appears because this file has an organization; a new file without one gets
    // none. It is checked for existence before it is read, since the lookup can return nothing.
    const auto guest = Sql::row(f.db, QStringLiteral("SELECT * FROM users WHERE id = ?"), {IdentitySchema::guestUserId()});
    QVERIFY(guest);
    QCOMPARE(guest->value("organizationId").toString(), QStringLiteral("org-1"));
    QCOMPARE(guest->value("role").toString(), QStringLiteral("guest"));
    QCOMPARE(guest->value("email").toString(), QStringLiteral("guest") + PlaceholderEmail::localSuffix());
    QCOMPARE(guest->value("password").toString(), PasswordCrypto::unusablePasswordValue());
    // The marker text must not pass as a password against the stored value, otherwise anyone who
    // knows that text could sign in as the guest.
    QVERIFY(!PasswordCrypto::verifyPlainOrHash(IdentitySchema::guestPasswordMarker(), guest->value("password").toString()));

    // The ledger of earlier deferred invoices.
    const auto ledger = Sql::rows(f.db, QStringLiteral("SELECT * FROM partnerLedger ORDER BY partnerKind"));
    QCOMPARE(int(ledger.size()), 2);
    QCOMPARE(ledger[0].value("entryType").toString(), QStringLiteral("sale_ar"));
    QCOMPARE(ledger[0].value("referenceId").toString(), QStringLiteral("s-zz"));
    QCOMPARE(ledger[0].value("amountSigned").toDouble(), 100.0);
    QVERIFY(ledger[0].value("id").toString().contains(QLatin1Char('_')));
    QCOMPARE(ledger[1].value("entryType").toString(), QStringLiteral("purchase_ap"));
    QCOMPARE(ledger[1].value("amountSigned").toDouble(), 60.0);

    // Amounts and numbers that version 2 did not store.
    auto num = [&](const char* id) {
        return value(f.db, QStringLiteral("SELECT invoiceNumber FROM salesInvoices WHERE id = ?"), {QString::fromLatin1(id)}).toInt();
    };
    // The numbers do not follow the ids: sorted by id, s-mid would come second, yet it gets 3. The
    // fixture's ids are chosen so that numbering by id would fail here.
    QCOMPARE(num("s-aa"), 1);
    QCOMPARE(num("s-zz"), 2);
    QCOMPARE(num("s-mid"), 3);
    QCOMPARE(value(f.db, QStringLiteral("SELECT paidAmount FROM salesInvoices WHERE id = 's-aa'")).toDouble(), 40.0);
    // Nothing is paid on s-zz, so its whole subtotal of 100 is owed, which agrees with the sale_ar
    // entry of 100 above.
    QCOMPARE(value(f.db, QStringLiteral("SELECT paidAmount FROM salesInvoices WHERE id = 's-zz'")).toDouble(), 0.0);
    QCOMPARE(value(f.db, QStringLiteral("SELECT lineSubtotal FROM salesInvoices WHERE id = 's-zz'")).toDouble(), 100.0);

    // Stock per warehouse: one default warehouse per branch, legacy totals kept.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE isDefault = 1 AND code = 'MAIN'")), 2);
    // The total of 7 that stood on the product is now held by one warehouse row, and the total on
    // the product must stay the same.
    QCOMPARE(value(f.db, QStringLiteral("SELECT qty FROM product_stock WHERE productId = 'p-1'")).toDouble(), 7.0);
    QCOMPARE(value(f.db, QStringLiteral("SELECT stockQty FROM products WHERE id = 'p-1'")).toDouble(), 7.0);
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE warehouseId IS NULL")), 0);
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM stockMovements WHERE warehouseId IS NULL")), 0);
    // The full-text index was filled from the existing products.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM products_fts")), 6);
}

// The fixture holds one example for each repair between versions 40 and the current one, and the
// row ids tell them apart. Where a step books new entries, their ids are computed with uuid5p or
// uuid5s, so the test can ask for each by name.
void TstDatabaseSchema::versionFortyFileRepairsLedgerAndStock() {
    TestAppData app;
    const QString path = app.path(QStringLiteral("v40.db"));
    loadSql(QStringLiteral("v40_ledger.sql"), path);
    const QStringList want = newFileSignature(app, false);
    OpenedFile f(path);
    QVERIFY2(!f.report.blocksWork(), qPrintable(f.report.error));
    QCOMPARE(DatabaseService::userVersion(f.db), DatabaseSchema::kVersion);
    compareSignatures(schemaSignature(f.db, false), want);

    // Step 45: the one owner's address for the staff of org-1 (not for the
    // owner or the guest role); org-2 gives two candidates and gets none.
    auto team = [&](const char* id) {
        // Returns the QVariant and not its text, so that the checks can tell NULL from an empty
        // address.
        return value(f.db, QStringLiteral("SELECT teamSubscriptionEmail FROM users WHERE id = ?"), {QString::fromLatin1(id)});
    };
    QCOMPARE(team("u-cash").toString(), QStringLiteral("boss@shop.ps"));
    QCOMPARE(team("u-old").toString(), QStringLiteral("boss@shop.ps"));
    QVERIFY(team("u-owner").isNull());
    QVERIFY(team("u-guest").isNull());
    QVERIFY(team("u-o2c").isNull());

    // Gives back no row when the id is unknown, which the tests use both ways: to show that an
    // entry was booked and that l-full was removed. Reading a field requires that the row exists.
    auto entry = [&](const QString& id) { return Sql::row(f.db, QStringLiteral("SELECT * FROM partnerLedger WHERE id = ?"), {id}); };
    // Steps 69 and 70: signs and texts.
    QCOMPARE(entry("l-sign")->value("amountSigned").toDouble(), 40.0);
    QCOMPARE(entry("l-sign")->value("entryType").toString(), QStringLiteral("purchase_ap"));
    // The text starts with a blank because the remark is appended to a note that was empty.
    QCOMPARE(entry("l-sign")->value("notes").toString(), QStringLiteral(" [تصحيح إشارة ذمة]"));
    QCOMPARE(entry("l-open")->value("amountSigned").toDouble(), 25.0);
    QCOMPARE(entry("l-open")->value("notes").toString(), QStringLiteral("رصيد افتتاحي (له للمورد) [تصحيح اتجاه]"));

    // Step 71: the overpaid purchase with a blank creator books both sides
    // under "migration"; the walk-in supplier's overpayment is not booked.
    const auto credit = entry(uuid5p(QStringLiteral("pi:pu-over:acct:overpay_supplier")));
    QVERIFY(credit);
    QCOMPARE(credit->value("amountSigned").toDouble(), -30.0);
    QCOMPARE(credit->value("partnerId").toString(), QStringLiteral("sup-1"));
    QCOMPARE(credit->value("createdBy").toString(), QStringLiteral("migration"));
    const auto clearing = entry(uuid5p(QStringLiteral("pi:pu-over:acct:overpay_clearing")));
    QVERIFY(clearing);
    // The two sides, -30 for the supplier and 30 for clearing, add up to 0, so the ledger as a
    // whole keeps its balance.
    QCOMPARE(clearing->value("amountSigned").toDouble(), 30.0);
    // The clearing partner's id is derived from the organization, so all entries of this kind for
    // org-1 meet on the same partner.
    QCOMPARE(clearing->value("partnerId").toString(), uuid5p(QStringLiteral("pi:purchase-paid-clearing:org-1")));
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = 'pu-walk'")), 0);

    // Step 72: the walk-in supplier's earlier entries are gone.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = 'pu-walk-old'")), 0);

    // Step 73: 100 with 30 paid leaves 70 on the customer and 30 on clearing;
    // paid in full removes the debit and books 100 (creator "migration").
    QCOMPARE(entry("l-part")->value("amountSigned").toDouble(), 70.0);
    QCOMPARE(entry("l-part")->value("notes").toString(), QStringLiteral("Dr Customer (عليه — متبقي) [ترحيل v73]"));
    const auto paidPart = entry(uuid5s(QStringLiteral("si:s-part:acct:paid_clearing")));
    QVERIFY(paidPart);
    // The 70 left on the customer and this 30 together make the invoice total of 100.
    QCOMPARE(paidPart->value("amountSigned").toDouble(), 30.0);
    QCOMPARE(paidPart->value("partnerKind").toString(), QStringLiteral("supplier"));
    // Sales and purchases have separate clearing partners: both the name and the namespace differ
    // from the one checked for step 71.
    QCOMPARE(paidPart->value("partnerId").toString(), uuid5s(QStringLiteral("si:sales-paid-clearing:org-1")));
    QVERIFY(!entry("l-full"));
    const auto paidFull = entry(uuid5s(QStringLiteral("si:s-full:acct:paid_clearing")));
    QVERIFY(paidFull);
    QCOMPARE(paidFull->value("amountSigned").toDouble(), 100.0);
    QCOMPARE(paidFull->value("createdBy").toString(), QStringLiteral("migration"));
    const auto overClr = entry(uuid5s(QStringLiteral("si:s-over:acct:overpay_clearing")));
    QVERIFY(overClr);
    QCOMPARE(overClr->value("amountSigned").toDouble(), 15.0);

    // Step 77: the empty row of the unused warehouse is pruned, the row
    // holding 5 is kept; every stocked product has a default-warehouse row.
    QVERIFY(!Sql::row(f.db, QStringLiteral("SELECT 1 FROM product_stock WHERE id = 'ps-1'")));
    QCOMPARE(value(f.db, QStringLiteral("SELECT qty FROM product_stock WHERE id = 'ps-2'")).toDouble(), 5.0);
    // p-1 keeps its 7 in the default warehouse.
    QCOMPARE(value(f.db, QStringLiteral("SELECT qty FROM product_stock WHERE productId = 'p-1' AND warehouseId = 'w-main'")).toDouble(), 7.0);
    // All 5 of p-2 lie in the other warehouse, so the row added for the default one holds 0 and
    // the product total below stays 0 + 5 = 5. Copying the total into the new row would have
    // doubled the stock.
    QCOMPARE(value(f.db, QStringLiteral("SELECT qty FROM product_stock WHERE productId = 'p-2' AND warehouseId = 'w-main'")).toDouble(), 0.0);
    QCOMPARE(value(f.db, QStringLiteral("SELECT stockQty FROM products WHERE id = 'p-2'")).toDouble(), 5.0);
    QCOMPARE(value(f.db, QStringLiteral("SELECT qty FROM product_stock WHERE productId = 'p-3' AND warehouseId = 'w-main'")).toDouble(), 0.0);
    // This product gets no stock row at all; only stocked products have one.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM product_stock WHERE productId = 'p-svc'")), 0);
    QCOMPARE(value(f.db, QStringLiteral("SELECT warehouseId FROM salesInvoices WHERE id = 's-part'")).toString(), QStringLiteral("w-main"));
    // org-2's branch got its own default warehouse.
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE organizationId = 'org-2' AND isDefault = 1")), 1);
}

// Starts one step before the bank columns were complete and compares with constraints, so the
// added columns must have the same defaults and flags as in a new file. The existing movement must
// keep its amount of 250.
void TstDatabaseSchema::versionEightyThreeFileGetsBankColumns() {
    TestAppData app;
    const QString path = app.path(QStringLiteral("v83.db"));
    loadSql(QStringLiteral("v83_bank_columns.sql"), path);
    const QStringList want = newFileSignature(app, true);
    OpenedFile f(path);
    QVERIFY2(!f.report.blocksWork(), qPrintable(f.report.error));
    QCOMPARE(DatabaseService::userVersion(f.db), DatabaseSchema::kVersion);
    compareSignatures(schemaSignature(f.db, true), want);
    const auto row = Sql::row(f.db, QStringLiteral("SELECT * FROM bank_movements WHERE id = 'bm-1'"));
    QVERIFY(row);
    QCOMPARE(row->value("feeAmount").toDouble(), 0.0);
    QVERIFY(!row->value("feeAmount").isNull());
    QVERIFY(row->value("partnerName").isNull());
    QCOMPARE(row->value("amount").toDouble(), 250.0);
    // A later run of the banking set-up raises nothing and adds nothing.
    BankSchema::ensureTables(f.db);
    // 13 + 8 = 21 as in a new file: running the set-up again must not add a column twice.
    QCOMPARE(SchemaColumns::columns(f.db, QStringLiteral("bank_movements")).size(), 21);
}

void TstDatabaseSchema::placeholderSuffixesAreRenamed() {
    TestAppData app;
    OpenedFile f(app.path(QStringLiteral("new.db")));
    const QString ins = QStringLiteral("INSERT INTO users (id, organizationId, branchId, fullName, username, password, "
                                       "role, createdAt, email) VALUES (?, 'o', 'b', 'n', ?, 'x', 'cashier', 't', ?)");
    Sql::exec(f.db, ins, {"1", "a", QStringLiteral("a") + PlaceholderEmail::earlierLegacySuffix()});
    Sql::exec(f.db, ins, {"2", "b", QStringLiteral("guest") + PlaceholderEmail::earlierLocalSuffix()});
    Sql::exec(f.db, ins, {"3", "c", QStringLiteral("c") + PlaceholderEmail::earlierTeamSuffix()});
    // Here the program's own domain text stands before the @ of a real address. A replacement
    // anywhere in the text would damage it, so only an address ending in the suffix may be
    // changed.
    Sql::exec(f.db, ins, {"4", "d", QStringLiteral("users.zorv.local@real.ps")});
    // Runs the one step on a current file after the rows are in, as the open had no users to
    // rename.
    SchemaMigrationChain::runStep(f.db, 24);
    auto email = [&](const char* id) {
        return value(f.db, QStringLiteral("SELECT email FROM users WHERE id = ?"), {QString::fromLatin1(id)}).toString();
    };
    QCOMPARE(email("1"), QStringLiteral("a") + PlaceholderEmail::legacySuffix());
    QCOMPARE(email("2"), QStringLiteral("guest") + PlaceholderEmail::localSuffix());
    QCOMPARE(email("3"), QStringLiteral("c") + PlaceholderEmail::teamSuffix());
    QCOMPARE(email("4"), QStringLiteral("users.zorv.local@real.ps"));
}

// Uses the service and not OpenedFile, because the caching lies between repeated database() calls
// on one connection. The counters in the runtime state tell a full run of the patch list from a
// quick check that found nothing to do.
void TstDatabaseSchema::runtimePatchesAreCachedPerConnection() {
    TestAppData app;
    DatabaseService& service = DatabaseService::instance();
    QSqlDatabase db = service.database();
    DatabaseRuntimeState& state = service.runtimeState();
    // The first database() call opened the file and ran the list once.
    QCOMPARE(state.fullRuns, 1);
    QVERIFY(state.runtimeOnceDone);
    QVERIFY(state.warehouseSchemaReady);
    for (int i = 0; i < 5; ++i) {
        service.database();
    }
    QCOMPARE(state.fullRuns, 1);
    // Each of the 5 calls in the loop counts as a quick run, and the number of full runs stays at
    // 1.
    QCOMPARE(state.fastRuns, 5);

    // Another connection drops a runtime-only column's table shape: the next
    // call sees the changed schema and adds the column back.
    {
        // The change is made from outside, so the service's own state still says that everything
        // is done. Only a look at the file can reveal it.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(service.databasePath());
        QVERIFY(other.open());
        Sql::exec(other, QStringLiteral("ALTER TABLE customers DROP COLUMN archivedAt"));
        Sql::exec(other, QStringLiteral("DROP TABLE field_truck_movements"));
        other.close();
    }
    // Stands after the block so that the handle named other is gone before its connection is
    // removed.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    db = service.database();
    QCOMPARE(state.fullRuns, 2);
    QVERIFY(SchemaColumns::hasColumn(db, QStringLiteral("customers"), QStringLiteral("archivedAt")));
    // The truck tables are created once per connection only...
    QVERIFY(!Sql::tableExists(db, QStringLiteral("field_truck_movements")));
    // ...so the next open brings them back.
    db = QSqlDatabase();
    // The local handle was cleared just above, so that no copy of the connection is in use when
    // the service closes it.
    service.closeDatabase();
    db = service.database();
    QVERIFY(Sql::tableExists(db, QStringLiteral("field_truck_movements")));
    // The state is fetched again after reopening. The count is 1 and not 3, since the counters
    // belong to one connection.
    QCOMPARE(service.runtimeState().fullRuns, 1);
}

void TstDatabaseSchema::runtimePatchesRepairAFileMissingColumns() {
    TestAppData app;
    const QString path = DatabaseLocation::fallbackPath();
    // The service would open its file in this folder, but the fixture is built by sqlite3, which
    // does not create folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    loadSql(QStringLiteral("v83_bank_columns.sql"), path);
    // As a restore from an older installation leaves it: current version,
    // users without avatarPath, unit rows without the unit-tree columns.
    {
        // A plain connection, not the service: opening through the service would repair the file
        // while it is being damaged.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        Sql::exec(raw, QStringLiteral("ALTER TABLE users DROP COLUMN avatarPath"));
        Sql::exec(raw, QStringLiteral("ALTER TABLE users DROP COLUMN jobTitle"));
        Sql::exec(raw, QStringLiteral("DROP TABLE product_units"));
        // Only the five basic columns, so the sort order, the parent and the cloud version have to
        // be added to a table that already holds a row.
        Sql::exec(raw, QStringLiteral("CREATE TABLE product_units (id TEXT PRIMARY KEY, organizationId TEXT NOT NULL, "
                                      "branchId TEXT NOT NULL, name TEXT NOT NULL, createdAt TEXT NOT NULL)"));
        Sql::exec(raw, QStringLiteral("INSERT INTO product_units VALUES ('u1', 'org-1', 'br-1', 'كرتونة', 't')"));
        Sql::exec(raw, QStringLiteral("PRAGMA user_version = 84"));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    QSqlDatabase db = DatabaseService::instance().database();
    // Shows that the service opened the prepared file. Had it made a new one elsewhere, the column
    // checks would pass without proving any repair.
    QCOMPARE(DatabaseService::instance().databasePath(), path);
    QVERIFY(SchemaColumns::hasColumn(db, QStringLiteral("users"), QStringLiteral("avatarPath")));
    const auto unit = Sql::row(db, QStringLiteral("SELECT sortOrder, parentId, cloudRowVersion FROM product_units WHERE id = 'u1'"));
    QVERIFY(unit);
    QCOMPARE(unit->value("sortOrder").toInt(), 0);
    // The old row must receive a stored 0, while parentId stays NULL for a unit without a parent.
    // toInt() alone would not tell the two apart.
    QVERIFY(!unit->value("sortOrder").isNull());
    QVERIFY(unit->value("parentId").isNull());
    QCOMPARE(SchemaColumns::columns(db, QStringLiteral("bank_movements")).size(), 21);
    // jobTitle only comes back when a restore asks for the users columns.
    QVERIFY(!SchemaColumns::hasColumn(db, QStringLiteral("users"), QStringLiteral("jobTitle")));
    // Works on the connection the service already holds, so the column is visible through db at
    // once, without opening again.
    DatabaseService::instance().prepareSchemaForBackupRestore();
    QVERIFY(SchemaColumns::hasColumn(db, QStringLiteral("users"), QStringLiteral("jobTitle")));
}

// The runtime fill adds what is lacking, such as a default warehouse or a default stock row, on
// every open, while removing empty rows is left to the upgrade. The test opens twice to show that
// nothing is removed and nothing added a second time, then calls the prune by itself.
void TstDatabaseSchema::runtimeWarehouseBackfillNeverPrunes() {
    TestAppData app;
    const QString path = DatabaseLocation::fallbackPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    loadSql(QStringLiteral("v83_bank_columns.sql"), path);
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        Sql::exec(raw, QStringLiteral("PRAGMA user_version = 84"));
        // A second branch without warehouses, and a product whose stock sits
        // only in the unused side warehouse.
        Sql::exec(raw, QStringLiteral("INSERT INTO branches VALUES ('br-2', 'org-1', 'فرع', 'B2', 't')"));
        Sql::exec(raw, QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, "
                                      "stockQty, createdAt) VALUES ('p-2', 'org-1', 'br-1', 'سكر', 1, 1, 4, 't')"));
        Sql::exec(raw, QStringLiteral("INSERT INTO product_stock VALUES ('ps-3', 'org-1', 'br-1', 'p-2', 'w-side', 4)"));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    // The inner block drops db before closeDatabase(), so the connection is no longer in use when
    // it is closed. Because of the close, the second pass is a real open with a fresh runtime
    // state.
    for (int open = 0; open < 2; ++open) {
        {
        QSqlDatabase db = DatabaseService::instance().database();
        // An empty row in a warehouse nobody uses is just what the prune would take, so its
        // presence shows that the prune did not run.
        QCOMPARE(value(db, QStringLiteral("SELECT qty FROM product_stock WHERE id = 'ps-2'")).toDouble(), 0.0);
        QCOMPARE(value(db, QStringLiteral("SELECT qty FROM product_stock WHERE id = 'ps-3'")).toDouble(), 4.0);
        // The 4 units stay in the side warehouse and the new default row starts at 0, so the total
        // is not counted twice.
        QCOMPARE(value(db, QStringLiteral("SELECT qty FROM product_stock WHERE productId = 'p-2' AND warehouseId = 'w-main'")).toDouble(), 0.0);
        QCOMPARE(Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM warehouses WHERE branchId = 'br-2' AND isDefault = 1 "
                                               "AND code = 'MAIN' AND name = 'المستودع الرئيسي'")), 1);
        // The same 4 in both passes: the first adds the rows that are lacking, and the second
        // finds them.
        QCOMPARE(Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM product_stock")), 4);
        }
        DatabaseService::instance().closeDatabase();
    }
    // The prune itself, as the upgrade runs it, removes only the empty row.
    OpenedFile f(path);
    // The return value is the number of rows removed. Of the two side-warehouse rows, ps-2 with 0
    // goes and ps-3 with 4 stays, which the next two checks confirm together with the product
    // total.
    QCOMPARE(WarehouseSchema::pruneOrphanWarehouseStock(f.db, QStringLiteral("org-1"), QStringLiteral("br-1")), 1);
    QCOMPARE(Sql::count(f.db, QStringLiteral("SELECT COUNT(*) FROM product_stock WHERE warehouseId = 'w-side'")), 1);
    QCOMPARE(value(f.db, QStringLiteral("SELECT stockQty FROM products WHERE id = 'p-2'")).toDouble(), 4.0);
}

// Covers two cases: asking the service twice, which must give the same connection, and a separate
// connection to the same file while the service still holds it.
void TstDatabaseSchema::openingTheSameFileTwiceIsHarmless() {
    TestAppData app;
    QSqlDatabase first = DatabaseService::instance().database();
    QSqlDatabase again = DatabaseService::instance().database();
    QCOMPARE(first.connectionName(), again.connectionName());
    const QString path = DatabaseService::instance().databasePath();
    Sql::exec(first, QStringLiteral("INSERT INTO organizations VALUES ('o', 'n', 't')"));
    // A second, independent open of the same file while the first is held.
    {
        OpenedFile second(path);
        // Current means that the second open found nothing to create or upgrade, and the
        // organization written through the first connection is visible to it.
        QCOMPARE(int(second.report.outcome), int(DatabaseOpenReport::Outcome::Current));
        QCOMPARE(Sql::count(second.db, QStringLiteral("SELECT COUNT(*) FROM organizations")), 1);
        QCOMPARE(second.state.fullRuns, 1);
    }
    QCOMPARE(DatabaseService::userVersion(first), DatabaseSchema::kVersion);
    // An organization without a branch gets no warehouse, even after the patches have run on both
    // connections.
    QCOMPARE(Sql::count(first, QStringLiteral("SELECT COUNT(*) FROM warehouses")), 0);
    // There is nothing to compare: the call must simply not throw now that the other connection
    // has come and gone.
    DatabaseService::instance().database();
}

void TstDatabaseSchema::corruptFileGivesAClearMessage() {
    TestAppData app;
    const QString path = DatabaseLocation::fallbackPath();
    QByteArray junk(32768, '\0');
    for (int i = 0; i < junk.size(); ++i) {
        // Gives a fixed pattern beginning 0, 138, 25, which is not the header of a SQLite file.
        // Being computed, it is the same in every run. The largest product, 32767 x 7919, is about
        // 259 million and fits in an int.
        junk[i] = char((i * 7919) % 251);
    }
    TestAppData::writeFile(path, junk);
    try {
        DatabaseService::instance().database();
        // Reached only when no exception came. Without it the test would pass on a file that was
        // opened or silently replaced.
        QFAIL("a corrupt file must not open");
    } catch (const ServiceException& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("تعذّر")), qPrintable(e.message()));
    }
    // After the refusal the service must not keep a half-open connection, or a later call could
    // take it for a working one.
    QVERIFY(!DatabaseService::instance().isOpen());
    QCOMPARE(TestAppData::readFile(path), junk); // left untouched
}

// Two rows because the refusal can arise at different moments: at 83 the upgrade has to write,
// while at the current version there is no upgrade to fail.
void TstDatabaseSchema::readOnlyFileGivesAClearMessage_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("file needing an upgrade") << 83;
    QTest::newRow("file at the current version") << DatabaseSchema::kVersion;
}

void TstDatabaseSchema::readOnlyFileGivesAClearMessage() {
    QFETCH(int, version);
    TestAppData app;
    const QString path = DatabaseLocation::fallbackPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    loadSql(QStringLiteral("v83_bank_columns.sql"), path);
    // The fixture is at 83, so the second row needs a real upgrade first. It has to happen before
    // the file is locked below.
    if (version == DatabaseSchema::kVersion) {
        // Bring it to the current version first, then close it so that only the file is left.
        OpenedFile upgrade(path);
        QVERIFY(!upgrade.report.blocksWork());
        // Ends write-ahead logging, so the data is all in the main file and no side files are
        // needed to read it. The check at the end opens the locked file read-only and depends on
        // that.
        Sql::exec(upgrade.db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // Make the file unwritable even for root: the immutable attribute, else
    // plain permissions for an ordinary user.
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    // Setting the attribute needs special rights and a file system that supports it, so failure is
    // expected on many machines. A timeout, a crash and an error code all lead to the other way of
    // locking.
    const bool immutable = chattr.waitForFinished(5000) && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
    if (!immutable) {
        // Root may write whatever the permission bits say, so without the attribute the situation
        // cannot be produced and the test is skipped.
        if (geteuid() == 0) {
            QSKIP("cannot make a file read-only for root here");
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    }
    // Runs however the function is left, including the early return of a failed check. The service
    // is reset first to let go of the file, then the attribute is removed, and only then can the
    // permissions be changed, because an immutable file refuses that. Being declared after app,
    // the guard also runs before app is destroyed.
    auto restore = qScopeGuard([&] {
        DatabaseService::instance().resetForTesting();
        if (immutable) {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
    try {
        DatabaseService::instance().database();
        QFAIL("a read-only file must be refused with a message");
    } catch (const ServiceException& e) {
        // Looks for the words "read-only" in the Arabic message, so a general failure text does
        // not satisfy the test.
        QVERIFY2(e.message().contains(QStringLiteral("للقراءة فقط")), qPrintable(e.message()));
    }
    // The file kept its version.
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        // Opened read-only because the file is still locked at this point; the guard unlocks it
        // only at the end.
        raw.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(raw.open());
        // Shows that the refused open did not raise the version: 83 remains 83, so a later open
        // with write access would still do the upgrade.
        QCOMPARE(DatabaseService::userVersion(raw), version);
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// Makes a main() with an event loop but no GUI, so the tests run without a display. The moc file
// included after it is needed because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TstDatabaseSchema)
#include "tst_database_schema.moc"
