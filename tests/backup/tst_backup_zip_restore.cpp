// Reading a backup back: the ZIP form and its path rules and caps, decoding
// the file, and replacing the tables in one transaction (on a small schema
// of its own; the service tests use the program's schema).
#include "backup/backup_json_writer.h"
#include "backup/backup_table_registry.h"
#include "backup/backup_table_restorer.h"
#include "backup/backup_zip_extractor.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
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
    // ZIP_TRUNCATE discards any archive already at this path, so the result holds just the entries
    // passed in.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    for (const auto& e : entries) {
        // libzip frees the copy it is given.
        void* copy = malloc(size_t(std::max<qsizetype>(e.second.size(), 1)));
        // The buffer is at least one byte long because malloc(0) may return null, and memcpy must
        // not be given a null pointer even for zero bytes.
        memcpy(copy, e.second.constData(), size_t(e.second.size()));
        // libzip reads the source when zip_close runs, not here, so the bytes must stay valid
        // after this loop ends. The final 1 hands the buffer over to libzip, and freeing it here
        // as well would be a double free.
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(e.second.size()), 1);
        QVERIFY(src);
        const QByteArray name = e.first.toUtf8();
        // A name ending in a slash becomes a folder entry. It has no content, so the unused source
        // is released by hand. zip_dir_add appends the slash itself: "product_images/" is passed
        // as "product_images" and stored with the slash again.
        if (name.endsWith('/')) {
            zip_source_free(src);
            QVERIFY(zip_dir_add(z, name.left(name.size() - 1).constData(), ZIP_FL_ENC_UTF_8) >= 0);
        } else {
            // On success the archive takes over the source, so it is not freed here. With
            // ZIP_FL_OVERWRITE a repeated name replaces the earlier entry instead of failing.
            QVERIFY(zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) >= 0);
        }
    }
    // The archive is written to disk at this point. A failure to read a source or write the file
    // shows up here, not in the calls that added the entries.
    QCOMPARE(zip_close(z), 0);
}

// Runs f and returns the text of what it threw, or an empty string when it threw nothing.
// Comparing the result with an expected message therefore also fails when no exception came.
// ServiceException is caught first so that its own message() is used; other standard exceptions
// fall back to what().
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

