// Reads of one file at once on connections of their own: each sees the
// committed rows, a commit of another connection while they run is told,
// what a read throws reaches the caller, and a connection whose rows the
// others cannot see (a transaction of its own open, a database in memory)
// is not read this way.
#include "foundation/service_exception.h"
#include "storage/concurrent_reads.h"
#include "storage/sql.h"
#include "storage/sqlite_library_settings.h"
#include "support/sqlite_fixture.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <stdexcept>

class TstConcurrentReads : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QString path() const { return _dir.filePath(QStringLiteral("reads.db")); }
    QSqlDatabase open(const QString& name, const QString& file) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        [&] { QVERIFY(db.open()); }();
        return db;
    }
    // A file of `rows` numbered rows in the write-ahead log mode the
    // program keeps.
    QSqlDatabase seeded(int rows) {
        QSqlDatabase db = open(QStringLiteral("main"), path());
        Sql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        Sql::exec(db, QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY)"));
        [&] { QVERIFY(db.transaction()); }();
        for (int i = 1; i <= rows; ++i) {
            Sql::exec(db, QStringLiteral("INSERT INTO t (n) VALUES (?)"), {i});
        }
        [&] { QVERIFY(db.commit()); }();
        return db;
    }

private slots:
    void cleanup() {
        SqliteFixture::closeAllConnections();
        for (const QString& end : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(path() + end);
        }
    }

    // Four ranges read at once add up to the whole table, each on a
    // connection of its own.
    void partsReadTheCommittedRows() {
        QSqlDatabase db = seeded(400);
        QVERIFY(ConcurrentReads::possible(db));
        // Else every page the parts read waits on one lock of the process.
        QVERIFY(SqliteLibrarySettings::allocationsUncounted());
        qint64 sums[4] = {0, 0, 0, 0};
        std::vector<ConcurrentReads::Work> works;
        for (int i = 0; i < 4; ++i) {
            works.push_back([&sums, i, &db](QSqlDatabase& part) {
                if (part.connectionName() == db.connectionName()) {
                    throw std::logic_error("read on the caller's connection");
                }
                sums[i] = Sql::scalar(part, QStringLiteral("SELECT COALESCE(SUM(n), 0) FROM t WHERE n > ? AND n <= ?"),
                                      {i * 100, (i + 1) * 100})
                              ->toLongLong();
            });
        }
        QVERIFY(ConcurrentReads::run(db, works));
        QCOMPARE(sums[0] + sums[1] + sums[2] + sums[3], qint64(400 * 401 / 2));
        QCOMPARE(sums[3], qint64(300 * 100 + 5050));
    }

    // Another connection commits while the parts read: they may have seen
    // two states, and the caller is told. Its own later reads see one.
    void aCommitMeanwhileIsTold_data() {
        QTest::addColumn<bool>("commit");
        QTest::newRow("no commit") << false;
        QTest::newRow("a commit during the reads") << true;
    }
    void aCommitMeanwhileIsTold() {
        QFETCH(bool, commit);
        QSqlDatabase db = seeded(10);
        std::vector<ConcurrentReads::Work> works;
        works.push_back([&](QSqlDatabase& part) {
            Sql::scalar(part, QStringLiteral("SELECT COUNT(*) FROM t"));
            if (commit) {
                {
                    QSqlDatabase writer = open(QStringLiteral("writer"), path());
                    Sql::exec(writer, QStringLiteral("INSERT INTO t (n) VALUES (11)"));
                    writer.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("writer"));
            }
        });
        works.push_back([&](QSqlDatabase& part) { Sql::scalar(part, QStringLiteral("SELECT COUNT(*) FROM t")); });
        QCOMPARE(ConcurrentReads::run(db, works), !commit);
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM t"))->toInt(), commit ? 11 : 10);
        // Nothing committed since: a second run sees one state again.
        QVERIFY(ConcurrentReads::run(db, {[](QSqlDatabase& part) { Sql::scalar(part, QStringLiteral("SELECT 1")); }}));
    }

    // What a part throws comes to the caller after every part has ended.
    void aFailingPartThrowsToTheCaller() {
        QSqlDatabase db = seeded(10);
        std::atomic<int> ended{0};
        std::vector<ConcurrentReads::Work> works;
        works.push_back([&](QSqlDatabase& part) {
            ++ended;
            Sql::scalar(part, QStringLiteral("SELECT nothing FROM nowhere"));
        });
        works.push_back([&](QSqlDatabase& part) {
            QTest::qSleep(50);
            Sql::scalar(part, QStringLiteral("SELECT COUNT(*) FROM t"));
            ++ended;
        });
        QVERIFY_THROWS_EXCEPTION(DatabaseException, ConcurrentReads::run(db, works));
        QCOMPARE(ended.load(), 2);
    }

    // Rows the other connections would not see: uncommitted ones of an
    // open transaction, or a database that lives in this connection alone.
    void notForRowsOthersCannotSee() {
        QSqlDatabase db = seeded(3);
        QVERIFY(db.transaction());
        Sql::exec(db, QStringLiteral("INSERT INTO t (n) VALUES (4)"));
        QVERIFY(!ConcurrentReads::possible(db));
        QVERIFY(db.commit());
        QVERIFY(ConcurrentReads::possible(db));
        QSqlDatabase memory = open(QStringLiteral("memory"), QStringLiteral(":memory:"));
        QVERIFY(!ConcurrentReads::possible(memory));
    }
};

QTEST_GUILESS_MAIN(TstConcurrentReads)
#include "tst_concurrent_reads.moc"
