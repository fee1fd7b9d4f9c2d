// A file built through the write-behind layer must end byte for byte what
// SQLite wrote, read back right while pages are still queued, and a write
// the disk refuses must fail the work instead of leaving a partial file.
#include "storage/write_behind_vfs.h"
#include "support/file_size_limit.h"
#include "support/sqlite_fixture.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {
QByteArray blobFor(int id, int size) {
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = quint32(id) * 2654435761u + 1u;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 24);
    }
    return out;
}

bool run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning().noquote() << sql << "->" << q.lastError().text();
        return false;
    }
    return true;
}

// What the rows hold, read in key order: a digest of every value.
QByteArray digestOf(QSqlDatabase& db) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, name, data FROM t ORDER BY name"))) {
        return {};
    }
    while (q.next()) {
        hash.addData(QByteArray::number(q.value(0).toLongLong()));
        hash.addData(q.value(1).toString().toUtf8());
        hash.addData(q.value(2).toByteArray());
    }
    return hash.result();
}

QString integrity(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next()) {
        return q.lastError().text();
    }
    return q.value(0).toString();
}

} // namespace

class TstWriteBehindVfs : public QObject {
    Q_OBJECT

    QSqlDatabase openBehind(const QString& name, const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(WriteBehindVfs::uri(path));
        db.setConnectOptions(WriteBehindVfs::connectOptions());
        return db;
    }

private slots:
    void cleanup() {
        SqliteFixture::closeAllConnections();
    }

    void buildsTheSameFile_data() {
        QTest::addColumn<int>("cachePages");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("blobBytes");
        // A cache far smaller than the file: SQLite keeps reading back pages
        // it wrote a moment before, most of them still queued.
        QTest::newRow("tiny cache, small rows") << 8 << 20000 << 40;
        QTest::newRow("tiny cache, rows over several pages") << 8 << 3000 << 9000;
        QTest::newRow("cache holds all") << 4000 << 5000 << 300;
    }
    void buildsTheSameFile() {
        QFETCH(int, cachePages);
        QFETCH(int, rows);
        QFETCH(int, blobBytes);
        QTemporaryDir dir;
        // A name a URI must escape.
        const QString path = dir.filePath(QStringLiteral("built #1 ?%.db"));
        const QString side = dir.filePath(QStringLiteral("side.db"));
        QByteArray digest;
        {
            QSqlDatabase db = openBehind(QStringLiteral("behind"), path);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            for (const QString& p : {QStringLiteral("PRAGMA page_size = 4096"), QStringLiteral("PRAGMA journal_mode = OFF"),
                                     QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"),
                                     QStringLiteral("PRAGMA cache_size = %1").arg(cachePages)}) {
                QVERIFY(run(db, p));
            }
            QVERIFY(run(db, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE, data BLOB)")));
            QVERIFY(run(db, QStringLiteral("BEGIN")));
            QSqlQuery insert(db);
            QVERIFY(insert.prepare(QStringLiteral("INSERT INTO t (id, name, data) VALUES (?, ?, ?)")));
            for (int id = 1; id <= rows; ++id) {
                insert.bindValue(0, id);
                // Names in an order unlike the ids, so the unique index is
                // written all over.
                insert.bindValue(1, QString::number(quint32(id) * 2654435761u, 16));
                insert.bindValue(2, blobFor(id, blobBytes));
                QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
            }
            insert.finish();
            // Pages written again, freed and moved while others are queued.
            QVERIFY(run(db, QStringLiteral("UPDATE t SET data = zeroblob(length(data) / 2) WHERE id % 3 = 0")));
            QVERIFY(run(db, QStringLiteral("DELETE FROM t WHERE id % 5 = 0")));
            QVERIFY(run(db, QStringLiteral("CREATE INDEX t_len ON t (length(data), id)")));
            QVERIFY(run(db, QStringLiteral("COMMIT")));
            // Another file attached to the same connection is written as usual.
            QVERIFY(run(db, QStringLiteral("ATTACH DATABASE '%1' AS side").arg(side)));
            QVERIFY(run(db, QStringLiteral("CREATE TABLE side.copy AS SELECT id, name FROM t WHERE id < 100")));
            QVERIFY(run(db, QStringLiteral("DETACH DATABASE side")));
            QCOMPARE(integrity(db), QStringLiteral("ok"));
            digest = digestOf(db);
            QVERIFY(!digest.isEmpty());
            // VACUUM rewrites every page and shortens the file.
            QVERIFY(run(db, QStringLiteral("VACUUM")));
            QCOMPARE(digestOf(db), digest);
            QVERIFY(run(db, QStringLiteral("PRAGMA synchronous = FULL")));
            QVERIFY(run(db, QStringLiteral("PRAGMA user_version = 7")));
            db.close();
        }
        // Opened as any other file, it holds what was written.
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        plain.setDatabaseName(path);
        QVERIFY(plain.open());
        QCOMPARE(integrity(plain), QStringLiteral("ok"));
        QCOMPARE(digestOf(plain), digest);
        QSqlQuery q(plain);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
        QCOMPARE(q.value(0).toInt(), rows - rows / 5);
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        QCOMPARE(q.value(0).toInt(), 7);
        QVERIFY(q.exec(QStringLiteral("ATTACH DATABASE '%1' AS side").arg(side)));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM side.copy")) && q.next());
        QCOMPARE(q.value(0).toInt(), 99 - 99 / 5);
    }

    void refusedWriteFailsTheWork() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("capped.db"));
        QSqlDatabase db = openBehind(QStringLiteral("capped"), path);
        QVERIFY(db.open());
        for (const char* p : {"PRAGMA page_size = 4096", "PRAGMA journal_mode = OFF", "PRAGMA locking_mode = EXCLUSIVE",
                              "PRAGMA cache_size = 16"}) {
            QVERIFY(run(db, QString::fromLatin1(p)));
        }
        QVERIFY(run(db, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, data BLOB)")));
        bool failed = false;
        {
            FileSizeLimit cap(256 * 1024);
            QVERIFY(run(db, QStringLiteral("BEGIN")));
            QSqlQuery insert(db);
            QVERIFY(insert.prepare(QStringLiteral("INSERT INTO t (id, data) VALUES (?, ?)")));
            for (int id = 1; id <= 2000 && !failed; ++id) {
                insert.bindValue(0, id);
                insert.bindValue(1, blobFor(id, 1000));
                failed = !insert.exec();
            }
            insert.finish();
            if (!failed) {
                QSqlQuery commit(db);
                failed = !commit.exec(QStringLiteral("COMMIT"));
            }
            if (!failed) {
                // The last pages reach the disk at the latest when it is synced.
                QSqlQuery sync(db);
                failed = !sync.exec(QStringLiteral("PRAGMA synchronous = FULL")) ||
                         !sync.exec(QStringLiteral("PRAGMA user_version = 1"));
            }
        }
        QVERIFY2(failed, "2 MB went into a file capped at 256 KiB without an error");
    }
};

QTEST_GUILESS_MAIN(TstWriteBehindVfs)
#include "tst_write_behind_vfs.moc"