// Owns one named SQLite connection for the length of a test. The name is global to the process, so
// two fixtures alive together need different names, as in the round trip with "src" and "dst".
class FixtureDb {
public:
    // Reusing the name of a live connection would make addDatabase replace that connection, which
    // is why the name is a parameter. QVERIFY in a constructor records the failure and returns
    // from it; it does not stop the calling test.
    explicit FixtureDb(const QString& path, const QString& name = QStringLiteral("fixture_db")) : _name(name) {
        _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        _db.setDatabaseName(path);
        QVERIFY(_db.open());
        exec("PRAGMA journal_mode=WAL");
        // The database lives no longer than the test, so waiting for the disk after each commit
        // would buy nothing.
        exec("PRAGMA synchronous=OFF");
    }
    ~FixtureDb() {
        _db.close();
        // The handle must be dropped before removeDatabase: Qt warns that the connection is still
        // in use while a QSqlDatabase copy refers to it.
        _db = QSqlDatabase();
        QSqlDatabase::removeDatabase(_name);
    }
    // Every backed-up table; products with the unique name index and a
    // NOT NULL column, the rest plain.
    void createSchema(const QStringList& skip = {}) {
        // The tables come from the registry the restore itself uses, so a table added there gets a
        // fixture table with no change here. Tables named in skip are left out, which lets a test
        // present a local database that lacks one.
        for (const QString& t : BackupTableRegistry::allTables()) {
            if (skip.contains(t)) {
                continue;
            }
            if (t == QLatin1String("products")) {
                // name has no default, so a row with a null name is refused by SQLite. The
                // duplicate and rollback tests rely on this table being stricter than the others.
                exec("CREATE TABLE products (id TEXT PRIMARY KEY, organizationId TEXT, branchId TEXT, "
                     "name TEXT NOT NULL, price REAL NOT NULL DEFAULT 0, stockQty REAL DEFAULT 0)");
                // Names clash when they are equal after trimming and lower-casing within one
                // organization and branch: "Tea" and "tea " collide, while "Tea" in another branch
                // does not. SQLite treats nulls in a unique index as distinct, so rows without an
                // organization or branch do not collide.
                exec("CREATE UNIQUE INDEX idx_products_name ON products (organizationId, branchId, lower(trim(name)))");
            } else {
                // The columns cover text, integer and real so that type checks can be tried on any
                // plain table. The default 'd' makes a column missing from the backup (note
                // becomes 'd') distinguishable from one given as null.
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

// Writes the backup to a file in folder (with a metadata object first when
// it has none) and restores it into db.
QHash<QString, qint64> restoreJson(FixtureDb& db, const QString& folder, OrderedJson backup,
                                   const BackupProgressCallback& progress = {}) {
    // OrderedJson keeps insertion order, so adding metadata to the existing object would put it
    // after the tables. The object is rebuilt with metadata first, followed by the original keys
    // in their order.
    if (!backup.contains("metadata")) {
        OrderedJson with = OrderedJson::object();
        with["metadata"] = {{"backupSchemaVersion", 2}};
        for (auto it = backup.begin(); it != backup.end(); ++it) {
            with[it.key()] = it.value();
        }
        backup = std::move(with);
    }
    const QString path = folder + "/restore.json";
    TestAppData::writeFile(path, JsonText::dumpCompact(backup));
    return BackupTableRestorer::restoreFile(db.db(), path, progress).rowCounts;
}

// A key that would break out of a pasted column list.
const char* const kHostileColumn = "evil\") VALUES (1); DROP TABLE customers; --";
} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests that touch files or databases create their own TestAppData and
// FixtureDb, so they do not depend on the order they run in.
class TestBackupZipRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entryPaths_data() {
        QTest::addColumn<QString>("name");
        // An empty expected value means the name is refused. An accepted name comes back with
        // forward slashes.
        QTest::addColumn<QString>("safe");
        QTest::newRow("json") << "backup.json" << "backup.json";
        QTest::newRow("image") << "product_images/a/b.jpg" << "product_images/a/b.jpg";
        // Backslashes count as separators, so the checks for absolute and parent paths must hold
        // for both spellings. The rows below repeat those cases with backslashes.
        QTest::newRow("backslashes") << "product_images\\a.jpg" << "product_images/a.jpg";
        // The single trailing slash of a folder entry is kept, although an empty segment in the
        // middle of a path is refused further down.
        QTest::newRow("folder") << "product_images/" << "product_images/";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("absolute backslash") << "\\windows\\x" << "";
        QTest::newRow("drive letter") << "C:/x/backup.json" << "";
        // On Windows this form is relative to the current folder of drive C, so it leaves the
        // extraction folder even though no slash follows the colon.
        QTest::newRow("drive relative") << "C:backup.json" << "";
        // On NTFS a colon after a file name addresses an alternate data stream of that file, so a
        // colon is refused here too and not just after a drive letter.
        QTest::newRow("stream") << "backup.json:evil" << "";
        QTest::newRow("parent") << "../backup.json" << "";
        // Starting with an allowed folder is not enough: the first ".." cancels product_images and
        // the second leaves the extraction folder.
        QTest::newRow("parent inside") << "product_images/../../x.jpg" << "";
        QTest::newRow("parent backslash") << "product_images\\..\\..\\x.jpg" << "";
        QTest::newRow("double slash") << "product_images//x.jpg" << "";
        // A "." segment is refused and not tidied away, even though the path would resolve to
        // backup.json.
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
        // The upper-case extension shows that extraction does not depend on how the archive's
        // extension is spelled.
        const QString zip = app.path("b.ZIP");
        // Two entries are named backup.json, one at the root and one in a folder. Just the root
        // one may be taken; the content "skip" would show up in the comparison below if the other
        // replaced it.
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
        // The folder entry product_images/ is not counted, so the two pictures give 2. The picture
        // in the subfolder keeps its relative path.
        QCOMPARE(r.imageFiles, 2);
        QCOMPARE(TestAppData::readFile(r.productImagesFolder + "/sub/p2.png"), QByteArray("two"));
        QVERIFY(!QFileInfo::exists(QDir(dest).filePath("notes.txt")));
        QVERIFY(!QFileInfo::exists(QDir(dest).filePath("other")));
    }

    // A restore from a ZIP reads backup.json straight from the archive: only
    // the photos are unpacked, and faults inside the archive are refused in
    // the same words as unpacking refuses them.
    void readsTheJsonFromTheArchive() {
        TestAppData app;
        FixtureDb dst(app.path("dst.db"));
        dst.createSchema();
        // The byte order mark at the start must be tolerated when the text comes out of the
        // archive, just as it is for a plain file.
        const QByteArray backup = "\xEF\xBB\xBF{\"metadata\": {\"backupSchemaVersion\": 2}, "
                                  "\"customers\": [{\"id\": \"c1\"}, {\"id\": \"c2\"}]}";
        const QString zip = app.path("b.zip");
        // The photo stands before backup.json, so finding the JSON cannot depend on it being the
        // first entry.
        makeZip(zip, {{"product_images/p1.jpg", "one"}, {"backup.json", backup}});
        BackupZipExtractor::Limits packed;
        packed.keepJsonPacked = true;
        const auto r = BackupZipExtractor::extract(zip, app.path("t"), packed);
        // With the JSON left packed, the returned path is the archive itself. It can go to
        // restoreFile unchanged, as is done below, so a caller need not tell the two forms apart.
        QCOMPARE(r.backupJsonPath, zip);
        QCOMPARE(r.imageFiles, 1);
        QVERIFY(!QFileInfo::exists(app.path("t/backup.json")));
        int calls = 0;
        const auto outcome = BackupTableRestorer::restoreFile(dst.db(), zip, [&](int percent, int, const QString&) {
            QVERIFY(percent >= 0 && percent <= 100);
            ++calls;
        });
        QCOMPARE(outcome.rowCounts.value("customers"), 2);
        QCOMPARE(dst.count("customers"), 2);
        QVERIFY(calls > 0);

        // An archive without the file, with a damaged one, or none at all.
        const QString none = app.path("none.zip");
        makeZip(none, {{"product_images/p1.jpg", "one"}});
        QCOMPARE(errorOf([&] { BackupTableRestorer::restoreFile(dst.db(), none); }),
                 QStringLiteral("الملف المضغوط لا يحوي backup.json، فليس نسخة احتياطية من البرنامج."));
        const QString cut = app.path("cut.zip");
        // Cutting 8 bytes removes ' "c2"}]}' and leaves the text ending after the second "id":.
        // The archive itself is sound, so the error has to come from reading the JSON, after one
        // complete row has already been seen.
        makeZip(cut, {{"backup.json", backup.left(backup.size() - 8)}});
        QCOMPARE(errorOf([&] { BackupTableRestorer::restoreFile(dst.db(), cut); }),
                 QStringLiteral("ملف النسخة غير صالح."));
        const QString broken = app.path("broken.zip");
        TestAppData::writeFile(broken, "PK\x03\x04 this is not a zip archive at all");
        QVERIFY(errorOf([&] { BackupTableRestorer::restoreFile(dst.db(), broken); })== QStringLiteral("ملف النسخة الاحتياطية المضغوط تالف أو ليس ملف ZIP صالحاً."));
        // These are the two rows of the first, successful restore. The three refused archives left
        // them alone.
        QCOMPARE(dst.count("customers"), 2);
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        QTest::newRow("no backup.json") << QStringList{"product_images/a.jpg"}
                                        << QStringLiteral("الملف المضغوط لا يحوي backup.json، فليس نسخة احتياطية من البرنامج.");
        // A backup.json inside a folder does not stand in for the one at the root, so the message
        // is the same as for an archive without one.
        QTest::newRow("json only in a folder") << QStringList{"x/backup.json"}
                                               << QStringLiteral("الملف المضغوط لا يحوي backup.json، فليس نسخة احتياطية من البرنامج.");
        // The bad entry follows a good one, yet the message says that nothing was extracted. It
        // quotes the entry name as it stands in the archive.
        QTest::newRow("climbing entry") << QStringList{"backup.json", "product_images/../../../evil.jpg"}
                                        << QStringLiteral("ملف النسخة المضغوط يحوي مساراً غير آمن، فلم يُستخرج منه شيء: product_images/../../../evil.jpg");
        QTest::newRow("absolute entry") << QStringList{"/tmp/evil", "backup.json"}
                                        << QStringLiteral("ملف النسخة المضغوط يحوي مساراً غير آمن، فلم يُستخرج منه شيء: /tmp/evil");
        QTest::newRow("drive entry") << QStringList{"backup.json", "D:/evil.jpg"}
                                     << QStringLiteral("ملف النسخة المضغوط يحوي مساراً غير آمن، فلم يُستخرج منه شيء: D:/evil.jpg");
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
        // The folder sits two levels deep so that a climbing entry would still land inside the
        // test's own folder. From out/restore_temp/product_images, three steps up lead to the test
        // folder, so evil.jpg would appear right where the first check below looks.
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
        // The picture unpacks to 300000 bytes, three times this cap, although its compressed form
        // is far smaller. The cap must therefore apply to unpacked bytes.
        limits.maxImageBytes = 100000;
        QCOMPARE(errorOf([&] { BackupZipExtractor::extract(zip, app.path("t1"), limits); }),
                 QStringLiteral("ملف في النسخة المضغوطة أكبر مما يقبله البرنامج: product_images/huge.jpg"));
        // Going back to the defaults puts one cap under test at a time. Otherwise the image cap
        // would still refuse the archive and hide whether the total cap works.
        limits = {};
        // The content adds up to 2 + 300000 bytes against a total of 1000. The check compares just
        // the start of the message, so it does not fix which entry is named.
        limits.maxTotalBytes = 1000;
        QVERIFY(errorOf([&] { BackupZipExtractor::extract(zip, app.path("t2"), limits); })
                    .startsWith(QStringLiteral("ملف في النسخة المضغوطة أكبر مما يقبله البرنامج: ")));
        limits = {};
        // The archive has two entries, one more than allowed.
        limits.maxEntries = 1;
        QCOMPARE(errorOf([&] { BackupZipExtractor::extract(zip, app.path("t3"), limits); }),
                 QStringLiteral("ملف النسخة المضغوط يحوي ملفات أكثر مما يقبله البرنامج."));
        // Within the caps it extracts.
        QCOMPARE(BackupZipExtractor::extract(zip, app.path("t4")).imageFiles, 1);
    }

    // The unpacked size the archive declares is checked against the free
    // space before anything is written; entries a restore skips do not count.
    void refusesWhatTheDiskCannotHold() {
        TestAppData app;
        const QString zip = app.path("roomy.zip");
        makeZip(zip, {{"backup.json", QByteArray(300000, ' ') + "{}"},
                      {"product_images/a.jpg", QByteArray(50000, 'a')},
                      {"notes/skipped.txt", QByteArray(900000, 'x')}});
        // The restore unpacks 300002 bytes of JSON and 50000 of picture, 350002 together; the
        // 900000 bytes of notes are left out. requiredFreeBytes turns that into the free space
        // demanded, so the test need not repeat its rule.
        const qint64 needed = BackupZipExtractor::requiredFreeBytes(300002 + 50000);
        QString askedFor;
        BackupZipExtractor::Limits limits;
        limits.freeSpace = [&](const QString& folder) {
            askedFor = folder;
            // One byte too little must be refused, and exactly the needed amount is accepted
            // further down. Together the two pin the limit to the byte.
            return needed - 1;
        };
        QCOMPARE(errorOf([&] { BackupZipExtractor::extract(zip, app.path("t1"), limits); }),
                 AppLocalizations::backupTooLargeForDisk());
        // The question is asked about the destination folder, since that is the volume being
        // filled. It comes before the folder is made, as the next check shows.
        QCOMPARE(askedFor, app.path("t1"));
        QVERIFY(!QFileInfo::exists(app.path("t1")));
        limits.freeSpace = [&](const QString&) { return needed; };
        QCOMPARE(BackupZipExtractor::extract(zip, app.path("t2"), limits).imageFiles, 1);
        // An unreadable volume does not block the restore.
        limits.freeSpace = [](const QString&) { return qint64(-1); };
        QCOMPARE(BackupZipExtractor::extract(zip, app.path("t3"), limits).imageFiles, 1);
        // The real volume of a folder not made yet is read from its parent.
        QVERIFY(BackupZipExtractor::volumeFreeBytes(app.path("not/made/yet")) > 0);
    }

    void damagedArchive() {
        TestAppData app;
        const QString zip = app.path("broken.zip");
        // The file starts with the signature of a ZIP entry, so looking at the first bytes alone
        // would take it for an archive. Opening it has to fail and be turned into the program's
        // own message.
        TestAppData::writeFile(zip, "PK\x03\x04 this is not a zip archive at all");
        QCOMPARE(errorOf([&] { BackupZipExtractor::extract(zip, app.path("t")); }), QStringLiteral("ملف النسخة الاحتياطية المضغوط تالف أو ليس ملف ZIP صالحاً."));
    }

    void readingErrors() {
        TestAppData app;
        FixtureDb dst(app.path("dst.db"));
        dst.createSchema();
        auto restore = [&](const char* name) { BackupTableRestorer::restoreFile(dst.db(), app.path(name)); };
        QCOMPARE(errorOf([&] { restore("missing.json"); }), QStringLiteral("ملف النسخة الاحتياطية غير موجود."));
        // This is valid JSON, but the top level is a list and a backup has to be an object.
        TestAppData::writeFile(app.path("list.json"), "[1,2]");
        QCOMPARE(errorOf([&] { restore("list.json"); }), QStringLiteral("ملف النسخة غير صالح."));
        TestAppData::writeFile(app.path("bad.json"), "{\"metadata\": {\"backupSchemaVersion\": 2}, \"a\": ");
        QCOMPARE(errorOf([&] { restore("bad.json"); }), QStringLiteral("ملف النسخة غير صالح."));
        // The bytes FF FE cannot occur in UTF-8. The file is refused, not restored with
        // replacement characters in the text.
        TestAppData::writeFile(app.path("utf8.json"), "{\"metadata\": {\"backupSchemaVersion\": 2}, \"a\": \"\xff\xfe\"}");
        QCOMPARE(errorOf([&] { restore("utf8.json"); }), QStringLiteral("ملف النسخة غير صالح."));
        TestAppData::writeFile(app.path("bom.json"),
                               "\xEF\xBB\xBF{\"metadata\": {\"backupSchemaVersion\": 2}, \"customers\": [{\"id\": \"c\"}]}");
        // Called without errorOf, so an exception here fails the test. The row count then shows
        // that the file was really read past the byte order mark.
        restore("bom.json");
        QCOMPARE(dst.count("customers"), 1);
    }

    void roundTripOnAFixtureSchema() {
        TestAppData app;
        FixtureDb src(app.path("src.db"), "src");
        src.createSchema();
        src.exec("INSERT INTO organizations (id, qty, amount, note) VALUES ('o1', 1, 2.0, 'محل')");
        // 0.1 has no exact binary form, so it returns equal only if the writer prints enough
        // digits. The null stockQty must stay null and not turn into the column default 0; the
        // null note below does the same for the default 'd'.
        src.exec("INSERT INTO products (id, organizationId, branchId, name, price, stockQty) VALUES "
                 "('p1','o1','b1','Tea',3.0,5), ('p2','o1','b1','Sugar',0.1,NULL)");
        src.exec("INSERT INTO product_units (id, qty) VALUES ('u1', 1)");
        src.exec("INSERT INTO inventoryAdjustments (id, note) VALUES ('a1', NULL)");
        // One transaction around the 700 inserts avoids a commit per row.
        src.exec("BEGIN");
        for (int i = 0; i < 700; ++i) {
            // Every second amount is a whole number, such as 1.0 for i = 2, and must still come
            // back as a real.
            src.exec("INSERT INTO stockMovements (id, qty, amount) VALUES (?, ?, ?)",
                     {QString::number(i), i, i * 0.5});
        }
        src.exec("COMMIT");
        const QString file = app.path("b.json");
        BackupJsonWriter::writeBackupFile(src.db(), OrderedJson({{"backupSchemaVersion", 2}}), file);

        FixtureDb dst(app.path("dst.db"), "dst");
        dst.createSchema();
        // These rows are not in the source. The table comparison below passes only if the restore
        // empties a table even when the backup has no rows for it.
        dst.exec("INSERT INTO customers (id) VALUES ('old')");
        dst.exec("INSERT INTO product_trash (id) VALUES ('trash-old')");
        int lastDone = -1;
        int total = 0;
        const auto counts =
            BackupTableRestorer::restoreFile(dst.db(), file, [&](int done, int all, const QString&) {
                // Progress may repeat a value but must not run backwards.
                QVERIFY(done >= lastDone);
                lastDone = done;
                total = all;
            }).rowCounts;
        // Progress runs on a scale of 100 and not on a number of rows: the total stays 100 with
        // more than 700 rows restored, and the last call reaches it.
        QCOMPARE(total, 100);
        QCOMPARE(lastDone, 100);
        QCOMPARE(counts.value("stockMovements"), 700);
        for (const QString& t : BackupTableRegistry::allTables()) {
            // Sorting by id gives both databases the same row order. The ids are text, so '10'
            // sorts before '2', which does no harm because both sides sort alike.
            const QString sql = "SELECT * FROM " + Sql::quoteIdentifier(t) + " ORDER BY id";
            const auto a = Sql::rows(src.db(), sql);
            const auto b = Sql::rows(dst.db(), sql);
            QVERIFY2(a == b, qPrintable(t));
            for (size_t i = 0; i < a.size(); ++i) {
                // QVariant treats an integer 2 and a double 2.0 as equal, so the comparison above
                // would miss a number that changed type. The equality check has already shown that
                // both lists have the same length, so indexing b with i stays in range.
                for (auto it = a[i].begin(); it != a[i].end(); ++it) {
                    // Same storage class, not only equal values.
                    QVERIFY2(it.value().typeId() == b[i].value(it.key()).typeId() &&
                                 it.value().isNull() == b[i].value(it.key()).isNull(),
                             qPrintable(t + "." + it.key()));
                }
            }
        }
        // Asks SQLite for the stored type directly: the price 3.0 is a whole number and must still
        // be held as a real.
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
        // Of the four keys, id and qty exist in the table; the other two are dropped and the row
        // is still inserted.
        backup["customers"].push_back({{"id", "c1"}, {"qty", 2}, {kHostileColumn, 1}, {"ghost", 5}});
        // Just the id is given, so note has to come from the local default.
        backup["suppliers"] = OrderedJson::array({OrderedJson({{"id", "s1"}})});
        restoreJson(dst, app.path(""), backup);
        QCOMPARE(dst.count("customers"), 1);
        QCOMPARE(Sql::scalar(dst.db(), "SELECT note FROM suppliers")->toString(), QStringLiteral("d"));
        // A backup without the trailing tables (an older one) empties them
        // too: posted adjustments must not outlive their stock movements.
        dst.exec("INSERT INTO product_units (id) VALUES ('gone')");
        dst.exec("INSERT INTO inventoryAdjustments (id) VALUES ('gone')");
        // The same backup goes in twice without a key conflict on c1 and s1, because the tables
        // are emptied before their rows are inserted.
        restoreJson(dst, app.path(""), backup);
        QCOMPARE(dst.count("product_units"), 0);
        QCOMPARE(dst.count("inventoryAdjustments"), 0);
    }

    void failuresRollBack_data() {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("skipTable");
        // An empty message accepts any error text. It is used where SQLite itself refuses the row,
        // so the wording is not the program's own.
        QTest::addColumn<QString>("message");
        QTest::newRow("table not a list") << R"({"customers": {"id": "x"}})" << ""
                                          << QStringLiteral("ملف النسخة غير صالح: قيمة الجدول «customers» ليست قائمة.");
        // The first row is good and the second is not, so a row that could be inserted must not
        // remain after the failure.
        QTest::newRow("row not an object") << R"({"customers": [{"id": "a"}, 5]})" << ""
                                           << QStringLiteral("ملف النسخة غير صالح: صف في الجدول «customers» ليس كائناً.");
        QTest::newRow("row without a known column")
            << R"({"customers": [{"ghost": 1}]})" << ""
            << QStringLiteral("ملف النسخة الاحتياطية غير صالح: صف في الجدول «customers» لا يحوي أي عمود من أعمدة الجدول المحلي.");
        QTest::newRow("NOT NULL refused") << R"({"products": [{"id": "p", "name": null}]})" << "" << "";
        QTest::newRow("duplicate key") << R"({"customers": [{"id": "a"}, {"id": "a"}]})" << "" << "";
        // The backup does not mention wallets at all, yet the restore fails. Every registry table
        // must exist locally, since tables absent from the backup are emptied too.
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
        // The backups in these cases contain no auditLogs, so this row would be lost if the
        // emptying of other tables were not undone.
        dst.exec("INSERT INTO auditLogs (id) VALUES ('keep')");
        dst.exec("INSERT INTO products (id, organizationId, branchId, name) VALUES ('keep','o','b','Tea')");
        const QString error =
            errorOf([&] { restoreJson(dst, app.path(""), OrderedJson::parse(backup.toStdString())); });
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

    // Files that are not this program's backup, or whose values do not fit
    // the columns, are refused before anything changes.
    void refusesWhatIsNotABackup_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("ملف النسخة غير صالح.");
        // A fragment without the outer braces, so that each case below can add its own tables
        // after it and close the object itself.
        const QByteArray meta = R"("metadata": {"organizationId": "o", "branchId": "b", "backupSchemaVersion": 2})";
        QTest::newRow("empty object") << QByteArray("{}") << invalid;
        // A valid metadata object is not enough; with no table beside it the file does not count
        // as a backup.
        QTest::newRow("metadata only") << "{" + meta + "}" << invalid;
        QTest::newRow("settings file")
            << QByteArray(R"({"storeName": "x", "uiPrefs": {"languageCode": "en"}, "security": {}})") << invalid;
        QTest::newRow("tables without metadata") << QByteArray(R"({"customers": []})") << invalid;
        QTest::newRow("metadata not an object") << QByteArray(R"({"metadata": [2], "customers": []})") << invalid;
        QTest::newRow("version missing")
            << QByteArray(R"({"metadata": {"organizationId": "o"}, "customers": []})") << invalid;
        QTest::newRow("version 99") << QByteArray(R"({"metadata": {"backupSchemaVersion": 99}, "customers": []})")
                                    << QStringLiteral("ملف النسخة غير صالح: إصدار النسخة 99 غير مدعوم.");
        QTest::newRow("version two")
            << QByteArray(R"({"metadata": {"backupSchemaVersion": "two"}, "customers": []})")
            << QStringLiteral("ملف النسخة غير صالح: إصدار النسخة \"two\" غير مدعوم.");
        // 2.0 equals 2 as a number but is still refused: the version has to be written as an
        // integer. The message shows the value as it appears in the JSON, which is also why "two"
        // keeps its quotes above.
        QTest::newRow("version 2.0") << QByteArray(R"({"metadata": {"backupSchemaVersion": 2.0}, "customers": []})")
                                     << QStringLiteral("ملف النسخة غير صالح: إصدار النسخة 2.0 غير مدعوم.");
        // Null is not read as an empty list. Accepting it would empty the products table while the
        // movements were restored.
        QTest::newRow("products null") << "{" + meta + R"(, "products": null, "stockMovements": [{"id": "m"}]})"
                                       << QStringLiteral("ملف النسخة غير صالح: قيمة الجدول «products» ليست قائمة.");
        QTest::newRow("table twice") << "{" + meta + R"(, "customers": [], "customers": []})"
                                     << QStringLiteral("ملف النسخة غير صالح: الجدول «customers» مذكور مرتين.");
        // SQLite would quietly convert "12.5" to a number in a REAL column, so the refusal has to
        // come from the restore's own check.
        QTest::newRow("text in a real column")
            << "{" + meta + R"(, "customers": [{"id": "c", "amount": "12.5"}]})"
            << QStringLiteral("ملف النسخة غير صالح: قيمة في العمود amount من الجدول «customers» لا تناسب نوع العمود.");
        // SQLite does not enforce declared types here: it would store 'x' as text in the INTEGER
        // column without an error.
        QTest::newRow("text in an integer column")
            << "{" + meta + R"(, "customers": [{"id": "c", "qty": "x"}]})"
            << QStringLiteral("ملف النسخة غير صالح: قيمة في العمود qty من الجدول «customers» لا تناسب نوع العمود.");
        // 1e300 fits in a double, so this is a limit on size set by the restore and not an
        // overflow.
        QTest::newRow("huge number") << "{" + meta + R"(, "customers": [{"id": "c", "amount": 1e300}]})"
                                     << QStringLiteral("ملف النسخة غير صالح: قيمة في العمود amount من الجدول «customers» لا تناسب نوع العمود.");
        // The value is 2^64 - 1, beyond 9223372036854775807, the largest integer SQLite can store.
        QTest::newRow("huge integer")
            << "{" + meta + R"(, "customers": [{"id": "c", "qty": 18446744073709551615}]})"
            << QStringLiteral("ملف النسخة غير صالح: قيمة في العمود qty من الجدول «customers» لا تناسب نوع العمود.");
        QTest::newRow("number in a text column") << "{" + meta + R"(, "customers": [{"id": 7}]})"
                                                 << QStringLiteral("ملف النسخة غير صالح: قيمة في العمود id من الجدول «customers» لا تناسب نوع العمود.");
        QTest::newRow("nested value") << "{" + meta + R"(, "customers": [{"id": "c", "note": {"a": 1}}]})"
                                      << QStringLiteral("ملف النسخة غير صالح: قيمة في العمود note من الجدول «customers» لا تناسب نوع العمود.");
        // The faulty row comes last: the whole file is checked before the
        // first row goes in.
        QTest::newRow("late fault") << "{" + meta + R"(, "customers": [{"id": "n1"}, {"id": "n2"}], "wallets": [{"id": "w", "amount": "bad"}]})"
                                    << QStringLiteral("ملف النسخة غير صالح: قيمة في العمود amount من الجدول «wallets» لا تناسب نوع العمود.");
        // The first customer is complete, but the list and the outer object are not closed. A row
        // that reads well must not be kept when the rest of the file is missing.
        QTest::newRow("truncated") << "{" + meta + R"(, "customers": [{"id": "n1"})" << invalid;
    }
    void refusesWhatIsNotABackup() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        TestAppData app;
        FixtureDb dst(app.path("dst.db"));
        dst.createSchema();
        dst.exec("INSERT INTO customers (id) VALUES ('keep')");
        dst.exec("INSERT INTO inventoryAdjustments (id) VALUES ('keep')");
        dst.exec("INSERT INTO products (id, organizationId, branchId, name) VALUES ('keep','o','b','Tea')");
        // The bytes are written as they stand. Passing them through OrderedJson first would merge
        // a table given twice into one and throw on the truncated file, so those cases would not
        // reach the restore.
        TestAppData::writeFile(app.path("f.json"), file);
        QCOMPARE(errorOf([&] { BackupTableRestorer::restoreFile(dst.db(), app.path("f.json")); }), message);
        QCOMPARE(dst.count("customers"), 1);
        QCOMPARE(dst.count("inventoryAdjustments"), 1);
        QCOMPARE(dst.count("products"), 1);
    }

    // Unknown keys, unknown columns and nested values outside the known
    // tables are skipped wherever they stand; a repeated column keeps its
    // last value.
    void skipsWhatItDoesNotKnow() {
        TestAppData app;
        FixtureDb dst(app.path("dst.db"));
        dst.createSchema();
        // The metadata stands after the customers, so the version has to be found wherever it is.
        // It is 1 here, which is accepted like the 2 used elsewhere. The unknown "tail" looks like
        // a table but is skipped.
        TestAppData::writeFile(app.path("f.json"), R"({"extra": {"a": [1, {"b": []}], "c": null},
            "customers": [{"id": "c1", "ghost": {"x": [1, 2]}, "qty": 1, "qty": 4, "more": [[]]}],
            "metadata": {"backupSchemaVersion": 1, "note": {"deep": [1]}}, "tail": [{"id": 1}]})");
        const auto outcome = BackupTableRestorer::restoreFile(dst.db(), app.path("f.json"));
        QCOMPARE(outcome.rowCounts.value("customers"), 1);
        // qty is given as 1 and then as 4, and the later value is the one stored.
        QCOMPARE(Sql::scalar(dst.db(), "SELECT qty FROM customers")->toInt(), 4);
        // The metadata is handed back with the outcome. The 0 is the fallback for a missing key,
        // so it cannot be mistaken for the expected 1.
        QCOMPARE(outcome.metadata.value("backupSchemaVersion", 0), 1);
    }

