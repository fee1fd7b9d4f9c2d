// The backup file as written: layout to the character, row values, pages,
// the snapshot and the temporary-file replacement, file names, the images
// folder beside a backup, and the row preparations of a restore.
#include "backup/background_file_writer.h"
#include "backup/backup_file_names.h"
#include "backup/backup_json_writer.h"
#include "backup/backup_table_registry.h"
#include "catalog/product_image_storage.h"
#include "storage/sql.h"
#include "support/test_app_data.h"
#include "platform/app_data_paths.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

namespace {
// A database with every backed-up table, each with a small column set of
// its own, on a private connection.
class LayoutDb {
public:
    // Qt replaces an open connection when addDatabase gets a name already in use, so a test with
    // two fixtures at once must name the second one, as fileIsOneSnapshot does.
    explicit LayoutDb(const QString& path, const QString& name = QStringLiteral("layout_db")) : _name(name) {
        _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        _db.setDatabaseName(path);
        if (!_db.open()) {
            qFatal("cannot open fixture");
        }
        // In WAL mode another connection can commit while this one is inside a read transaction.
        // With SQLite's default rollback journal the reader would block that commit, and
        // fileIsOneSnapshot could not insert its rows mid-backup.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    // The order matters: Qt counts _db as a user of the connection, so the member is reset to an
    // empty handle before removeDatabase. Otherwise Qt warns that the connection is still in use.
    ~LayoutDb() {
        _db.close();
        _db = QSqlDatabase();
        QSqlDatabase::removeDatabase(_name);
    }
    // Tables named in skip are not created, which is how tests imitate an older or incomplete
    // database. The three declared types give INTEGER, REAL and TEXT affinity, and
    // rowValuesKeepTheirTypes depends on exactly that mix.
    void createAllTables(const QStringList& skip = {}) {
        for (const QString& t : BackupTableRegistry::allTables()) {
            if (!skip.contains(t)) {
                exec(QStringLiteral("CREATE TABLE ") + Sql::quoteIdentifier(t) +
                     QStringLiteral(" (id TEXT PRIMARY KEY, qty INTEGER, price REAL, note TEXT)"));
            }
        }
    }
    void exec(const QString& sql, const QVariantList& binds = {}) { Sql::exec(_db, sql, binds); }
    // Returned by reference so that callers need no copy of their own; a copy outliving the
    // fixture would still hold the connection when removeDatabase runs.
    QSqlDatabase& db() { return _db; }

private:
    QString _name;
    QSqlDatabase _db;
};

// The keys go in the order they must appear in the file. kMetadataLine repeats the same values as
// text, so the two have to change together.
OrderedJson sampleMetadata() {
    OrderedJson m = OrderedJson::object();
    m["organizationId"] = "org-1";
    m["branchId"] = "br-1";
    m["exportedAt"] = "2026-05-01T14:03:27.518";
    m["backupSchemaVersion"] = 2;
    return m;
}

// Metadata is compact, with no blank after a colon or comma inside the object. Only the top level
// of the file is broken into indented lines.
const QByteArray kMetadataLine =
    "{\"organizationId\":\"org-1\",\"branchId\":\"br-1\",\"exportedAt\":\"2026-05-01T14:03:27.518\","
    "\"backupSchemaVersion\":2}";

// Builds the expected text from the registry, so a new table needs no edit here. Each table can
// start with a comma because the metadata entry always stands before it.
QByteArray emptyFileText() {
    QByteArray expected = "{\n  \"metadata\": " + kMetadataLine;
    for (const QString& t : BackupTableRegistry::allTables()) {
        expected += ",\n  \"" + t.toUtf8() + "\": []";
    }
    expected += "\n}";
    return expected;
}

// The array text written for one table, cut out of a whole file.
QByteArray tableArray(const QByteArray& file, const QString& table) {
    // The marker holds a raw line break, which JSON text inside a row can only carry as an escape.
    // A column or value that happens to contain the table's name is therefore not mistaken for the
    // start of its array.
    const QByteArray marker = ",\n  \"" + table.toUtf8() + "\": ";
    const qsizetype start = file.indexOf(marker);
    // A table that is absent gives an empty byte array, which stays distinct from the two
    // characters [] of a table present without rows.
    if (start < 0) {
        return {};
    }
    const qsizetype from = start + marker.size();
    qsizetype end = file.indexOf(",\n  \"", from);
    // The last table has no successor to mark its end, so its array runs up to the line break
    // before the closing brace.
    if (end < 0) {
        end = file.lastIndexOf("\n}");
    }
    return file.mid(from, end - from);
}
} // namespace

// Qt Test runs each private slot as a test of its own and calls a slot ending in _data first to
// fill the rows for its namesake. The class has no fields, so tests pass nothing to one another;
// those needing a database build their own.
class TestBackupFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The registry order is also the order of tables in the file, so a few positions are pinned
    // here. emptyFileText takes its order from the registry and would not notice a reordering.
    void registryOrder() {
        const QStringList& t = BackupTableRegistry::tables();
        QCOMPARE(t.size(), 40);
        QCOMPARE(t.first(), QStringLiteral("organizations"));
        QCOMPARE(t.at(9), QStringLiteral("products"));
        QCOMPARE(t.at(18), QStringLiteral("invoice_payment_splits"));
        QCOMPARE(t.at(29), QStringLiteral("bank_movements"));
        QCOMPARE(t.last(), QStringLiteral("auditLogs"));
        // A name listed twice in place of another would still give 40 entries, but the set would
        // shrink to 39.
        QCOMPARE(QSet<QString>(t.begin(), t.end()).size(), 40);
        QCOMPARE(BackupTableRegistry::trailingTables(),
                 QStringList({"product_units", "product_trash", "inventoryAdjustments", "partnerVoucherSequences"}));
    }

