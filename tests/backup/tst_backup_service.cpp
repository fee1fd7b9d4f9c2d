// Backup, restore, clear data and factory reset through the domain service
// on the program's own schema: a populated database round-trips table by
// table, errors leave the data alone, and long work runs off the UI thread.
#include "platform/app_data_paths.h"
#include "backup/backup_messages.h"
#include "identity/user_account_constants.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "backup/backup_operation_guard.h"
#include "backup/backup_service.h"
#include "backup/backup_table_registry.h"
#include "backup/backup_table_restorer.h"
#include "l10n/app_localizations.h"
#include "storage/schema/database_schema.h"
#include "backup/backup_task_runner.h"
#include "backup/data_reset_service.h"
#include "storage/database_location.h"
#include "storage/database_service.h"
#include "catalog/product_image_storage.h"
#include "partners/partner_service.h"
#include "reports/reports_service.h"
#include "reports/store_movement_summary_reader.h"
#include "storage/kept_read_connections.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/branch_totals_check.h"
#include "support/partner_totals_check.h"
#include "support/payment_daily_totals_check.h"
#include "support/customer_product_sales_check.h"
#include "support/customer_sales_totals_check.h"
#include "support/product_sales_totals_check.h"
#include "support/test_app_data.h"
#include "foundation/local_timestamp.h"
#include "foundation/password_crypto.h"
#include "support/queued_events.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <vector>
#include <zip.h>

using Snapshot = QHash<QString, QStringList>;