    // The full-text triggers are set aside for the restore and come back as
    // they were; the index holds the restored products.
    void triggersComeBackAfterTheRestore() {
        TestAppData app;
        FixtureDb dst(app.path("dst.db"));
        dst.createSchema();
        dst.exec("CREATE TABLE audit_trail (what TEXT)");
        // The trigger fires on deletion because the restore empties customers before filling it.
        // Its log table is not in the registry, so the restore does not clear it and hide a
        // trigger that fired.
        dst.exec("CREATE TRIGGER customers_audit AFTER DELETE ON customers BEGIN "
                 "INSERT INTO audit_trail (what) VALUES (old.id); END");
        // Gives the restore a row to delete. Without it the log would be empty whether or not the
        // trigger was set aside.
        dst.exec("INSERT INTO customers (id) VALUES ('old')");
        restoreJson(dst, app.path(""), parse(R"({"customers": [{"id": "new"}]})"));
        // No trigger work during the restore…
        QCOMPARE(Sql::count(dst.db(), "SELECT COUNT(*) FROM audit_trail"), 0);
        // …and the trigger is back afterwards, exactly as it was.
        QCOMPARE(Sql::scalar(dst.db(), "SELECT sql FROM sqlite_master WHERE name = 'customers_audit'")->toString(),
                 QStringLiteral("CREATE TRIGGER customers_audit AFTER DELETE ON customers BEGIN "
                                "INSERT INTO audit_trail (what) VALUES (old.id); END"));
        // Deletes the one restored row, so a working trigger logs exactly one entry. Finding its
        // text in sqlite_master alone would not show that it fires.
        dst.exec("DELETE FROM customers");
        QCOMPARE(Sql::count(dst.db(), "SELECT COUNT(*) FROM audit_trail"), 1);
    }