    void emptyDatabaseGivesTheSmallFile() {
        TestAppData app;
        LayoutDb fx(app.path("layout.db"));
        fx.createAllTables();
        const QString out = app.path("empty.json");
        BackupJsonWriter::writeBackupFile(fx.db(), sampleMetadata(), out);
        const QByteArray text = TestAppData::readFile(out);
        QCOMPARE(text, emptyFileText());
        // One line per table, plus the brace lines and the metadata line.
        QCOMPARE(text.count('\n') + 1, 3 + BackupTableRegistry::allTables().size());
        // The file ends on the brace itself and starts without the three-byte UTF-8 byte order
        // mark.
        QVERIFY(!text.endsWith('\n'));
        QVERIFY(!text.startsWith("\xEF\xBB\xBF"));
    }

    void rowValuesKeepTheirTypes() {
        TestAppData app;
        LayoutDb fx(app.path("layout.db"));
        fx.createAllTables();
        fx.exec("INSERT INTO products (id, qty, price, note) VALUES (?, ?, ?, ?)",
                {"p1", 3, 3.0, QStringLiteral("سطر\nجديد\t\"مقتبس\" \\ \x01")});
        // NULL becomes null in the integer and the text column alike, while the empty note of p3
        // below must stay an empty string.
        fx.exec("INSERT INTO products (id, qty, price, note) VALUES ('p2', NULL, 0.1, NULL)");
        fx.exec("INSERT INTO products (id, qty, price, note) VALUES ('p3', -7, 1e300, '')");
        // A column whose declared type does not fix what it holds.
        fx.exec("INSERT INTO products (id, qty, price, note) VALUES ('p4', 12.0, 12, 5)");
        const QString out = app.path("rows.json");
        BackupJsonWriter::writeBackupFile(fx.db(), sampleMetadata(), out);
        const QByteArray arr = tableArray(TestAppData::readFile(out), "products");
        const QByteArray expected =
            "[{\"id\":\"p1\",\"qty\":3,\"price\":3.0,\"note\":\"" + QStringLiteral("سطر").toUtf8() + "\\n" +
            QStringLiteral("جديد").toUtf8() + "\\t\\\"" + QStringLiteral("مقتبس").toUtf8() +
            "\\\" \\\\ \\u0001\"},"
            "{\"id\":\"p2\",\"qty\":null,\"price\":0.1,\"note\":null},"
            "{\"id\":\"p3\",\"qty\":-7,\"price\":1e+300,\"note\":\"\"},"
            "{\"id\":\"p4\",\"qty\":12.0,\"price\":12.0,\"note\":\"5\"}]";
        // REAL affinity turns 12 into 12.0 and INTEGER affinity keeps 12.0 as
        // the integer 12; TEXT affinity stores 5 as "5".
        QByteArray adjusted = expected;
        // Only p4 has this text: the key is part of the pattern, so its price of 12.0 is left
        // alone.
        adjusted.replace("\"qty\":12.0", "\"qty\":12");
        QCOMPARE(arr, adjusted);
    }