namespace {
// Turns the outcome of a call into text so a test can compare it: the message of whatever was
// thrown, or an empty string when f returned normally. A thrown exception with an empty message
// would therefore read as success. Anything not caught by the two handlers passes through to the
// caller.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ServiceException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Asks the service again at each call, so a test that has wiped or swapped the database can fetch
// a current handle. The result is a light handle on a shared connection, not a connection of its
// own.
QSqlDatabase mainDb() { return DatabaseService::instance().database(); }

// The tables of the database a backup leaves out on purpose, and why.
// Every other table of the program's schema goes through the round trip.
struct LeftOut {
    // Documentation for whoever edits the list. The round trip reads just the table names beside
    // it.
    const char* why;
    QStringList tables;
};
// Built once on the first call and handed out by reference. A name entered here is taken out of
// both the filling and the comparison in the round trip, so a new table of the schema has to be
// backed up or be listed here with its reason.
const std::vector<LeftOut>& leftOutOfBackups() {
    static const std::vector<LeftOut> list{
        {"kept totals and counts, summed again from the restored rows",
         {"branchDailyTotals", "branchProductCounts", "branchStockFigures", "branchTotals", "customerProductSalesTotals",
          "customerSalesTotals", "partnerTotals", "paymentDailyTotals", "productBranchSalesTotals", "productSalesTotals",
          "salesInvoicesWithoutItems", "purchaseInvoicesWithoutItems"}},
        {"the product search index, built again from the restored products",
         {"products_fts", "products_fts_config", "products_fts_content", "products_fts_data", "products_fts_docsize",
          "products_fts_idx"}},
        {"the outbox and the exchange with the server: a restored store must not send another store's queue again, "
         "and it signs in to the server afresh",
         {"sync_outbox", "sync_conflicts", "sync_deferred_pull", "sync_devices", "sync_logs", "sync_meta",
          "team_users_sync_meta"}},
        {"a distributor's field copies and queues, filled again from the server",
         {"field_catalog_customers", "field_catalog_meta", "field_catalog_products", "field_expenses_outbox",
          "field_orders_outbox", "field_orders_outbox_lines", "field_returns_outbox", "field_returns_outbox_lines",
          "field_truck_movements", "field_truck_stock_items", "field_truck_stock_meta"}},
        {"the partner-number counter, counted again from the restored partners", {"partnerNumberSequences"}},
        {"this machine's own state: the sign-in throttles and the progress of its imports",
         {"unlockThrottles", "importRuns"}},
    };
    return list;
}

// Every table of the open database, by name.
QStringList databaseTables() {
    QSqlDatabase db = mainDb();
    QStringList out;
    // Virtual tables and the shadow tables behind them have type 'table' too, which is why the
    // search index takes six names in the list above. The sqlite_ names are SQLite's own
    // bookkeeping, such as sqlite_sequence.
    QSqlQuery q = Sql::exec(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                "ORDER BY name");
    while (q.next()) {
        out << q.value(0).toString();
    }
    return out;
}

// Fills the tables (every backed-up one unless told) with rows made from
// their own columns: ids, the given scope, integers, reals (the first one
// whole, so it must come back as 3.0) and texts with Arabic, quotes, tabs
// and line feeds.
void populate(const QString& org, const QString& branch, int rowsPerTable, const QString& tag,
              const QStringList& tables = BackupTableRegistry::allTables()) {
    QSqlDatabase db = mainDb();
    // One transaction holds the rows of all the tables. A failed check below returns from this
    // function, not from the calling test, and does so before the commit at the end is reached.
    SqlTransaction tx(db);
    for (const QString& table : tables) {
        QSqlQuery info = Sql::exec(db, "PRAGMA table_info(" + Sql::quoteIdentifier(table) + ")");
        QStringList names;
        QStringList types;
        while (info.next()) {
            names << info.value(1).toString();
            types << info.value(2).toString().toUpper();
        }
        QVERIFY2(!names.isEmpty(), qPrintable(table));
        for (int i = 0; i < rowsPerTable; ++i) {
            QStringList marks;
            QVariantList binds;
            for (int c = 0; c < names.size(); ++c) {
                const QString& n = names.at(c);
                const QString& t = types.at(c);
                QVariant v;
                // The first matching branch decides, so the order counts: scope columns come
                // before the type tests, flags before the other integers, and the name tests for
                // id and dates are reached just by columns whose type is neither integer nor real.
                if (n == QLatin1String("organizationId")) {
                    v = org;
                } else if (n == QLatin1String("branchId")) {
                    v = branch;
                } else if (t.contains("INT") && n.startsWith(QLatin1String("is"))) {
                    // Flags such as isDefault are unique per branch when set.
                    v = qlonglong(0);
                } else if (t.contains("INT")) {
                    v = qlonglong(i + 1);
                } else if (t.contains("REAL") || t.contains("NUM") || t.contains("DOUB") || t.contains("FLOA")) {
                    // Row 0 gets 3.0, row 1 gets 1.35, row 2 gets 2.6. The whole number is the
                    // telling one: written as plain 3 in the backup, it could come back with
                    // another storage class, which the snapshot would show.
                    v = i == 0 ? 3.0 : i * 1.25 + 0.1;
                } else if (n == QLatin1String("id")) {
                    // Gives ids such as a-salesInvoiceItems-0. Several tests depend on this shape:
                    // they replace the table name inside an item's id to get the id of its parent
                    // document. The tag keeps two fillings of one table apart.
                    v = tag + "-" + table + "-" + QString::number(i);
                } else if (n == QLatin1String("createdAt") || n == QLatin1String("updatedAt")) {
                    v = QStringLiteral("2026-05-01T10:00:%1.000").arg(i % 60, 2, 10, QLatin1Char('0'));
                } else if (n == QLatin1String("password")) {
                    // Stored hashed, as the program keeps passwords (a plain
                    // one would be hashed on the way back in).
                    static const QString hashed = PasswordCrypto::hash("populated");
                    // Hashed once per run of the program and shared by the rows of every filling,
                    // which saves a hash for each row.
                    v = hashed;
                } else {
                    // Column, table, tag and row number together make the text differ between
                    // rows, so unique text columns accept it. The three-argument call fills %1 to
                    // %3 in one pass, and the second call then fills the remaining %4.
                    v = QStringLiteral("%1 «%2» %3\n\t\"q\" %4").arg(n, table, tag).arg(i);
                }
                marks << "?";
                binds << v;
            }
            QStringList quoted;
            for (const QString& n : names) {
                quoted << Sql::quoteIdentifier(n);
            }
            const QString sql = "INSERT INTO " + Sql::quoteIdentifier(table) + " (" + quoted.join(',') +
                                ") VALUES (" + marks.join(',') + ")";
            // Caught here instead of being left to escape, so that the failure message can name
            // the table whose row was refused.
            const QString err = errorOf([&] { Sql::exec(db, sql, binds); });
            QVERIFY2(err.isEmpty(), qPrintable(table + ": " + err));
        }
    }
    tx.commit();
}

// Every row of the tables (every backed-up one unless told) as text holding
// each value's storage class, sorted, so two databases compare table by
// table.
Snapshot snapshot(const QStringList& tables = BackupTableRegistry::allTables()) {
    QSqlDatabase db = mainDb();
    Snapshot out;
    for (const QString& table : tables) {
        const QStringList cols = Sql::columnNames(db, table);
        QStringList exprs;
        for (const QString& c : cols) {
            // A real 3.0 becomes real:3.0 and an integer 3 becomes integer:3, so a value that
            // changed its storage class no longer matches. A null column shows as null:NULL. No
            // part may itself be null, because || with one null operand would make the text of the
            // whole row null.
            exprs << "typeof(" + Sql::quoteIdentifier(c) + ") || ':' || coalesce(quote(" + Sql::quoteIdentifier(c) +
                         "), 'NULL')";
        }
        QStringList rows;
        QSqlQuery q = Sql::exec(db, "SELECT " + exprs.join(" || '|' || ") + " FROM " + Sql::quoteIdentifier(table));
        while (q.next()) {
            rows << q.value(0).toString();
        }
        // The query asks for no order, so the rows are sorted here as text. Two databases match
        // whatever order their rows were inserted in, while a repeated row still counts, since the
        // list keeps duplicates.
        rows.sort();
        out.insert(table, rows);
    }
    return out;
}

// Each pair is the entry's name inside the archive and the file on disk to read it from. The entry
// name is passed on exactly as given, which lets a test build an entry that climbs out of its
// folder.
void makeZip(const QString& zipPath, const QList<QPair<QString, QString>>& files) {
    int err = 0;
    // Truncating drops the entries of an archive already at this path, so the result holds just
    // the files given here.
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    for (const auto& f : files) {
        // Offset 0 with length -1 takes the whole file. Once the entry has been added, the archive
        // owns the source, so it is not freed here.
        zip_source_t* src = zip_source_file(z, QFile::encodeName(f.second).constData(), 0, -1);
        QVERIFY(src);
        QVERIFY(zip_file_add(z, f.first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // libzip reads the sources and writes the archive at this point, not when an entry is added.
    // The files on disk must therefore still exist now, and the archive is not usable before this
    // call has succeeded.
    QCOMPARE(zip_close(z), 0);
}

QString guestId() { return UserAccountConstants::guestUserId(); }
} // namespace

// Qt Test calls init before and cleanup after each test function, and again for each data row, so
// every case starts with its own data folder, default organization and guest session. Most tests
// follow one path: fill the tables, take a snapshot, run an operation of the service, then compare
// the snapshot, the session and the files.
class TestBackupService : public QObject {
    Q_OBJECT

private:
    // Declared before the service so that it is destroyed after it: the service works on files
    // inside the folder this object provides.
    std::unique_ptr<TestAppData> _app;
    std::unique_ptr<AccountingService> _acc;
    // Plain copies of the ids the test began with. They survive a wipe of the database, so after a
    // restore they tell the restored organization from the one the wipe created.
    QString _org;
    QString _branch;

    QString images() { return ProductImageStorage::imagesDirectoryPath(); }
    // Takes organization and branch from the session in force when it is called, so one must be
    // set, and after a wipe the result carries the new database's ids. The user id is a fixed
    // text, and no users row is added for it here.
    AppUserSession staffSession(const QString& role) {
        const auto s = *_acc->context().session();
        return AppUserSession{s.organizationId, s.branchId, "staff-user", role, "staff"};
    }

private Q_SLOTS:
    // The order matters: the test folder comes first, then the data directory, then the service on
    // top of them. The defaults must exist before the guest session that points at them, and the
    // ids are read from that session last. Tests that wipe the database repeat the bootstrap and
    // guest steps themselves.
    void init() {
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        _acc = std::make_unique<AccountingService>(DatabaseService::instance());
        _acc->identity().bootstrapDefaults();
        _acc->identity().enterGuestMode();
        _org = _acc->context().session()->organizationId;
        _branch = _acc->context().session()->branchId;
    }
    void cleanup() {
        // The service goes before the folder it uses. The clock is process-wide and one test
        // replaces it, so it is put back here, which also happens when that test fails halfway.
        _acc.reset();
        _app.reset();
        LocalTimestamp::resetClock();
    }

    void backupOfTheProgramSchema() {
        populate(_org, _branch, 3, "a");
        // Set after the filling and before the backup. This one instant shows up three times
        // below: with milliseconds as exportedAt and as the audit time, and cut to seconds as the
        // audit row's entityId, 20260501_140327.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 5, 1), QTime(14, 3, 27, 518)); });
        BackupService& backups = _acc->backup();
        // The audit table already holds the generated rows, but their action is a generated text
        // and not 'backup', so none of them counts as a backup.
        QVERIFY(!backups.lastBackupAuditTime());
        const QString path = _app->path("ruzidov_backup_20260501_140327.json");
        QCOMPARE(backups.backupToJson(path), path);
        const QByteArray text = TestAppData::readFile(path);
        // The start is compared byte for byte: the metadata object sits compact on one line, its
        // keys in this order, and organizations is the first table after it.
        const QByteArray head = "{\n  \"metadata\": {\"organizationId\":\"" + _org.toUtf8() + "\",\"branchId\":\"" +
                                _branch.toUtf8() +
                                "\",\"exportedAt\":\"2026-05-01T14:03:27.518\",\"backupSchemaVersion\":2},\n  "
                                "\"organizations\": [";
        QVERIFY(text.startsWith(head));
        QVERIFY(text.endsWith("]\n}"));
        // Tables in registry order, each on its own line, the trailing ones last.
        QStringList keys;
        // Matches a line that opens with two spaces, a quoted key, a colon and a space. Line feeds
        // inside values are written as \n escapes, so a value cannot begin a line of its own and
        // pass for a table.
        const QRegularExpression line("^  \"([A-Za-z_]+)\": ");
        for (const QByteArray& l : text.split('\n')) {
            const auto m = line.match(QString::fromUtf8(l));
            if (m.hasMatch()) {
                keys << m.captured(1);
            }
        }
        QCOMPARE(keys, QStringList({"metadata"}) + BackupTableRegistry::allTables());
        // Reals keep their fraction, Arabic stays UTF-8, controls are escaped.
        QVERIFY(text.contains(":3.0,") || text.contains(":3.0}"));
        QVERIFY(text.contains(QStringLiteral("«products»").toUtf8()));
        QVERIFY(text.contains("\\n\\t\\\"q\\\""));
        QVERIFY(!text.contains("\\u06"));
        // The audit row comes after the file: the file does not hold it.
        QVERIFY(!text.contains("Backup created at"));
        QSqlDatabase db = mainDb();
        const auto audit = Sql::row(db, "SELECT * FROM auditLogs WHERE action = 'backup'");
        QVERIFY(audit);
        QCOMPARE(audit->value("entityType").toString(), QStringLiteral("system"));
        QCOMPARE(audit->value("entityId").toString(), QStringLiteral("20260501_140327"));
        QCOMPARE(audit->value("details").toString(), "Backup created at " + path);
        // The returned time equals the fixed clock down to the millisecond, although the audit
        // row's entityId stops at the second.
        QCOMPARE(backups.lastBackupAuditTime(), QDateTime(QDate(2026, 5, 1), QTime(14, 3, 27, 518)));
        // Only the working branch's backups count.
        _acc->context().setSession(AppUserSession{_org, "another-branch", guestId(), "guest", "guest"});
        QVERIFY(!backups.lastBackupAuditTime());
    }

    // The photo copy beside a backup never deletes what the backup did not
    // write: a folder of the user's own with that name, or the live photos.
    void photoFolderNeverReplacesWhatItDidNotMake_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("user's own folder") << "own";
        QTest::newRow("inside the data folder as product.json") << "live";
    }
    void photoFolderNeverReplacesWhatItDidNotMake() {
        QFETCH(QString, where);
        TestAppData::writeFile(images() + "/p.jpg", "live photo");
        QString path;
        QString expected;
        // The photo folder's name comes from the backup's: Shop.json leads to Shop_images, which
        // already holds a user's file here. By the same rule product.json in the data folder leads
        // to product_images, the live photos.
        if (where == "own") {
            TestAppData::writeFile(_app->path("docs/Shop_images/mine.txt"), "user file");
            path = _app->path("docs/Shop.json");
            expected = QStringLiteral("يوجد مجلد باسم ") + QDir::toNativeSeparators(_app->path("docs/Shop_images")) +
                       QStringLiteral(" لم تُنشئه نسخة احتياطية، فلم يُمسّ. اختر اسماً آخر لملف النسخة.");
        } else {
            path = _app->appDataFolder() + "/product.json";
            expected = QStringLiteral("لا يمكن حفظ النسخة الاحتياطية في مجلد بيانات البرنامج بجوار صور المنتجات. اختر مجلداً آخر.");
        }
        BackupService& backups = _acc->backup();
        // The refusal has to come before anything is written. The checks after it look for the
        // backup file, for changes to either folder and for an audit row.
        QCOMPARE(errorOf([&] { backups.backupToJson(path); }), expected);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(TestAppData::readFile(images() + "/p.jpg"), QByteArray("live photo"));
        if (where == "own") {
            QCOMPARE(TestAppData::readFile(_app->path("docs/Shop_images/mine.txt")), QByteArray("user file"));
        }
        QVERIFY(backups.lastBackupAuditTime() == std::nullopt);
    }
    // Writing over an earlier backup swaps in a complete new photo folder;
    // nothing half-made is left beside it.
    void overwritingABackupSwapsItsPhotoFolder() {
        TestAppData::writeFile(images() + "/a.jpg", "first");
        BackupService& backups = _acc->backup();
        // The folder is made here because the writer does not create missing folders, as the
        // failure test at the end relies on.
        QDir().mkpath(_app->path("out"));
        const QString path = _app->path("out/b.json");
        backups.backupToJson(path);
        QVERIFY(ProductImageStorage::isBackupImagesFolder(_app->path("out/b_images")));
        // One photo goes and another comes between the two backups. If the second backup merely
        // copied into the old folder, a.jpg would still be there beside c.jpg.
        QFile::remove(images() + "/a.jpg");
        TestAppData::writeFile(images() + "/c.jpg", "second");
        backups.backupToJson(path);
        // An exact list, so a temporary folder or a set-aside older one with a visible name would
        // fail here as an extra entry.
        QCOMPARE(QDir(_app->path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"b.json", "b_images"}));
        QCOMPARE(QDir(_app->path("out/b_images")).entryList(QDir::Files), QStringList({"c.jpg"}));
        QCOMPARE(TestAppData::readFile(_app->path("out/b_images/c.jpg")), QByteArray("second"));
        // The restore copies the photos but not the backup's mark.
        QFile::remove(images() + "/c.jpg");
        backups.restoreFromJson(path);
        // Hidden files are asked for here, unlike in the listing of the backup's folder above, so
        // a mark copied along with the photos would show even if it is hidden.
        QCOMPARE(QDir(images()).entryList(QDir::Files | QDir::Hidden), QStringList({"c.jpg"}));
    }

    // The database's own list of tables drives the round trip: a table the
    // backup forgets comes back empty and fails here, unless it is named
    // above as left out on purpose.
    void roundTripIntoAFreshDatabase() {
        const QStringList schema = databaseTables();
        QStringList tables = schema;
        for (const LeftOut& out : leftOutOfBackups()) {
            for (const QString& t : out.tables) {
                // A stale name could hide a renamed table: each one exists.
                QVERIFY2(schema.contains(t), qPrintable(t + QStringLiteral(" is left out but not in the schema")));
                // What remains is the schema minus the named exceptions. It is taken from the
                // database and not from the registry, since a list taken from the registry could
                // not reveal a table the registry lacks.
                tables.removeAll(t);
            }
        }
        // Guards the list of exceptions from the other side: if backed-up tables were entered
        // there by mistake, fewer tables would remain than the registry backs up.
        QVERIFY(tables.size() >= BackupTableRegistry::allTables().size());
        // Filling the derived list, not the default one, puts rows into a forgotten table too.
        // Without rows it would be empty before and after, and the comparison would pass.
        populate(_org, _branch, 4, "a", tables);
        // A second organization with two rows per table shows that the backup covers the whole
        // file and not just the working branch. With the four rows above, this gives the minimum
        // of six checked below.
        populate("org-2", "branch-2", 2, "b", tables);
        {
            // Sales of a real day with their lines, for the kept product
            // sales to hold something.
            QSqlDatabase db = mainDb();
            // Turns a-salesInvoiceItems-0 into a-salesInvoices-0, the id of the invoice with the
            // same tag and number. The filling left a descriptive text in invoiceId that matched
            // no invoice.
            Sql::exec(db, "UPDATE salesInvoiceItems SET invoiceId = replace(id, 'salesInvoiceItems', 'salesInvoices')");
            Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = '2026-05-01T10:00:00.000', invoiceStatus = 'posted'");
        }
        TestAppData::writeFile(images() + "/p1.jpg", "photo one");
        TestAppData::writeFile(images() + "/nested/p2.png", "photo two");
        // Taken after the updates above, so that it describes the rows exactly as the backup will
        // read them.
        const Snapshot before = snapshot(tables);
        for (const QString& table : tables) {
            QVERIFY2(before.value(table).size() >= 6, qPrintable(table));
        }
        BackupService& backups = _acc->backup();
        const QString path = _app->path("out/b.json");
        QDir().mkpath(_app->path("out"));
        backups.backupToJson(path);
        QCOMPARE(TestAppData::readFile(_app->path("out/b_images/nested/p2.png")), QByteArray("photo two"));

        // A new database and no photos; a staff member with the backup right
        // is signed in.
        DatabaseService::instance().wipeAndRecreateDatabase();
        _acc->identity().bootstrapDefaults();
        _acc->identity().enterGuestMode();
        // The wiped database has an organization with a new id. Finding the old id in the session
        // later on can thus come from nothing but the restore.
        QVERIFY(_acc->context().session()->organizationId != _org);
        QDir(images()).removeRecursively();
        // This photo is in no backup. It must still be there after the restore, which adds photos
        // to the folder without emptying it first.
        TestAppData::writeFile(images() + "/local-only.jpg", "stays");
        _acc->context().setSession(staffSession("accountant"));

        const QString schemaSql = "SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') ORDER BY name";
        // Fetched before the restore and used after it on purpose: the handle must go on working
        // although the file beneath the connection has been replaced.
        QSqlDatabase fresh = mainDb();
        // The SQL text is compared along with the names, so an index or trigger put back with
        // another definition also fails the check after the restore.
        const auto schemaBefore = Sql::rows(fresh, schemaSql);
        const BackupRestoreReport report = backups.restoreFromJson(path);
        QVERIFY(!report.hasWarning());
        // The restored file has every index and trigger of the working one,
        // and a handle of the connection held across the restore reads it.
        QVERIFY(Sql::rows(fresh, schemaSql) == schemaBefore);
        const Snapshot after = snapshot(tables);
        for (const QString& table : tables) {
            // The message gives both row counts. Equal counts in a failure mean that the rows came
            // back with changed values, and a lower first number means that rows were lost.
            QVERIFY2(after.value(table) == before.value(table),
                     qPrintable(table + QStringLiteral(": %1 rows back of %2")
                                            .arg(after.value(table).size())
                                            .arg(before.value(table).size())));
        }
        // The kept totals are summed from the restored rows, not copied from
        // the emptied file they replace.
        QVERIFY2(BranchTotalsCheck::firstDifference(mainDb()).isEmpty(),
                 qPrintable(BranchTotalsCheck::firstDifference(mainDb())));
        QVERIFY2(PaymentDailyTotalsCheck::firstDifference(mainDb()).isEmpty(),
                 qPrintable(PaymentDailyTotalsCheck::firstDifference(mainDb())));
        QVERIFY2(PartnerTotalsCheck::firstDifference(mainDb()).isEmpty(),
                 qPrintable(PartnerTotalsCheck::firstDifference(mainDb())));
        // The comparison above would also pass if the totals and the rows they sum were both
        // empty. Checks like this one, here and after the following comparisons, make sure there
        // was something to sum.
        QVERIFY(Sql::count(fresh, "SELECT COUNT(*) FROM partnerTotals WHERE organizationId = ? AND due <> 0", {_org}) > 0);
        QVERIFY2(ProductSalesTotalsCheck::firstDifference(mainDb()).isEmpty(),
                 qPrintable(ProductSalesTotalsCheck::firstDifference(mainDb())));
        QVERIFY(Sql::count(fresh, "SELECT COUNT(*) FROM productSalesTotals WHERE organizationId = ? AND lines > 0",
                           {_org}) > 0);
        QVERIFY(Sql::count(fresh, "SELECT COUNT(*) FROM productBranchSalesTotals WHERE organizationId = ? AND lines > 0",
                           {_org}) > 0);
        QVERIFY2(CustomerSalesTotalsCheck::firstDifference(mainDb()).isEmpty(),
                 qPrintable(CustomerSalesTotalsCheck::firstDifference(mainDb())));
        QVERIFY(Sql::count(fresh, "SELECT COUNT(*) FROM customerSalesTotals WHERE organizationId = ? AND invoices > 0",
                           {_org}) > 0);
        QVERIFY2(CustomerProductSalesCheck::firstDifference(mainDb()).isEmpty(),
                 qPrintable(CustomerProductSalesCheck::firstDifference(mainDb())));
        QVERIFY(Sql::count(fresh, "SELECT COUNT(*) FROM customerProductSalesTotals WHERE organizationId = ? AND lines > 0",
                           {_org}) > 0);
        // The kept count is held against a direct search for invoices without lines. The links
        // were set for sales items alone, so sales and purchases reach this check in different
        // states.
        QCOMPARE(Sql::count(fresh, "SELECT COUNT(*) FROM salesInvoicesWithoutItems"),
                 Sql::count(fresh, "SELECT COUNT(*) FROM salesInvoices i WHERE NOT EXISTS (SELECT 1 FROM "
                                   "salesInvoiceItems it WHERE it.invoiceId = i.id)"));
        QCOMPARE(Sql::count(fresh, "SELECT COUNT(*) FROM purchaseInvoicesWithoutItems"),
                 Sql::count(fresh, "SELECT COUNT(*) FROM purchaseInvoices i WHERE NOT EXISTS (SELECT 1 FROM "
                                   "purchaseInvoiceItems it WHERE it.invoiceId = i.id)"));
        // The kept counts are stored in several rows, so their sum is what must equal the number
        // of products. COALESCE turns the null that SUM gives for an empty table into 0.
        QCOMPARE(Sql::count(fresh, "SELECT COALESCE(SUM(products), 0) FROM branchProductCounts"),
                 Sql::count(fresh, "SELECT COUNT(*) FROM products"));
        QVERIFY(Sql::count(fresh, "SELECT COUNT(*) FROM branchTotals WHERE organizationId = ? AND salesCents <> 0", {_org}) > 0);
        QCOMPARE(TestAppData::readFile(images() + "/p1.jpg"), QByteArray("photo one"));
        QCOMPARE(TestAppData::readFile(images() + "/nested/p2.png"), QByteArray("photo two"));
        QCOMPARE(TestAppData::readFile(images() + "/local-only.jpg"), QByteArray("stays"));
        // The program goes on as guest of the restored organization.
        QVERIFY(_acc->context().isGuestSession());
        QCOMPARE(_acc->context().session()->organizationId, _org);
        QCOMPARE(_acc->context().session()->branchId, _branch);
        QCOMPARE(report.organizationId, _org);
    }

    // A voucher number is never handed out twice, also across a restore:
    // the counter travels with the ledger even when the rows that carried
    // the highest number are gone.
    void voucherCounterSurvivesTheRoundTrip() {
        // This reference is used again after the wipe and after the restore, so the service has to
        // read its counters from the current database each time.
        PartnerService& partners = _acc->partners();
        MasterEntity c;
        c.id = "cust-1";
        c.organizationId = _org;
        c.branchId = _branch;
        c.name = "C";
        partners.records().addMaster(PartnerKind::Customer, c);
        // Takes number 7 explicitly, so the next number offered is 8. The returned id is used just
        // below to find the ledger row that carries the number.
        const QString entry = partners.openingBalances().addCustomerOpeningBalance(
            c.id, 100, false, QDateTime(QDate(2026, 5, 1), QTime(9, 0)), std::nullopt,
            CustomerOpeningBalanceCashEffect::none, QStringLiteral("Zorv-7"));
        QSqlDatabase db = mainDb();
        // With this row gone, no ledger entry shows that 7 was ever used. An answer of 8 can then
        // come from the stored counter alone, and that is what the backup has to carry.
        Sql::exec(db, "DELETE FROM partnerLedger WHERE referenceId = ?", {entry});
        QCOMPARE(partners.openingBalances().peekNextCustomerOpeningVoucherNumber(), QStringLiteral("Zorv-8"));
        const QString path = _app->path("vouchers.json");
        _acc->backup().backupToJson(path);

        DatabaseService::instance().wipeAndRecreateDatabase();
        _acc->identity().bootstrapDefaults();
        _acc->identity().enterGuestMode();
        // The fresh database starts again at 1, which proves that the 8 seen after the restore was
        // brought back by it.
        QCOMPARE(partners.openingBalances().peekNextCustomerOpeningVoucherNumber(), QStringLiteral("Zorv-1"));
        _acc->backup().restoreFromJson(path);
        QCOMPARE(_acc->context().session()->branchId, _branch);
        QCOMPARE(partners.openingBalances().peekNextCustomerOpeningVoucherNumber(), QStringLiteral("Zorv-8"));
        // Suppliers count separately: restoring the customers' 8 must not move their first number.
        QCOMPARE(partners.openingBalances().peekNextSupplierOpeningVoucherNumber(), QStringLiteral("Zorv-1"));
    }

    // The scope after a restore comes from the backup's metadata. The backup is written while the
    // guest works in org-9, and although the same file also holds other filled organizations, both
    // the guest's users row and the new session must end up in org-9.
    void restoreMovesTheGuestToTheBackupScope() {
        populate(_org, _branch, 1, "a");
        BackupService& backups = _acc->backup();
        const QString path = _app->path("b.json");
        // The backup names another organization and branch of the same file.
        populate("org-2", "branch-2", 1, "b");
        QSqlDatabase db = mainDb();
        Sql::exec(db, "INSERT INTO organizations (id, name, createdAt) VALUES ('org-9', 'x', '2026-01-01T00:00:00.000')");
        Sql::exec(db, "INSERT INTO branches (id, organizationId, name, code, createdAt) "
                      "VALUES ('br-9', 'org-9', 'x', 'X9', '2026-01-01T00:00:00.000')");
        // The scope holds data of its own, so the guest is not moved on to a
        // richer one.
        populate("org-9", "br-9", 1, "c");
        _acc->context().setSession(AppUserSession{"org-9", "br-9", guestId(), "guest", "guest"});
        backups.backupToJson(path);
        // Built from the session in force, so the owner belongs to org-9 as well. The restore must
        // replace this staff session with the guest's.
        _acc->context().setSession(staffSession("owner"));
        backups.restoreFromJson(path);
        // Checks the stored row and not just the session in memory, because the row is what
        // remains once the session object is gone.
        const auto guest = Sql::row(db, "SELECT organizationId, branchId FROM users WHERE id = ?", {guestId()});
        QCOMPARE(guest->value("organizationId").toString(), QStringLiteral("org-9"));
        QCOMPARE(guest->value("branchId").toString(), QStringLiteral("br-9"));
        QCOMPARE(_acc->context().session()->organizationId, QStringLiteral("org-9"));
        QVERIFY(_acc->context().isGuestSession());
    }

    // With no scope in the metadata and no users table, the restore has to find an organization
    // and create the guest row by itself. The organization in this file is the default one, so the
    // session must return to the ids the test began with.
    void restoreWithoutMetadataOrUsers() {
        BackupService& backups = _acc->backup();
        const QString path = _app->path("b.json");
        backups.backupToJson(path);
        // Parsed into the type that keeps the order of the keys, so the edited file still has its
        // tables in the order the backup wrote them.
        auto json = OrderedJson::parse(TestAppData::readFile(path).toStdString());
        // The metadata names no organization or branch (a backup without
        // metadata at all is refused: it may be any JSON file).
        json["metadata"] = {{"backupSchemaVersion", 2}};
        json.erase("users");
        TestAppData::writeFile(_app->path("c.json"), JsonText::dumpCompact(json));
        backups.restoreFromJson(_app->path("c.json"));
        QSqlDatabase db = mainDb();
        // Only the re-created guest row is left, in the first organization.
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM users"), 1);
        QCOMPARE(Sql::scalar(db, "SELECT id FROM users")->toString(), guestId());
        QCOMPARE(_acc->context().session()->organizationId, _org);
        QCOMPARE(_acc->context().session()->branchId, _branch);
    }

    // Restores from an archive that holds the backup as backup.json and the photos under
    // product_images/. The database and the live photos are wiped in between, so whatever is found
    // afterwards came out of the archive.
    void restoreFromZip() {
        populate(_org, _branch, 2, "a");
        TestAppData::writeFile(images() + "/z.jpg", "zip photo");
        const Snapshot before = snapshot();
        BackupService& backups = _acc->backup();
        const QString json = _app->path("src/backup.json");
        QDir().mkpath(_app->path("src"));
        backups.backupToJson(json);
        // The extension is in capitals on purpose: a zip must be recognized whatever the case of
        // its name.
        const QString zip = _app->path("src/Backup.ZIP");
        makeZip(zip, {{"backup.json", json}, {"product_images/z.jpg", images() + "/z.jpg"}});
        DatabaseService::instance().wipeAndRecreateDatabase();
        _acc->identity().bootstrapDefaults();
        _acc->identity().enterGuestMode();
        QDir(images()).removeRecursively();

        backups.restoreFromJson(zip);
        const Snapshot after = snapshot();
        for (const QString& table : BackupTableRegistry::allTables()) {
            QCOMPARE(after.value(table), before.value(table));
        }
        QCOMPARE(TestAppData::readFile(images() + "/z.jpg"), QByteArray("zip photo"));
        // The extraction folder is gone.
        QCOMPARE(QDir(_app->appDataFolder()).entryList({"restore_temp_*"}, QDir::Dirs), QStringList());
    }

    void restoreErrorsLeaveTheDataAlone_data() {
        QTest::addColumn<QString>("kind");
        // An empty message means that the wording is left open: such a row requires some refusal
        // and unchanged data, but not a particular text.
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing" << QStringLiteral("ملف النسخة الاحتياطية غير موجود.");
        QTest::newRow("missing zip") << "missing.zip" << QStringLiteral("ملف النسخة الاحتياطية غير موجود.");
        QTest::newRow("zip without backup.json") << "nojson" << QStringLiteral("الملف المضغوط لا يحوي backup.json، فليس نسخة احتياطية من البرنامج.");
        QTest::newRow("zip named json") << "zipjson" << "";
        QTest::newRow("not an object") << "list" << "";
        QTest::newRow("table not a list") << "badtable" << "";
        QTest::newRow("unsafe zip entry") << "unsafe" << "";
        // The unique indexes are built after the rows go in; rows that break
        // one are refused all the same, and the indexes stay.
        QTest::newRow("duplicate barcodes")
            << "barcodes"
            << QStringLiteral("تعذّرت الاستعادة، ولم يتغيّر شيء: رُفض صف من الجدول «products». هذا الباركود مستخدم لصنف آخر في نفس الفرع.");
    }
    void restoreErrorsLeaveTheDataAlone() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        populate(_org, _branch, 2, "a");
        TestAppData::writeFile(_app->path("x.txt"), "x");
        QString path;
        if (kind == "missing") {
            path = _app->path("none.json");
        } else if (kind == "missing.zip") {
            path = _app->path("none.zip");
        } else if (kind == "nojson") {
            path = _app->path("a.zip");
            makeZip(path, {{"product_images/x.jpg", _app->path("x.txt")}});
        } else if (kind == "zipjson") {
            // The content is a zip while the name says json. The file inside is not a backup
            // either, so no way of reading this file may end in a restore.
            makeZip(_app->path("a.zip"), {{"backup.json", _app->path("x.txt")}});
            path = _app->path("a.json");
            QFile::copy(_app->path("a.zip"), path);
        } else if (kind == "list") {
            path = _app->path("a.json");
            TestAppData::writeFile(path, "[]");
        } else if (kind == "badtable") {
            path = _app->path("a.json");
            // The first table is a proper list, though an empty one, and the second is an object.
            // The file thus looks sound until the reader is past its beginning.
            TestAppData::writeFile(path, "{\"organizations\": [], \"products\": {\"id\": 1}}");
        } else if (kind == "barcodes") {
            path = _app->path("a.json");
            // A template for one product: %1 stands for both id and name, %2 for the barcode. The
            // two products get AB1 and ab1, which differ in case alone and still have to be
            // refused as the same barcode.
            const QByteArray product = "{\"id\":\"%1\",\"organizationId\":\"" + _org.toUtf8() + "\",\"branchId\":\"" +
                                       _branch.toUtf8() +
                                       "\",\"name\":\"%1\",\"barcode\":\"%2\",\"salePrice\":1.0,\"costPrice\":1.0,"
                                       "\"createdAt\":\"2026-05-01T10:00:00.000\"}";
            TestAppData::writeFile(path, "{\"metadata\": {\"backupSchemaVersion\": 2}, \"products\": [" +
                                             QByteArray(product).replace("%1", "p1").replace("%2", "AB1") + "," +
                                             QByteArray(product).replace("%1", "p2").replace("%2", "ab1") + "]}");
        } else if (kind == "unsafe") {
            TestAppData::writeFile(_app->path("b.json"), "{}");
            path = _app->path("a.zip");
            // Followed literally, this entry name leads three folders up from product_images. The
            // check for x.jpg after the restore looks for a file that got out of the extraction
            // folder that way.
            makeZip(path, {{"backup.json", _app->path("b.json")}, {"product_images/../../../x.jpg", _app->path("x.txt")}});
        }
        const Snapshot before = snapshot();
        const auto indexes = [] {
            QSqlDatabase db = mainDb();
            return Sql::rows(db, "SELECT name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') ORDER BY name");
        };
        // Read together with the snapshot, before the restore. Rows alone would not show an index
        // that was dropped for the loading and not put back.
        const auto indexesBefore = indexes();
        const AppUserSession session = staffSession("owner");
        _acc->context().setSession(session);
        BackupService& backups = _acc->backup();
        const QString error = errorOf([&] { backups.restoreFromJson(path); });
        QVERIFY(!error.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(error, message);
        }
        QVERIFY(snapshot() == before);
        QVERIFY(indexes() == indexesBefore);
        // A successful restore replaces the session with a guest's. The owner still being signed
        // in shows that a refusal stopped before that step.
        QCOMPARE(_acc->context().session()->role, QStringLiteral("owner"));
        QVERIFY(!QFileInfo::exists(_app->path("x.jpg")));
        // Clearing up belongs to the failure path as well: no extraction folder may remain, and
        // the guard must be free or the next backup or restore would be refused as busy.
        QCOMPARE(QDir(_app->appDataFolder()).entryList({"restore_temp_*"}, QDir::Dirs), QStringList());
        QVERIFY(!BackupOperationGuard::isBusy());
    }