    void duplicateProductNamesAreRenamed() {
        TestAppData app;
        FixtureDb dst(app.path("dst.db"));
        dst.createSchema();
        // Rows 1 to 3 are the same name to the unique index, which would refuse the second and
        // third as they stand. Row 4 is in another branch and does not clash.
        const OrderedJson backup = parse(R"({"products": [
            {"id": "1", "organizationId": "o", "branchId": "b", "name": "Tea"},
            {"id": "2", "organizationId": "o", "branchId": "b", "name": "tea "},
            {"id": "3", "organizationId": "o", "branchId": "b", "name": "TEA"},
            {"id": "4", "organizationId": "o", "branchId": "b2", "name": "Tea"}]})");
        restoreJson(dst, app.path(""), backup);
        QStringList names;
        for (const auto& r : Sql::rows(dst.db(), "SELECT name FROM products ORDER BY id")) {
            names << r.value("name").toString();
        }
        // The first holder keeps its name and later ones get a letter in abjad order, ب for the
        // second and ج for the third. "tea " loses its trailing space before the suffix, and the
        // spelling in capitals is kept. Row 4 stays "Tea".
        QCOMPARE(names, QStringList({"Tea", QStringLiteral("tea (ب)"), QStringLiteral("TEA (ج)"), "Tea"}));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBackupZipRestore)
#include "tst_backup_zip_restore.moc"