    void pagesDoNotShow_data() {
        // The counts lie just under, on and just over 500. With pages of 500 rows, exactly 500
        // leaves nothing for a second page, 501 leaves a single row, and 1234 splits into 500, 500
        // and 234.
        QTest::addColumn<int>("rows");
        QTest::newRow("one") << 1;
        QTest::newRow("499") << 499;
        QTest::newRow("exactly 500") << 500;
        QTest::newRow("501") << 501;
        QTest::newRow("1234") << 1234;
    }
    void pagesDoNotShow() {
        QFETCH(int, rows);
        TestAppData app;
        LayoutDb fx(app.path("layout.db"));
        fx.createAllTables();
        // One transaction around the inserts spares a commit per row, which matters for the larger
        // counts.
        QSqlQuery(fx.db()).exec("BEGIN");
        for (int i = 0; i < rows; ++i) {
            fx.exec("INSERT INTO stockMovements (id, qty) VALUES (?, ?)", {QString::number(i), i});
        }
        // The transaction has to end before the backup starts, since the writer opens a read
        // transaction on this same connection and SQLite does not nest BEGIN.
        QSqlQuery(fx.db()).exec("COMMIT");
        const QString out = app.path("pages.json");
        BackupJsonWriter::writeBackupFile(fx.db(), sampleMetadata(), out);
        const QByteArray arr = tableArray(TestAppData::readFile(out), "stockMovements");
        auto parsed = JsonText::parse(arr);
        QVERIFY(parsed && parsed->is_array());
        QCOMPARE(int(parsed->size()), rows);
        // The array size alone would miss one row written twice and another lost. As many distinct
        // ids as inserted rows rules out both.
        QSet<QString> ids;
        for (const auto& r : *parsed) {
            ids.insert(QString::fromStdString(r["id"].get<std::string>()));
        }
        QCOMPARE(ids.size(), rows);
        // Either text would betray a seam between pages: an array closed and reopened, or a
        // separator with no row after it. The data cannot produce them, as the ids are digits and
        // the other columns hold numbers or null.
        QVERIFY(!arr.contains("],["));
        QVERIFY(!arr.contains(",,"));
    }