    // A restore builds a new file and puts it in the working file's place
    // only when it is complete: tables the backup does not hold keep their
    // rows and counters, and a refused or blocked restore leaves the working
    // file as it was, byte for byte, with nothing left beside it.
    void restoreSwapsInACompleteFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("kept table and counter") << "kept";
        QTest::newRow("after the dashboard read on its kept connections") << "read";
        QTest::newRow("file open in another program") << "held";
        QTest::newRow("refused at the last row") << "late";
    }
    void restoreSwapsInACompleteFile() {
        QFETCH(QString, kind);
        populate(_org, _branch, 2, "a");
        const QString path = _app->path("s.json");
        // Written before the changes below, so the backup holds two customers that the working
        // file is about to lose. That difference shows whether a restore really took place.
        _acc->backup().backupToJson(path);
        {
            QSqlDatabase db = mainDb();
            for (int i = 1; i <= 3; ++i) {
                Sql::exec(db, "INSERT INTO sync_logs (event_type, message, created_at) VALUES ('e', ?, '2026-01-01')",
                          {QString::number(i)});
            }
            // Rows 1 to 3 were added and only row 1 stays, while the table's counter still stands
            // at 3. The backup leaves sync_logs out, so both the row and the counter must be
            // carried over from the working file.
            Sql::exec(db, "DELETE FROM sync_logs WHERE id > 1");
            Sql::exec(db, "DELETE FROM customers");
        }
        const QString working = DatabaseService::instance().databasePath();
        if (kind == "late") {
            // A sound file up to the last row of the audit log, near its end.
            QByteArray text = TestAppData::readFile(path);
            // Finds the end of the audit log's list: the first closing bracket, comma and line
            // feed after its key. Raw line feeds do not occur inside values, so this cannot match
            // in the middle of one. The next check makes sure the list has a row, since the
            // inserted text starts with a comma.
            const int end = int(text.indexOf("],\n", text.indexOf("\"auditLogs\": [")));
            QVERIFY(end > 0 && text.at(end - 1) == '}');
            // The added row puts an object where createdAt expects a plain value. The rows before
            // it are sound, so the refusal comes when nearly the whole file has been read.
            text.insert(end, ",{\"id\":\"x\",\"createdAt\":{\"nested\":1}}");
            TestAppData::writeFile(path, text);
        }
        const Snapshot before = snapshot();
        _acc->context().setSession(staffSession("owner"));
        // The dashboard keeps the read-only connections it read on: they
        // must not hold the replaced file (its write-ahead log would refuse
        // the swap) nor read it after.
        const auto keptCustomers = [&working] {
            // Starts at -1, a number no count can give, so a query that did not run is not
            // mistaken for an empty table.
            qint64 n = -1;
            KeptReadConnections::run(working, {StoreMovementSummaryReader::kKeptGroup, 0}, 1024, [&n](QSqlDatabase& on) {
                n = Sql::count(on, "SELECT COUNT(*) FROM customers");
            });
            return n;
        };
        if (kind == "read") {
            _acc->reports().storeMovementSummaryBetween(QDate(2026, 1, 1), QDate(2026, 1, 31), 15);
            // Makes sure the case tests what it claims: if the report had kept no connection on
            // this file, the restore would have nothing to release.
            QVERIFY(KeptReadConnections::keptFor(working) > 0);
            QCOMPARE(keptCustomers(), 0);
        }
        // Held in an optional so that the handle can be destroyed before the connection is removed
        // by name further down. Qt requires that no handle refers to a connection when it is
        // removed.
        std::optional<QSqlDatabase> other;
        if (kind == "held") {
            other = QSqlDatabase::addDatabase("QSQLITE", "other_program");
            other->setDatabaseName(working);
            QVERIFY(other->open());
            // SQLite puts off the real opening of a file until the first access, so a query is
            // needed before this connection actually holds the file.
            QVERIFY(Sql::scalar(*other, "SELECT COUNT(*) FROM products"));
        }
        QByteArray fileBefore;
        // The bytes are needed just for the two refused cases. A successful restore replaces the
        // file, so there is nothing to compare there.
        if (kind != "kept" && kind != "read") {
            QSqlDatabase db = mainDb();
            // Moves what is still in the write-ahead log into the main file and empties the log.
            // Without this the bytes read next could lack recent changes, and a later checkpoint
            // would alter the file with no restore involved.
            Sql::exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
            fileBefore = TestAppData::readFile(working);
        }
        const QString error = errorOf([&] { _acc->backup().restoreFromJson(path); });
        // The second connection is closed before any check runs, because the checks below read and
        // finally close the working file.
        if (other) {
            other->close();
            other.reset();
            QSqlDatabase::removeDatabase("other_program");
        }
        QVERIFY(!QFileInfo::exists(BackupTableRestorer::restoredFilePath(working)));
        QVERIFY(!BackupOperationGuard::isBusy());
        QSqlDatabase db = mainDb();
        if (kind == "read") {
            QCOMPARE(error, QString());
            QCOMPARE(KeptReadConnections::keptFor(working), 0);
            // The same kept group counted 0 customers before the restore. A count of 2 shows that
            // it now reads the new file and not the replaced one.
            QCOMPARE(keptCustomers(), 2);
        }
        if (kind == "kept" || kind == "read") {
            QCOMPARE(error, QString());
            QVERIFY(snapshot() != before);
            QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM customers"), 2);
            QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM sync_logs"), 1);
            // The new row must get number 4. Had the counter not come along, the next number after
            // the one remaining row would be 2, and numbers already used would be given out again.
            Sql::exec(db, "INSERT INTO sync_logs (event_type, message, created_at) VALUES ('e', '4', '2026-01-01')");
            QCOMPARE(Sql::count(db, "SELECT MAX(id) FROM sync_logs"), 4);
            QCOMPARE(DatabaseService::userVersion(db), DatabaseSchema::kVersion);
            // The kept tables' rows and index entries were copied as stored.
            QCOMPARE(Sql::scalar(db, "PRAGMA integrity_check")->toString(), QStringLiteral("ok"));
            return;
        }
        QVERIFY(!error.isEmpty());
        if (kind == "held") {
            QCOMPARE(error, AppLocalizations::backupRestoreDatabaseInUse());
        } else {
            QCOMPARE(error, AppLocalizations::backupInvalidColumnType(QStringLiteral("«auditLogs»"), "createdAt"));
        }
        QVERIFY(snapshot() == before);
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM sync_logs"), 1);
        QCOMPARE(_acc->context().session()->role, QStringLiteral("owner"));
        // Lets go of the local handle before the service closes the database, so that the file is
        // compared with no connection of this test left on it.
        db = QSqlDatabase();
        DatabaseService::instance().closeDatabase();
        QVERIFY(TestAppData::readFile(working) == fileBefore);
    }

    // Three products whose names differ in case or a trailing space at most are restored into one
    // branch. They must all come back, the later ones renamed instead of refused.
    void duplicateProductNamesOnRestore() {
        BackupService& backups = _acc->backup();
        populate(_org, _branch, 1, "a");
        const QString path = _app->path("b.json");
        backups.backupToJson(path);
        auto json = OrderedJson::parse(TestAppData::readFile(path).toStdString());
        auto& products = json["products"];
        QCOMPARE(int(products.size()), 1);
        // A copy, not a reference: the list grows in the loop below, which may move its elements
        // and leave a reference to the first one dangling.
        OrderedJson first = products[0];
        first["name"] = "Tea";
        products[0] = first;
        int n = 0;
        for (const char* name : {"tea ", "TEA"}) {
            OrderedJson copy = first;
            const std::string suffix = std::to_string(++n);
            copy["id"] = "dup-" + suffix;
            copy["name"] = name;
            // Gives the copies their own values in these columns, for example barcode-1 and
            // barcode-2, so that the name is all that clashes. Columns that are absent or hold no
            // text are left as they are.
            for (const char* unique : {"barcode", "sku", "code", "productNumber"}) {
                if (copy.contains(unique) && copy[unique].is_string()) {
                    copy[unique] = std::string(unique) + "-" + suffix;
                }
            }
            products.push_back(copy);
        }
        TestAppData::writeFile(path, JsonText::dumpCompact(json));
        backups.restoreFromJson(path);
        QSqlDatabase db = mainDb();
        QStringList names;
        for (const auto& r : Sql::rows(db, "SELECT name FROM products ORDER BY rowid")) {
            names << r.value("name").toString();
        }
        // The first in the file keeps its name. The next two get the second and third letters of
        // the Arabic alphabet as suffixes, with the case kept and the trailing space of the second
        // removed. Sorting by rowid gives the order of insertion.
        QCOMPARE(names, QStringList({"Tea", QStringLiteral("tea (ب)"), QStringLiteral("TEA (ج)")}));
    }

    // A backup of the older 40-table format has no adjustments, though its
    // stock movements name them: restored over data that holds them, the
    // documents those movements name stay, the others go.
    void olderBackupKeepsTheDocumentsOfItsMovements() {
        QSqlDatabase db = mainDb();
        for (const char* id : {"adj-named", "adj-other"}) {
            Sql::exec(db,
                      "INSERT INTO inventoryAdjustments (id, organizationId, branchId, productId, quantityDelta, "
                      "adjustmentReason, adjustmentDate, createdBy, adjustmentStatus) "
                      "VALUES (?, ?, ?, 'p1', 2, 'count', '2026-01-02', 'u', 'posted')",
                      {id, _org, _branch});
        }
        // This movement names the first of the two adjustments. The second is named by none, and
        // that is the whole difference between the document that must stay and the one that must
        // go.
        Sql::exec(db,
                  "INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, quantity, "
                  "referenceType, referenceId, movementDate, createdBy) "
                  "VALUES ('m-1', ?, ?, 'p1', 'in', 2, 'inventory_adjustment', 'adj-named', '2026-01-02', 'u')",
                  {_org, _branch});
        const QString path = _app->path("older.json");
        _acc->backup().backupToJson(path);
        auto json = OrderedJson::parse(TestAppData::readFile(path).toStdString());
        // Removing the trailing tables is what makes the file look like the older format. The
        // stock movement stays in it, while the adjustment it names does not.
        for (const QString& table : BackupTableRegistry::trailingTables()) {
            json.erase(table.toStdString());
        }
        TestAppData::writeFile(path, JsonText::dumpCompact(json));

        _acc->backup().restoreFromJson(path);
        db = mainDb();
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM stockMovements WHERE referenceType = 'inventory_adjustment'"), 1);
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM stockMovements m WHERE m.referenceType = 'inventory_adjustment' "
                                "AND NOT EXISTS (SELECT 1 FROM inventoryAdjustments a WHERE a.id = m.referenceId)"),
                 0);
        // The joined text equals a single id, so the named document is still there and no other
        // is.
        QCOMPARE(Sql::scalar(db, "SELECT group_concat(id) FROM inventoryAdjustments")->toString(),
                 QStringLiteral("adj-named"));
    }

    // The photos are copied after the data are in place, so a failure there can no longer undo the
    // restore. It must come back as a warning in the report and not as an exception.
    void photosFailAfterTheDataWereRestored() {
        populate(_org, _branch, 1, "a");
        TestAppData::writeFile(images() + "/p.jpg", "p");
        BackupService& backups = _acc->backup();
        const QString path = _app->path("b.json");
        // The backup is complete, photos included, before the live folder is blocked, so the
        // failure lies purely on the restoring side.
        backups.backupToJson(path);
        // The photo folder cannot be created: a file stands in its place.
        QDir(images()).removeRecursively();
        TestAppData::writeFile(images(), "not a folder");
        _acc->context().setSession(staffSession("owner"));
        const BackupRestoreReport report = backups.restoreFromJson(path);
        QVERIFY(report.hasWarning());
        // Just the beginning is compared, so the test does not depend on whatever details follow
        // it.
        QVERIFY(report.warningMessage().startsWith(QStringLiteral("تمت استعادة البيانات، لكن تعذّر نسخ صور المنتجات")));
        // The session was still rebuilt.
        QVERIFY(_acc->context().isGuestSession());
        QCOMPARE(_acc->context().session()->organizationId, _org);
    }

    // Clears the history of the working branch and nothing else. Three rows per table belong to it
    // and two to another branch, so the counts below tell at once whose rows were removed: 0 left
    // for the one, 2 for the other.
    void clearOperationalData() {
        populate(_org, _branch, 3, "a");
        populate(_org, "other-branch", 2, "b");
        DataResetService& reset = _acc->dataReset();
        QSqlDatabase db = mainDb();
        // Item rows point at their documents.
        for (const char* items : {"salesInvoiceItems", "purchaseInvoiceItems"}) {
            // For salesInvoiceItems the parent's name is formed by dropping Items and adding s,
            // giving salesInvoices. The id a-salesInvoiceItems-0 then yields the invoice id
            // a-salesInvoices-0.
            Sql::exec(db, QString("UPDATE %1 SET invoiceId = replace(id, '%1', '%2')")
                              .arg(items, QString(items).remove("Items") + "s"));
        }
        // Sales of a real day, for the kept product sales to hold them.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = '2026-05-01T10:00:00.000'");
        // Confirms that the kept totals hold something before the clearing. Totals that were empty
        // from the start would agree with the cleared tables without proving anything.
        QVERIFY(Sql::count(db, "SELECT COUNT(*) FROM productSalesTotals WHERE lines > 0") > 0);
        for (const char* items : {"salesReturnItems", "purchaseReturnItems"}) {
            Sql::exec(db, QString("UPDATE %1 SET returnId = replace(id, '%1', '%2')")
                              .arg(items, QString(items).remove("Items") + "s"));
        }
        // Three lines of the working branch and two of the other now all find their invoice.
        // Unlinked lines would make the later check on items going with their parents meaningless.
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM salesInvoiceItems i JOIN salesInvoices s ON s.id = i.invoiceId"), 5);
        // A guest cannot clear.
        const qint64 invoices = Sql::count(db, "SELECT COUNT(*) FROM salesInvoices");
        QCOMPARE(errorOf([&] { reset.clearOperationalData(); }), QStringLiteral("سجّل الدخول لتنفيذ هذه العملية."));
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM salesInvoices"), invoices);

        _acc->context().setSession(staffSession("owner"));
        // Leaves a backup entry in the audit log. The clearing has to remove it with the rest, so
        // the last check of this test expects no backup time any more.
        _acc->backup().backupToJson(_app->path("b.json"));
        QVERIFY(_acc->backup().lastBackupAuditTime());
        const qint64 products = Sql::count(db, "SELECT COUNT(*) FROM products");
        // Keeps the quantities themselves and not just their number, so that a clearing which set
        // the stock to zero would be noticed.
        const QString stock = Sql::scalar(db, "SELECT group_concat(qty) FROM product_stock")->toString();
        reset.clearOperationalData();
        QVERIFY2(BranchTotalsCheck::firstDifference(db).isEmpty(), qPrintable(BranchTotalsCheck::firstDifference(db)));
        QVERIFY2(PaymentDailyTotalsCheck::firstDifference(db).isEmpty(),
                 qPrintable(PaymentDailyTotalsCheck::firstDifference(db)));
        QVERIFY2(PartnerTotalsCheck::firstDifference(db).isEmpty(), qPrintable(PartnerTotalsCheck::firstDifference(db)));
        QVERIFY2(ProductSalesTotalsCheck::firstDifference(db).isEmpty(),
                 qPrintable(ProductSalesTotalsCheck::firstDifference(db)));
        QVERIFY2(CustomerSalesTotalsCheck::firstDifference(db).isEmpty(),
                 qPrintable(CustomerSalesTotalsCheck::firstDifference(db)));
        const QVariantList scope{_org, _branch};
        for (const char* t : {"salesReturns", "purchaseReturns", "partnerLedger", "salesInvoices", "invoice_payment_splits",
                              "purchaseInvoices", "stockMovements", "cashTransactions", "expenses"}) {
            // Movements are the one table that does not end up empty: the clearing writes opening
            // movements for the stock it keeps, and these are left out of the count.
            const QString kept = QString(t) == "stockMovements" ? " AND referenceType <> 'opening_balance'" : "";
            QCOMPARE(Sql::count(db, QString("SELECT COUNT(*) FROM %1 WHERE organizationId = ? AND branchId = ?%2")
                                        .arg(t, kept),
                                scope),
                     0);
            // The other branch keeps its history.
            QCOMPARE(Sql::count(db, QString("SELECT COUNT(*) FROM %1 WHERE branchId = 'other-branch'").arg(t)), 2);
        }
        // Items go with their parents only.
        for (const char* items : {"salesInvoiceItems", "purchaseInvoiceItems", "salesReturnItems", "purchaseReturnItems"}) {
            // Counted over the whole table, with no branch in the condition: of the five lines,
            // the two that belong to the other branch's documents remain.
            QCOMPARE(Sql::count(db, QString("SELECT COUNT(*) FROM %1").arg(items)), 2);
        }
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM products"), products);
        QCOMPARE(Sql::scalar(db, "SELECT group_concat(qty) FROM product_stock")->toString(), stock);
        // The stock kept is carried forward as one opening movement per
        // product and warehouse, so stock is still the sum of its movements.
        QVERIFY(Sql::count(db, "SELECT COUNT(*) FROM product_stock WHERE branchId = ? AND ABS(qty) > 0", {_branch}) > 0);
        // Counts the stock rows whose quantity differs from the sum of their movements, with 'out'
        // subtracted and any other type added. The quantities are reals, so a difference up to
        // 1e-9 is accepted as equal.
        QCOMPARE(Sql::count(db,
                            "SELECT COUNT(*) FROM product_stock ps WHERE ps.organizationId = ? AND ps.branchId = ? "
                            "AND ABS(ps.qty - (SELECT COALESCE(SUM(CASE WHEN m.movementType = 'out' THEN -m.quantity "
                            "ELSE m.quantity END), 0) FROM stockMovements m WHERE m.productId = ps.productId "
                            "AND m.warehouseId = ps.warehouseId)) > 1e-9",
                            scope),
                 0);
        // The opening movements carry the branch's own id as their reference. No movement with
        // another reference may be left in this branch.
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM stockMovements WHERE branchId = ? AND referenceId <> ?",
                            {_branch, _branch}),
                 0);
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM customerPayments WHERE branchId = ?", {_branch}), 3);
        const auto audit = Sql::rows(db, "SELECT * FROM auditLogs WHERE organizationId = ? AND branchId = ?", scope);
        // The branch had its three generated audit rows and the backup's entry. The single row
        // left is the one that the clearing writes about itself, so it must be written after the
        // log has been emptied.
        QCOMPARE(int(audit.size()), 1);
        QCOMPARE(audit.front().value("details").toString(), QStringLiteral("Cleared operational data"));
        QCOMPARE(audit.front().value("action").toString(), QStringLiteral("delete"));
        QCOMPARE(audit.front().value("entityType").toString(), QStringLiteral("system_data"));
        QCOMPARE(audit.front().value("entityId").toString(), _branch);
        QVERIFY(!_acc->backup().lastBackupAuditTime());
    }

    // Deletes by a list of ids too long to assume that it fits one statement, since SQLite limits
    // the number of bound values. The last row is in no list and must survive.
    void deleteByIdsInChunks() {
        QSqlDatabase db = mainDb();
        Sql::exec(db, "CREATE TABLE chunked (id TEXT)");
        QStringList ids;
        Sql::exec(db, "BEGIN");
        for (int i = 0; i < 1234; ++i) {
            Sql::exec(db, "INSERT INTO chunked (id) VALUES (?)", {QString::number(i)});
            ids << QString::number(i);
        }
        Sql::exec(db, "INSERT INTO chunked (id) VALUES ('keep')");
        Sql::exec(db, "COMMIT");
        // An empty list deletes nothing: the 1234 numbered rows and the extra one make 1235. It
        // must not turn into a delete without a condition.
        DataResetService::deleteByIds(db, "id", {}, "chunked");
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM chunked"), 1235);
        DataResetService::deleteByIds(db, "id", ids, "chunked");
        QCOMPARE(Sql::scalar(db, "SELECT group_concat(id) FROM chunked")->toString(), QStringLiteral("keep"));
    }

    // Checks three things in turn: who may reset, what is erased or kept on disk, and which
    // database the program works on afterwards. The files planted before the reset give each of
    // these something to fail on.
    void factoryReset() {
        populate(_org, _branch, 2, "a");
        DataResetService& reset = _acc->dataReset();
        _acc->context().setSession(staffSession("cashier"));
        QCOMPARE(errorOf([&] { reset.factoryResetAllData(); }),
                 QStringLiteral("إعادة الضبط الكامل متاحة لوضع الزائر أو حساب المالك فقط."));
        QSqlDatabase db = mainDb();
        QVERIFY(Sql::count(db, "SELECT COUNT(*) FROM products") > 0);

        const QString working = DatabaseService::instance().databasePath();
        // The test makes sense just when the program already works at the first-start path, so
        // this is settled before anything is planted.
        QCOMPARE(working, DatabaseLocation::fallbackPath());
        // An old database with more data lies at another candidate place:
        // the reset must not pick it up.
        const QString desktop = _app->path("home/Desktop/RuziDov/sqlite/databases/ruzidov.db");
        QDir().mkpath(QFileInfo(desktop).absolutePath());
        // Writes a complete copy of the working database to the other place. SQLite does not
        // create the folder for it, hence the mkpath before.
        Sql::exec(db, "VACUUM INTO ?", {desktop});
        // Confirms that the copy would count as a database with data. If it scored nothing,
        // leaving it alone would prove nothing about the reset.
        QVERIFY(DatabaseLocation::operationalScoreForPath(desktop) > 0);

        TestAppData::writeFile(AppDataPaths::appDataFilePath("store_settings.json"), "{}");
        TestAppData::writeFile(AppDataPaths::appDataFilePath("ruzidov_voucher_session.json"), "{}");
        TestAppData::writeFile(AppDataPaths::appBackupsDirectoryPath() + "/pre_update_1.json", "{}");
        TestAppData::writeFile(AppDataPaths::appBackupsDirectoryPath() + "/sub/x.json", "{}");
        TestAppData::writeFile(AppDataPaths::appExportsDirectoryPath() + "/r.pdf", "%PDF");
        // A folder where a settings file is expected cannot be deleted as a
        // file: the reset names it.
        TestAppData::writeFile(AppDataPaths::appDataFilePath("broadcast_notice_dismissed.json/inner"), "x");
        TestAppData::writeFile(images() + "/photo.jpg", "k");
        TestAppData::writeFile(AppDataPaths::appDataFilePath("cheque_images/c1.jpg"), "c");
        TestAppData::writeFile(AppDataPaths::appDataFilePath("user_avatars/u1.png"), "u");
        TestAppData::writeFile(AppDataPaths::appDataFilePath("tmp_server_backups/part.zip"), "z");
        TestAppData::writeFile(AppDataPaths::appDataFilePath("db_migrate.log"), "log");

        _acc->context().setSession(staffSession("owner"));
        // Releases the test's handle before the reset replaces the database, and it is fetched
        // again afterwards.
        db = QSqlDatabase();
        const FactoryResetReport report = reset.factoryResetAllData();
        // Exactly one path is reported. Of the files planted above, any other that could not be
        // deleted would appear in this list as well.
        QCOMPARE(report.notDeleted, QStringList({AppDataPaths::appDataFilePath("broadcast_notice_dismissed.json")}));
        QVERIFY(report.noticeText(false).contains(AppDataPaths::appDataFilePath("broadcast_notice_dismissed.json")));
        QVERIFY(report.noticeText(true).startsWith("All data was erased."));

        QCOMPARE(DatabaseService::instance().databasePath(), DatabaseLocation::fallbackPath());
        // The stored path must agree with the open one, so that the next start does not go to
        // another database.
        QCOMPARE(DatabaseLocation::readPersistedDatabasePath(), DatabaseLocation::fallbackPath());
        db = mainDb();
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM organizations"), 1);
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM branches WHERE code = 'MAIN'"), 1);
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM products"), 0);
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM users"), 2);
        QVERIFY(_acc->context().isGuestSession());
        QVERIFY(!QFileInfo::exists(AppDataPaths::appDataFilePath("store_settings.json")));
        QVERIFY(!QFileInfo::exists(AppDataPaths::appDataFilePath("ruzidov_voucher_session.json")));
        QVERIFY(QDir(AppDataPaths::appBackupsDirectoryPath()).exists());
        // The folder itself stays but must be empty, which includes the subfolder planted with a
        // file in it.
        QCOMPARE(QDir(AppDataPaths::appBackupsDirectoryPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(QDir(AppDataPaths::appExportsDirectoryPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        // Photos, cheque scans, avatars and server-backup downloads go too;
        // their folders stay, and so do the logs.
        for (const QString& folder : {images(), AppDataPaths::appDataFilePath("cheque_images"),
                                      AppDataPaths::appDataFilePath("user_avatars"),
                                      AppDataPaths::appDataFilePath("tmp_server_backups")}) {
            QVERIFY2(QDir(folder).exists(), qPrintable(folder));
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        }
        // The log may have grown during the reset, so just its first three bytes are compared.
        QCOMPARE(TestAppData::readFile(AppDataPaths::appDataFilePath("db_migrate.log")).left(3), QByteArray("log"));
        QVERIFY(QFileInfo::exists(desktop));
    }

    void resetRemovesStaleLogFiles() {
        // A -wal file left beside the first-start path must not be replayed
        // into the new database.
        _acc->context().setSession(staffSession("owner"));
        const QString fresh = DatabaseLocation::fallbackPath();
        // Closed before the files are planted. SQLite removes its log files when the last
        // connection closes, and an open connection could be using files with these very names.
        DatabaseService::instance().closeDatabase();
        TestAppData::writeFile(fresh + "-wal", QByteArray(4096, '\x7f'));
        TestAppData::writeFile(fresh + "-shm", QByteArray(32768, '\x01'));
        _acc->dataReset().factoryResetAllData();
        QSqlDatabase db = mainDb();
        // A new database has one organization. Together with the integrity check below, this shows
        // that the planted bytes did not end up in it.
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM organizations"), 1);
        QCOMPARE(Sql::scalar(db, "PRAGMA integrity_check")->toString(), QStringLiteral("ok"));
    }

    void workerRunsBackupAndRestoreOnce() {
        populate(_org, _branch, 3, "a");
        TestAppData::writeFile(images() + "/w.jpg", "worker");
        const Snapshot before = snapshot();
        BackupTaskRunner runner(_acc->backup());
        // The spies are attached before the start, so no signal can come before they listen.
        QSignalSpy progress(&runner, &BackupTaskRunner::progress);
        QSignalSpy done(&runner, &BackupTaskRunner::backupFinished);
        QSignalSpy failed(&runner, &BackupTaskRunner::failed);
        const QString path = _app->path("w.json");
        QVERIFY(runner.startBackup(path));
        // A second backup or restore cannot start meanwhile, from this
        // runner, another one, or the synchronous operations.
        QVERIFY(!runner.startBackup(_app->path("w2.json")));
        // A second runner on the same service shows that the lock belongs to the process and not
        // to one runner object.
        BackupTaskRunner other(_acc->backup());
        QVERIFY(!other.startRestore(path));
        QCOMPARE(errorOf([&] { _acc->backup().backupToJson(_app->path("w3.json")); }),
                 BackupMessages::operationBusy());
        // The wait is satisfied by a signal that arrives while it runs, and it runs the event loop
        // meanwhile. That is why nothing between the start and this line may process events.
        QVERIFY(done.wait(10000));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(done.first().first().toString(), path);
        QVERIFY(progress.count() >= BackupTableRegistry::allTables().size());
        // The two arguments are the step reached and the total, so the last report must say that
        // the work is complete.
        QCOMPARE(progress.last().at(0).toInt(), progress.last().at(1).toInt());
        QVERIFY(!QFileInfo::exists(_app->path("w2.json")));
        QVERIFY(_acc->backup().lastBackupAuditTime());

        DatabaseService::instance().wipeAndRecreateDatabase();
        _acc->identity().bootstrapDefaults();
        _acc->identity().enterGuestMode();
        QDir(images()).removeRecursively();
        _acc->context().setSession(staffSession("owner"));
        QSignalSpy restored(&runner, &BackupTaskRunner::restoreFinished);
        QVERIFY(runner.startRestore(path));
        QVERIFY(!other.startBackup(_app->path("w4.json")));
        QVERIFY(restored.wait(10000));
        QCOMPARE(failed.count(), 0);
        const Snapshot after = snapshot();
        for (const QString& table : BackupTableRegistry::allTables()) {
            QCOMPARE(after.value(table), before.value(table));
        }
        QCOMPARE(TestAppData::readFile(images() + "/w.jpg"), QByteArray("worker"));
        QVERIFY(_acc->context().isGuestSession());
        QCOMPARE(_acc->context().session()->organizationId, _org);
        QVERIFY(!BackupOperationGuard::isBusy());
    }

    // A runner that goes while its worker runs waits for the worker without
    // running anything queued meanwhile, sends nothing more, and frees the
    // process for the next backup or restore: a written backup counts, a
    // restored file that was never put in place is removed.
    void runnerGoneMidTaskWaitsAndStaysSilent_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void runnerGoneMidTaskWaitsAndStaysSilent() {
        QFETCH(bool, restore);
        populate(_org, _branch, 3, "a");
        const QString path = _app->path("gone.json");
        if (restore) {
            _acc->backup().backupToJson(path);
            _acc->context().setSession(staffSession("owner"));
        }
        const Snapshot before = snapshot();
        // Created on the heap so that the test can destroy it while its worker is still busy.
        auto* runner = new BackupTaskRunner(_acc->backup());
        int heard = 0;
        // These two signals take the same arguments, so their pointers have one type and fit into
        // one list. The other two have different signatures and are connected one by one below.
        for (auto signal : {&BackupTaskRunner::backupFinished, &BackupTaskRunner::failed}) {
            connect(runner, signal, this, [&heard] { ++heard; });
        }
        connect(runner, &BackupTaskRunner::restoreFinished, this, [&heard] { ++heard; });
        connect(runner, &BackupTaskRunner::progress, this, [&heard] { ++heard; });
        bool queuedRan = false;
        // Placed in the queue before the runner is deleted. It is a probe: if the destructor ran
        // the event loop while waiting, this would fire and the check after the delete would fail.
        QTimer::singleShot(0, this, [&queuedRan] { queuedRan = true; });
        QVERIFY(restore ? runner->startRestore(path) : runner->startBackup(path));
        delete runner;
        QVERIFY(!queuedRan);
        QVERIFY(!BackupOperationGuard::isBusy());
        // Now the event loop does run, so anything the runner had left in the queue is delivered
        // before the count of signals is checked.
        QTRY_VERIFY(queuedRan);
        // The worker has ended and whatever it handed on has run.
        QVERIFY(pooledWorkSettled());
        QCOMPARE(heard, 0);
        if (restore) {
            QVERIFY(!QFileInfo::exists(BackupTableRestorer::restoredFilePath(mainDb().databaseName())));
            // The restore was cut off before the swap, so the working data are those from before
            // the start, not a mixture of old and restored rows.
            QCOMPARE(snapshot(), before);
        } else {
            // The closing bracket and brace are the last bytes written, so finding them shows that
            // the file was finished although the runner was already being destroyed.
            QVERIFY(TestAppData::readFile(path).endsWith("]\n}"));
            QVERIFY(_acc->backup().lastBackupAuditTime());
        }
    }

    // Failures on the worker come back as a signal with the message and must free the guard, so
    // one runner can be used for both attempts here.
    void workerReportsFailures() {
        BackupTaskRunner runner(_acc->backup());
        QSignalSpy failed(&runner, &BackupTaskRunner::failed);
        QVERIFY(runner.startRestore(_app->path("none.json")));
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.first().first().toString(), QStringLiteral("ملف النسخة الاحتياطية غير موجود."));
        QVERIFY(!BackupOperationGuard::isBusy());
        // A folder that does not exist: the writer does not create it.
        QVERIFY(runner.startBackup(_app->path("no/such/folder/b.json")));
        // Waits on the same spy for a further signal. The first failure is already recorded and
        // does not satisfy it, and the count after it confirms that there were two.
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.count(), 2);
        QVERIFY(!BackupOperationGuard::isBusy());
        QVERIFY(!_acc->backup().lastBackupAuditTime());
    }
};

// The tests need an event loop for the signals and timers but no windows, so an application object
// without a GUI is enough.
QTEST_GUILESS_MAIN(TestBackupService)
#include "tst_backup_service.moc"
