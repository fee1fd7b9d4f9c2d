// Reading a backup back: the ZIP form and its path rules and caps, decoding
// the file, and replacing the tables in one transaction (on a small schema
// of its own; the service tests use the program's schema).
#include "backup/backup_json_writer.h"
#include "backup/backup_table_registry.h"
#include "backup/backup_table_restorer.h"
#include "backup/backup_zip_extractor.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>
#include <zip.h>

namespace {
// Builds a ZIP with the given entry names written exactly as given.
void makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    for (const auto& e : entries) {
        // libzip frees the copy it is given.
        void* copy = malloc(size_t(std::max<qsizetype>(e.second.size(), 1)));
        memcpy(copy, e.second.constData(), size_t(e.second.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(e.second.size()), 1);
        QVERIFY(src);
        const QByteArray name = e.first.toUtf8();
        if (name.endsWith('/')) {
            zip_source_free(src);
            QVERIFY(zip_dir_add(z, name.left(name.size() - 1).constData(), ZIP_FL_ENC_UTF_8) >= 0);
        } else {
            QVERIFY(zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) >= 0);
        }
    }
    QCOMPARE(zip_close(z), 0);
}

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

class FixtureDb {
public:
    explicit FixtureDb(const QString& path, const QString& name = QStringLiteral("fixture_db")) : _name(name) {
        _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        _db.setDatabaseName(path);
        QVERIFY(_db.open());
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=OFF");
    }
    ~FixtureDb() {
        _db.close();
        _db = QSqlDatabase();
        QSqlDatabase::removeDatabase(_name);
    }
    // Every backed-up table; products with the unique name index and a
    // NOT NULL column, the rest plain.
    void createSchema(const QStringList& skip = {}) {
        for (const QString& t : BackupTableRegistry::allTables()) {
            if (skip.contains(t)) {
                continue;
            }
            if (t == QLatin1String("products")) {
                exec("CREATE TABLE products (id TEXT PRIMARY KEY, organizationId TEXT, branchId TEXT, "
                     "name TEXT NOT NULL, price REAL NOT NULL DEFAULT 0, stockQty REAL DEFAULT 0)");
                exec("CREATE UNIQUE INDEX idx_products_name ON products (organizationId, branchId, lower(trim(name)))");
            } else {
                exec("CREATE TABLE " + Sql::quoteIdentifier(t) +
                     " (id TEXT PRIMARY KEY, organizationId TEXT, qty INTEGER, amount REAL, note TEXT DEFAULT 'd')");
            }
        }
    }
    void exec(const QString& sql, const QVariantList& binds = {}) { Sql::exec(_db, sql, binds); }
    qint64 count(const QString& table) {
        return Sql::count(_db, "SELECT COUNT(*) FROM " + Sql::quoteIdentifier(table));
    }
    QSqlDatabase& db() { return _db; }

private:
    QString _name;
    QSqlDatabase _db;
};

OrderedJson parse(const char* text) { return OrderedJson::parse(text); }

// A key that would break out of a pasted column list.
const char* const kHostileColumn = "evil\") VALUES (1); DROP TABLE customers; --";
} // namespace

class TestBackupZipRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entryPaths_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("json") << "backup.json" << "backup.json";
        QTest::newRow("image") << "product_images/a/b.jpg" << "product_images/a/b.jpg";
        QTest::newRow("backslashes") << "product_images\\a.jpg" << "product_images/a.jpg";
        QTest::newRow("folder") << "product_images/" << "product_images/";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("absolute backslash") << "\\windows\\x" << "";
        QTest::newRow("drive letter") << "C:/x/backup.json" << "";
        QTest::newRow("drive relative") << "C:backup.json" << "";
        QTest::newRow("stream") << "backup.json:evil" << "";
        QTest::newRow("parent") << "../backup.json" << "";
        QTest::newRow("parent inside") << "product_images/../../x.jpg" << "";
        QTest::newRow("parent backslash") << "product_images\\..\\..\\x.jpg" << "";
        QTest::newRow("double slash") << "product_images//x.jpg" << "";
        QTest::newRow("dot") << "./backup.json" << "";
        QTest::newRow("empty") << "" << "";
    }
    void entryPaths() {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(BackupZipExtractor::safeRelativePath(name), safe);
    }

    void extractsOnlyWhatARestoreNeeds() {
        TestAppData app;
        const QString zip = app.path("b.ZIP");
        makeZip(zip, {{"backup.json", "{}"},
                      {"product_images/", {}},
                      {"product_images/p1.jpg", "one"},
                      {"product_images/sub/p2.png", "two"},
                      {"notes.txt", "skip"},
                      {"other/backup.json", "skip"}});
        const QString dest = app.path("restore_temp");
        const auto r = BackupZipExtractor::extract(zip, dest);
        QCOMPARE(r.backupJsonPath, QDir(dest).filePath("backup.json"));
        QCOMPARE(TestAppData::readFile(r.backupJsonPath), QByteArray("{}"));
        QCOMPARE(r.imageFiles, 2);
        QCOMPARE(TestAppData::readFile(r.productImagesFolder + "/sub/p2.png"), QByteArray("two"));
        QVERIFY(!QFileInfo::exists(QDir(dest).filePath("notes.txt")));
        QVERIFY(!QFileInfo::exists(QDir(dest).filePath("other")));
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        QTest::newRow("no backup.json") << QStringList{"product_images/a.jpg"}
                                        << "Invalid backup zip: missing backup.json";
        QTest::newRow("json only in a folder") << QStringList{"x/backup.json"}
                                               << "Invalid backup zip: missing backup.json";
        QTest::newRow("climbing entry") << QStringList{"backup.json", "product_images/../../../evil.jpg"}
                                        << "Invalid backup zip: unsafe entry product_images/../../../evil.jpg";
        QTest::newRow("absolute entry") << QStringList{"/tmp/evil", "backup.json"}
                                        << "Invalid backup zip: unsafe entry /tmp/evil";
        QTest::newRow("drive entry") << QStringList{"backup.json", "D:/evil.jpg"}
                                     << "Invalid backup zip: unsafe entry D:/evil.jpg";
    }
    void refusals() {
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        TestAppData app;
        QList<QPair<QString, QByteArray>> entries;
        for (const QString& n : names) {
            entries.append({n, "{}"});
        }
        const QString zip = app.path("bad.zip");
        makeZip(zip, entries);
        const QString dest = app.path("out/restore_temp");
        QCOMPARE(errorOf([&] { BackupZipExtractor::extract(zip, dest); }), message);
        // Nothing was written outside the extraction folder.
        QVERIFY(!QFileInfo::exists(app.path("evil.jpg")));
        QVERIFY(!QFileInfo::exists(app.path("out/evil.jpg")));
        QVERIFY(!QFileInfo::exists("/tmp/evil"));
    }

    void sizesAreCapped() {
        TestAppData app;
        const QString zip = app.path("big.zip");
        // Highly compressible: the archive is small, the content is not.
        makeZip(zip, {{"backup.json", "{}"}, {"product_images/huge.jpg", QByteArray(300000, 'a')}});
        BackupZipExtractor::Limits limits;
        limits.maxImageBytes = 100000;
        QCOMPARE(errorOf([&] { BackupZipExtractor::extract(zip, app.path("t1"), limits); }),
                 QStringLiteral("Invalid backup zip: entry too large product_images/huge.jpg"));
        limits = {};
        limits.maxTotalBytes = 1000;
        QVERIFY(errorOf([&] { BackupZipExtractor::extract(zip, app.path("t2"), limits); })
                    .startsWith("Invalid backup zip: entry too large"));
        limits = {};
        limits.maxEntries = 1;
        QCOMPARE(errorOf([&] { BackupZipExtractor::extract(zip, app.path("t3"), limits); }),
                 QStringLiteral("Invalid backup zip: too many entries"));
        // Within the caps it extracts.
        QCOMPARE(BackupZipExtractor::extract(zip, app.path("t4")).imageFiles, 1);
    }

    void damagedArchive() {
        TestAppData app;
        const QString zip = app.path("broken.zip");
        TestAppData::writeFile(zip, "PK\x03\x04 this is not a zip archive at all");
        QVERIFY(errorOf([&] { BackupZipExtractor::extract(zip, app.path("t")); }).startsWith("Invalid backup zip: "));
    }

    void readingErrors() {
        TestAppData app;
        QCOMPARE(errorOf([&] { BackupTableRestorer::readBackupFile(app.path("missing.json")); }),
                 QStringLiteral("Backup file not found"));
        TestAppData::writeFile(app.path("list.json"), "[1,2]");
        QVERIFY(!errorOf([&] { BackupTableRestorer::readBackupFile(app.path("list.json")); }).isEmpty());
        TestAppData::writeFile(app.path("bad.json"), "{\"a\": ");
        QVERIFY(!errorOf([&] { BackupTableRestorer::readBackupFile(app.path("bad.json")); }).isEmpty());
        TestAppData::writeFile(app.path("utf8.json"), "{\"a\": \"\xff\xfe\"}");
        QVERIFY(!errorOf([&] { BackupTableRestorer::readBackupFile(app.path("utf8.json")); }).isEmpty());
        TestAppData::writeFile(app.path("bom.json"), "\xEF\xBB\xBF{\"metadata\": {}}");
        QVERIFY(BackupTableRestorer::readBackupFile(app.path("bom.json")).is_object());
    }

    void roundTripOnAFixtureSchema() {
        TestAppData app;
        FixtureDb src(app.path("src.db"), "src");
        src.createSchema();
        src.exec("INSERT INTO organizations (id, qty, amount, note) VALUES ('o1', 1, 2.0, 'محل')");
        src.exec("INSERT INTO products (id, organizationId, branchId, name, price, stockQty) VALUES "
                 "('p1','o1','b1','Tea',3.0,5), ('p2','o1','b1','Sugar',0.1,NULL)");
        src.exec("INSERT INTO product_units (id, qty) VALUES ('u1', 1)");
        src.exec("INSERT INTO inventoryAdjustments (id, note) VALUES ('a1', NULL)");
        src.exec("BEGIN");
        for (int i = 0; i < 700; ++i) {
            src.exec("INSERT INTO stockMovements (id, qty, amount) VALUES (?, ?, ?)",
                     {QString::number(i), i, i * 0.5});
        }
        src.exec("COMMIT");
        const QString file = app.path("b.json");
        BackupJsonWriter::writeBackupFile(src.db(), OrderedJson::object(), file);

        FixtureDb dst(app.path("dst.db"), "dst");
        dst.createSchema();
        dst.exec("INSERT INTO customers (id) VALUES ('old')");
        dst.exec("INSERT INTO product_trash (id) VALUES ('trash-old')");
        int lastDone = -1;
        int total = 0;
        const auto counts = BackupTableRestorer::restoreTables(
            dst.db(), BackupTableRestorer::readBackupFile(file), [&](int done, int all, const QString&) {
                QVERIFY(done >= lastDone);
                lastDone = done;
                total = all;
            });
        QCOMPARE(total, 43);
        QCOMPARE(lastDone, 43);
        QCOMPARE(counts.value("stockMovements"), 700);
        for (const QString& t : BackupTableRegistry::allTables()) {
            const QString sql = "SELECT * FROM " + Sql::quoteIdentifier(t) + " ORDER BY id";
            const auto a = Sql::rows(src.db(), sql);
            const auto b = Sql::rows(dst.db(), sql);
            QVERIFY2(a == b, qPrintable(t));
            for (size_t i = 0; i < a.size(); ++i) {
                for (auto it = a[i].begin(); it != a[i].end(); ++it) {
                    // Same storage class, not only equal values.
                    QVERIFY2(it.value().typeId() == b[i].value(it.key()).typeId() &&
                                 it.value().isNull() == b[i].value(it.key()).isNull(),
                             qPrintable(t + "." + it.key()));
                }
            }
        }
        QVERIFY(Sql::rows(dst.db(), "SELECT typeof(price), typeof(stockQty) FROM products WHERE id='p1'")
                    .front()
                    .value("typeof(price)") == "real");
    }

    void columnsAreCheckedAgainstTheLocalTable() {
        TestAppData app;
        FixtureDb dst(app.path("dst.db"));
        dst.createSchema();
        // Unknown columns are dropped (their names are never pasted into the
        // statement), missing ones take the local default.
        OrderedJson backup = OrderedJson::object();
        backup["customers"] = OrderedJson::array();
        backup["customers"].push_back({{"id", "c1"}, {"qty", 2}, {kHostileColumn, 1}, {"ghost", 5}});
        backup["suppliers"] = OrderedJson::array({OrderedJson({{"id", "s1"}})});
        BackupTableRestorer::restoreTables(dst.db(), backup);
        QCOMPARE(dst.count("customers"), 1);
        QCOMPARE(Sql::scalar(dst.db(), "SELECT note FROM suppliers")->toString(), QStringLiteral("d"));
        // A backup without the trailing tables leaves them alone.
        dst.exec("INSERT INTO product_units (id) VALUES ('keep')");
        BackupTableRestorer::restoreTables(dst.db(), backup);
        QCOMPARE(dst.count("product_units"), 1);
    }

    void failuresRollBack_data() {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("skipTable");
        QTest::addColumn<QString>("message");
        QTest::newRow("table not a list") << R"({"customers": {"id": "x"}})" << ""
                                          << QStringLiteral("ملف النسخة الاحتياطية غير صالح: قيمة الجدول «customers» ليست قائمة.");
        QTest::newRow("row not an object") << R"({"customers": [{"id": "a"}, 5]})" << ""
                                           << QStringLiteral("ملف النسخة الاحتياطية غير صالح: صف في الجدول «customers» ليس كائناً.");
        QTest::newRow("row without a known column")
            << R"({"customers": [{"ghost": 1}]})" << ""
            << QStringLiteral("ملف النسخة الاحتياطية غير صالح: صف في الجدول «customers» لا يحوي أي عمود من أعمدة الجدول المحلي.");
        QTest::newRow("NOT NULL refused") << R"({"products": [{"id": "p", "name": null}]})" << "" << "";
        QTest::newRow("duplicate key") << R"({"customers": [{"id": "a"}, {"id": "a"}]})" << "" << "";
        QTest::newRow("registry table missing locally")
            << R"({"customers": []})" << "wallets"
            << QStringLiteral("تعذّرت الاستعادة: الجدول «wallets» غير موجود في قاعدة البيانات المحلية.");
    }
    void failuresRollBack() {
        QFETCH(QString, backup);
        QFETCH(QString, skipTable);
        QFETCH(QString, message);
        TestAppData app;
        FixtureDb dst(app.path("dst.db"));
        dst.createSchema(skipTable.isEmpty() ? QStringList{} : QStringList{skipTable});
        dst.exec("INSERT INTO customers (id) VALUES ('keep')");
        dst.exec("INSERT INTO auditLogs (id) VALUES ('keep')");
        dst.exec("INSERT INTO products (id, organizationId, branchId, name) VALUES ('keep','o','b','Tea')");
        const QString error =
            errorOf([&] { BackupTableRestorer::restoreTables(dst.db(), OrderedJson::parse(backup.toStdString())); });
        QVERIFY(!error.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(error, message);
        }
        QCOMPARE(dst.count("customers"), 1);
        QCOMPARE(dst.count("auditLogs"), 1);
        QCOMPARE(dst.count("products"), 1);
        // The connection is out of the transaction.
        dst.exec("INSERT INTO customers (id) VALUES ('after')");
    }

    void duplicateProductNamesAreRenamed() {
        TestAppData app;
        FixtureDb dst(app.path("dst.db"));
        dst.createSchema();
        const OrderedJson backup = parse(R"({"products": [
            {"id": "1", "organizationId": "o", "branchId": "b", "name": "Tea"},
            {"id": "2", "organizationId": "o", "branchId": "b", "name": "tea "},
            {"id": "3", "organizationId": "o", "branchId": "b", "name": "TEA"},
            {"id": "4", "organizationId": "o", "branchId": "b2", "name": "Tea"}]})");
        BackupTableRestorer::restoreTables(dst.db(), backup);
        QStringList names;
        for (const auto& r : Sql::rows(dst.db(), "SELECT name FROM products ORDER BY id")) {
            names << r.value("name").toString();
        }
        QCOMPARE(names, QStringList({"Tea", QStringLiteral("tea (ب)"), QStringLiteral("TEA (ج)"), "Tea"}));
    }
};

QTEST_GUILESS_MAIN(TestBackupZipRestore)
#include "tst_backup_zip_restore.moc"