    void fileIsOneSnapshot() {
        // A row committed by another connection while the backup is under
        // way must not show up in a table written after it.
        TestAppData app;
        const QString path = app.path("snap.db");
        LayoutDb fx(path);
        fx.createAllTables();
        fx.exec("INSERT INTO organizations (id) VALUES ('o1')");
        // Opens the same file under a second connection name and relies on the tables fx has
        // already created.
        LayoutDb other(path, QStringLiteral("other_writer"));
        bool inserted = false;
        const QString out = app.path("snap.json");
        // The progress callback is used as a hook into the middle of the backup. When it names
        // products, organizations is already behind and auditLogs still ahead, so one insert goes
        // to a table on each side. The flag keeps a repeated call for products from inserting the
        // same primary keys again.
        BackupJsonWriter::writeBackupFile(fx.db(), sampleMetadata(), out,
                                          [&](int, int, const QString& table) {
                                              if (table == QLatin1String("products") && !inserted) {
                                                  other.exec("INSERT INTO auditLogs (id) VALUES ('late')");
                                                  other.exec("INSERT INTO organizations (id) VALUES ('o2')");
                                                  inserted = true;
                                              }
                                          });
        // Without this check the test would also pass if the callback never named products and
        // nothing was inserted.
        QVERIFY(inserted);
        const QByteArray text = TestAppData::readFile(out);
        QCOMPARE(tableArray(text, "auditLogs"), QByteArray("[]"));
        QCOMPARE(tableArray(text, "organizations"),
                 QByteArray("[{\"id\":\"o1\",\"qty\":null,\"price\":null,\"note\":null}]"));
        // The connection is usable and sees the new rows afterwards.
        QCOMPARE(Sql::count(fx.db(), "SELECT COUNT(*) FROM auditLogs"), 1);
    }

    void failedBackupLeavesTheOldFile() {
        TestAppData app;
        LayoutDb fx(app.path("layout.db"));
        // Unlike the trailing tables, cheques is not allowed to be missing, so the writer fails
        // partway through the list, after earlier tables have been handled.
        fx.createAllTables({QStringLiteral("cheques")});
        const QString out = app.path("dest/keep.json");
        QDir().mkpath(app.path("dest"));
        TestAppData::writeFile(out, "previous backup");
        // The failure is recorded in a flag and checked after the try block, so a call that
        // returns normally fails the test too.
        bool threw = false;
        try {
            BackupJsonWriter::writeBackupFile(fx.db(), sampleMetadata(), out);
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(TestAppData::readFile(out), QByteArray("previous backup"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(app.path("dest")).entryList(QDir::Files), QStringList({"keep.json"}));
        // The read transaction was closed: the connection can write again.
        fx.exec("INSERT INTO organizations (id) VALUES ('after')");
    }

    // Several MiB go out through the helper thread, chunk after chunk, with
    // the producer waiting for room: the file keeps every row, in order.
    void largeFileKeepsItsOrder() {
        TestAppData app;
        LayoutDb fx(app.path("layout.db"));
        fx.createAllTables();
        const int rows = 40000;
        fx.exec("BEGIN");
        for (int i = 0; i < rows; ++i) {
            // Ids are padded to six digits, so p000010 sorts after p000009 and text order equals
            // insertion order. Each note is 200 two-byte letters, 400 bytes in UTF-8, which gives
            // about 16 MB over 40000 rows.
            fx.exec("INSERT INTO products (id, qty, price, note) VALUES (?, ?, ?, ?)",
                    {QStringLiteral("p%1").arg(i, 6, 10, QLatin1Char('0')), i, i / 4.0, QString(200, QChar(u'ب'))});
        }
        fx.exec("COMMIT");
        const QString out = app.path("large.json");
        BackupJsonWriter::writeBackupFile(fx.db(), sampleMetadata(), out);
        const QByteArray text = TestAppData::readFile(out);
        // Guards the test itself: should the chunk size grow, the file must still span more than
        // twelve chunks, or the hand-over between threads would hardly be exercised.
        QVERIFY(text.size() > 12 * BackgroundFileWriter::kChunkBytes);
        const OrderedJson parsed = OrderedJson::parse(text.toStdString());
        const OrderedJson& products = parsed.at("products");
        QCOMPARE(int(products.size()), rows);
        // qty was set to the row's number, so a chunk that is lost, doubled or swapped shows up as
        // a mismatch at its index.
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(products[size_t(i)].at("qty").get<int>(), i);
        }
        QVERIFY(text.endsWith("\n}"));
    }

    // A slow disk: chunks pile up and the producer waits; they still arrive
    // whole and in order.
    void slowTargetKeepsTheOrder() {
        // Stands in for the target device: every write takes at least 5 ms and is accepted whole.
        // The bytes are kept in arrival order for comparison with what was sent.
        class SlowSink : public QIODevice {
        public:
            QByteArray received;
            // QIODevice refuses writes while it is closed, so the sink opens itself.
            SlowSink() { open(QIODevice::WriteOnly); }

        protected:
            // QIODevice declares this pure virtual, so it must exist; -1 reports that nothing can
            // be read.
            qint64 readData(char*, qint64) override { return -1; }
            qint64 writeData(const char* data, qint64 size) override {
                QThread::msleep(5);
                received.append(data, qsizetype(size));
                return size;
            }
        } slow;
        QByteArray expected;
        {
            // The inner block ends the writer's life before received is compared, so the helper
            // thread is no longer appending to it.
            BackgroundFileWriter sink(slow);
            for (int i = 0; i < 3000; ++i) {
                // Each piece is 9007 bytes: its number in seven digits, then one repeated letter.
                // Piece 27 is 0000027 followed by 9000 times b, so a swapped or missing piece
                // cannot go unnoticed.
                const QByteArray piece = QByteArray::number(i).rightJustified(7, '0') + QByteArray(9000, char('a' + i % 26));
                expected += piece;
                // Having to wait for room must not turn into a short write; the caller is always
                // told the full size.
                QCOMPARE(sink.write(piece), qint64(piece.size()));
            }
            QVERIFY(sink.finish());
        }
        // Makes sure the total, about 27 MB, is more than three times what may wait in the queue.
        // Otherwise everything could fit and the producer would never have to wait.
        QVERIFY(expected.size() > 3 * qsizetype(BackgroundFileWriter::kWaitingChunks) * BackgroundFileWriter::kChunkBytes);
        QVERIFY(slow.received == expected);
    }

    // /dev/full is a Linux device that opens normally and fails each write as if the disk were
    // full. Unbuffered mode matters, because QFile could otherwise hold the bytes back and report
    // success at first.
    void refusedWriteIsReported() {
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            QSKIP("no /dev/full here");
        }
        BackgroundFileWriter sink(full);
        const QByteArray piece(64 * 1024, 'x');
        bool refused = false;
        // The target is written on another thread, so the refusal may reach the producer only some
        // pieces later. The loop offers up to 25 MiB (400 times 64 KiB) and stops at the first
        // short write; finish() has to report the failure either way.
        for (int i = 0; i < 400 && !refused; ++i) {
            refused = sink.write(piece) != piece.size();
        }
        QVERIFY(!sink.finish());
        QVERIFY(!sink.errorString().isEmpty());
        // Refused from then on, also without a new chunk to hand over.
        QCOMPARE(sink.write("more"), qint64(-1));
    }

    void replacesAnExistingFile() {
        TestAppData app;
        LayoutDb fx(app.path("layout.db"));
        fx.createAllTables();
        const QString out = app.path("again.json");
        // The old content is far longer than the new file, so writing over it in place without
        // truncating would leave a tail of x behind.
        TestAppData::writeFile(out, QByteArray(100000, 'x'));
        BackupJsonWriter::writeBackupFile(fx.db(), sampleMetadata(), out);
        QCOMPARE(TestAppData::readFile(out), emptyFileText());
    }

    // Trailing tables may be missing from the database. They are then left out of the file
    // altogether, not written as empty arrays, and the backup succeeds.
    void olderSchemaWithoutTrailingTables() {
        TestAppData app;
        LayoutDb fx(app.path("layout.db"));
        fx.createAllTables(BackupTableRegistry::trailingTables());
        const QString out = app.path("old.json");
        BackupJsonWriter::writeBackupFile(fx.db(), sampleMetadata(), out);
        const QByteArray text = TestAppData::readFile(out);
        // 40 tables plus the opening brace, the metadata line and the closing brace.
        QCOMPARE(text.count('\n') + 1, 43);
        QVERIFY(text.endsWith("\"auditLogs\": []\n}"));
    }

    void fileNames_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("user") << "user" << "ruzidov_backup_20260501_140327.json";
        QTest::newRow("exit") << "exit" << "backup_20260501_140327.json";
        QTest::newRow("update") << "update" << "pre_update_20260501_140327.json";
        QTest::newRow("server") << "server" << "ruzidov_server_20260501_140327.json";
    }
    void fileNames() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        // The 518 milliseconds are there to be dropped: the names expect second 27, where rounding
        // would give 28.
        const QDateTime when(QDate(2026, 5, 1), QTime(14, 3, 27, 518));
        // Any kind not named here falls through to serverBackup, so a new data row needs its own
        // branch as well.
        const QString got = kind == "user"     ? BackupFileNames::userBackup(when)
                            : kind == "exit"   ? BackupFileNames::exitBackup(when)
                            : kind == "update" ? BackupFileNames::preUpdateBackup(when)
                                               : BackupFileNames::serverBackup(when);
        QCOMPARE(got, name);
    }

    void zipPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("zip");
        QTest::newRow("lower") << "/b/x.zip" << true;
        QTest::newRow("upper") << "/b/X.ZIP" << true;
        QTest::newRow("mixed") << "C:\\b\\x.Zip" << true;
        QTest::newRow("json") << "/b/x.json" << false;
        // Only the end of the path decides, in any letter case; a folder ending in .zip does not
        // make its contents a zip.
        QTest::newRow("zip in folder name") << "/b.zip/x.json" << false;
    }
    void zipPaths() {
        QFETCH(QString, path);
        QFETCH(bool, zip);
        QCOMPARE(BackupFileNames::isZipPath(path), zip);
    }

    // The rule is to drop the last extension of the file name and append _images, keeping the
    // folder part and its separators as they are. Backslash paths must work on every platform the
    // tests run on.
    void siblingFolder_data() {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("folder");
        QTest::newRow("windows") << "D:\\Backups\\ruzidov_backup_20260501_140327.json"
                                 << "D:\\Backups\\ruzidov_backup_20260501_140327_images";
        QTest::newRow("store") << "D:\\Backups\\store.json" << "D:\\Backups\\store_images";
        QTest::newRow("posix") << "/tmp/a/b.json" << "/tmp/a/b_images";
        // Only the last extension goes, so b.v2.json keeps its .v2.
        QTest::newRow("two dots") << "/tmp/a/b.v2.json" << "/tmp/a/b.v2_images";
        QTest::newRow("no extension") << "/tmp/a/backup" << "/tmp/a/backup_images";
        // The dot belongs to the folder. Cutting at the last dot of the whole path would give
        // /tmp/a_images, which is a different place.
        QTest::newRow("dot in folder") << "/tmp/a.b/backup" << "/tmp/a.b/backup_images";
        // A leading dot does not begin an extension; removing it would leave an empty base name,
        // so the whole name is kept.
        QTest::newRow("dot file") << "/tmp/a/.json" << "/tmp/a/.json_images";
    }
    void siblingFolder() {
        QFETCH(QString, backup);
        QFETCH(QString, folder);
        QCOMPARE(ProductImageStorage::siblingImagesFolderPath(backup), folder);
    }

    void imagesFolderBesideBackup() {
        TestAppData app;
        AppDataPaths::initAppDataDirectory();
        // No backup file is written at this path in the test; export and import only derive the
        // images folder from it.
        const QString backup = app.path("out/b.json");
        // No photos: nothing is made beside the backup.
        ProductImageStorage::exportForBackup(backup);
        QVERIFY(!QFileInfo::exists(app.path("out/b_images")));

        TestAppData::writeFile(app.path("local/RuziDov/product_images/a.jpg"), "A");
        TestAppData::writeFile(app.path("local/RuziDov/product_images/sub/b.png"), "B");
        // An earlier backup's photo folder (it carries the mark).
        TestAppData::writeFile(app.path("out/b_images/stale.jpg"), "old");
        TestAppData::writeFile(app.path("out/b_images/") + ProductImageStorage::kBackupFolderMarker, "mark");
        ProductImageStorage::exportForBackup(backup);
        QCOMPARE(TestAppData::readFile(app.path("out/b_images/a.jpg")), QByteArray("A"));
        QCOMPARE(TestAppData::readFile(app.path("out/b_images/sub/b.png")), QByteArray("B"));
        // Exporting replaces the folder instead of merging into it.
        QVERIFY(!QFileInfo::exists(app.path("out/b_images/stale.jpg")));

        // Import merges: photos the backup does not hold stay, same names
        // are replaced.
        QDir(app.path("local/RuziDov/product_images")).removeRecursively();
        TestAppData::writeFile(app.path("local/RuziDov/product_images/a.jpg"), "local");
        TestAppData::writeFile(app.path("local/RuziDov/product_images/keep.jpg"), "K");
        QVERIFY(ProductImageStorage::importFromBackup(backup));
        QCOMPARE(TestAppData::readFile(app.path("local/RuziDov/product_images/a.jpg")), QByteArray("A"));
        QCOMPARE(TestAppData::readFile(app.path("local/RuziDov/product_images/keep.jpg")), QByteArray("K"));
        QCOMPARE(TestAppData::readFile(app.path("local/RuziDov/product_images/sub/b.png")), QByteArray("B"));
        // There is no none_images folder beside this path, and the import reports that by
        // returning false.
        QVERIFY(!ProductImageStorage::importFromBackup(app.path("out/none.json")));
    }

    void filterKeepsOnlyLocalColumns() {
        // The result follows the order of the row, b before a, not that of the column set. The
        // unknown column extra is dropped, and c, which the row lacks, is not added.
        OrderedJson row = OrderedJson::parse(R"({"b":1,"extra":"x","a":2.5})");
        const OrderedJson out = BackupTableRegistry::filterRowToLocalColumns(row, {"a", "b", "c"});
        QCOMPARE(JsonText::dumpCompact(out), QByteArray(R"({"b":1,"a":2.5})"));
        // A table without local columns lets nothing through.
        QVERIFY(BackupTableRegistry::filterRowToLocalColumns(row, {}).empty());
    }

    void localColumnsOfMissingTable() {
        TestAppData app;
        LayoutDb fx(app.path("layout.db"));
        fx.createAllTables({QStringLiteral("wallets")});
        const auto cols = BackupTableRegistry::loadLocalTableColumns(fx.db());
        // value() would return an empty set for an absent key too, so it is the size that shows
        // the missing table still has an entry.
        QCOMPARE(cols.size(), BackupTableRegistry::allTables().size());
        QVERIFY(cols.value("wallets").isEmpty());
        QCOMPARE(cols.value("products"), QSet<QString>({"id", "qty", "price", "note"}));
    }

    void productNames_data() {
        QTest::addColumn<QStringList>("rows"); // "org|branch|name"
        QTest::addColumn<QStringList>("names");
        // Names are compared without case or outer blanks, but the first keeps its spelling. The
        // second, "tea " with a blank, is trimmed before its suffix is added; for the third, that
        // suffix is already taken in any case, so it gets the next letter.
        QTest::newRow("case and blanks")
            << QStringList{"o|b|Tea", "o|b|tea ", "o|b|TEA"}
            << QStringList{"Tea", QStringLiteral("tea (ب)"), QStringLiteral("TEA (ج)")};
        // Organization and branch are part of the comparison, so the same name may occur once in
        // each branch.
        QTest::newRow("other branch kept")
            << QStringList{"o|b|Tea", "o|b2|Tea", "o2|b|tea"} << QStringList{"Tea", "Tea", "tea"};
        QTest::newRow("blank names untouched")
            << QStringList{"o|b|", "o|b|  ", "o|b|"} << QStringList{"", "  ", ""};
        // A suffixed name is checked against the names seen so far like any other: the third row
        // finds both Tea and its first suffixed form in use and moves on to the next letter.
        QTest::newRow("suffix already taken")
            << QStringList{"o|b|Tea", QStringLiteral("o|b|Tea (ب)"), "o|b|Tea"}
            << QStringList{"Tea", QStringLiteral("Tea (ب)"), QStringLiteral("Tea (ج)")};
    }
    void productNames() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, names);
        // One set is carried through all rows, since it is the only memory of the names already
        // given out. A new set per row would find no duplicates.
        QSet<QString> seen;
        for (int i = 0; i < rows.size(); ++i) {
            // split keeps empty parts, so "o|b|" still yields three of them, the last being the
            // blank name.
            const QStringList parts = rows.at(i).split('|');
            OrderedJson row = OrderedJson::object();
            row["id"] = i;
            row["organizationId"] = parts.at(0).toStdString();
            row["branchId"] = parts.at(1).toStdString();
            row["name"] = parts.at(2).toStdString();
            const OrderedJson before = row;
            const OrderedJson out = BackupTableRegistry::prepareRowForRestore(row, seen, "products");
            // The rename is made on the returned row; the one passed in must stay as it was.
            QCOMPARE(row, before);
            QCOMPARE(QString::fromStdString(out["name"].get<std::string>()), names.at(i));
            QCOMPARE(out["id"].get<int>(), i);
        }
    }

    // Thirty equal names walk through every suffix stage: the bare name at index 0, ten letters at
    // 1 to 10, the same ten with an extra word at 11 to 20, then numbers. The number is the name's
    // place in the sequence, so index 21 gets 22.
    void productNamesGoPastTheLastSuffix() {
        QSet<QString> seen;
        QStringList names;
        for (int i = 0; i < 30; ++i) {
            OrderedJson row = {{"organizationId", "o"}, {"branchId", "b"}, {"name", "Tea"}};
            names << QString::fromStdString(
                BackupTableRegistry::prepareRowForRestore(row, seen, "products")["name"].get<std::string>());
        }
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 30);
        QCOMPARE(names.at(0), QStringLiteral("Tea"));
        QCOMPARE(names.at(1), QStringLiteral("Tea (ب)"));
        QCOMPARE(names.at(10), QStringLiteral("Tea (ك)"));
        QCOMPARE(names.at(11), QStringLiteral("Tea (ب — إضافي)"));
        QCOMPARE(names.at(4), QStringLiteral("Tea (هـ)"));
        QCOMPARE(names.at(20), QStringLiteral("Tea (ك — إضافي)"));
        QCOMPARE(names.at(21), QStringLiteral("Tea (22)"));
        QCOMPARE(names.at(29), QStringLiteral("Tea (30)"));
    }

    void otherTablesAndOddNames() {
        QSet<QString> seen;
        OrderedJson customer = {{"organizationId", "o"}, {"branchId", "b"}, {"name", "Ali"}};
        // The first call would register the name if customers were tracked, and the second would
        // then be renamed. An unchanged row and an empty set show that this table is passed
        // through.
        BackupTableRegistry::prepareRowForRestore(customer, seen, "customers");
        QCOMPARE(BackupTableRegistry::prepareRowForRestore(customer, seen, "customers"), customer);
        QVERIFY(seen.isEmpty());
        // A numeric name is compared by its text form.
        OrderedJson a = {{"organizationId", "o"}, {"branchId", "b"}, {"name", 7}};
        // Called only to register the name, so its result is dropped. The second call then meets a
        // duplicate and returns a string in place of the number 7.
        BackupTableRegistry::prepareRowForRestore(a, seen, "products");
        const OrderedJson b = BackupTableRegistry::prepareRowForRestore(a, seen, "products");
        QCOMPARE(QString::fromStdString(b["name"].get<std::string>()), QStringLiteral("7 (ب)"));
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBackupFormat)
#include "tst_backup_format.moc"
