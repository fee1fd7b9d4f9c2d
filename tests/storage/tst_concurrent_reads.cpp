// Reads of one file at once on connections of their own, kept between
// reads: each sees the committed rows, a commit of another connection while
// they run is told, what a read throws reaches the caller, and a connection
// whose rows the others cannot see (a transaction of its own open, a
// database in memory) is not read this way. A kept connection serves its
// place again and reads what was committed since; a report's parts keep
// their schema but give their pages back; one given back still reading is
// not kept; two reads of one place at once get two connections; closing the
// file closes its kept connections, those at work once their work returns;
// a file made again under the same name is read on a new connection.
#include "foundation/service_exception.h"
#include "storage/concurrent_reads.h"
#include "storage/kept_read_connections.h"
#include "storage/sql.h"
#include "storage/sqlite_library_settings.h"
#include "support/sqlite_fixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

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

    // The parts run on the reports' parts connections, or on the kept ones
    // of a group of their own.
    static bool runParts(QSqlDatabase& db, const std::vector<ConcurrentReads::Work>& works, bool kept,
                         int cacheKiB = 2048) {
        return kept ? ConcurrentReads::runKept(db, QStringLiteral("test parts"), cacheKiB, works)
                    : ConcurrentReads::run(db, works, cacheKiB);
    }
    static void newOrKept() {
        QTest::addColumn<bool>("kept");
        QTest::newRow("report parts") << false;
        QTest::newRow("a group of its own") << true;
    }
    // The connection name, pages held and schema held of place 0 of the
    // group, as the next work finds them.
    struct Held {
        QString name;
        int cacheBytes = 0;
        int schemaBytes = 0;
    };
    Held heldAt(const QString& group, int cacheKiB) {
        Held out;
        KeptReadConnections::run(path(), {group, 0}, cacheKiB, [&out](QSqlDatabase& on) {
            int high = 0;
            out.name = on.connectionName();
            sqlite3_db_status(Sql::sqliteHandle(on), SQLITE_DBSTATUS_CACHE_USED, &out.cacheBytes, &high, 0);
            sqlite3_db_status(Sql::sqliteHandle(on), SQLITE_DBSTATUS_SCHEMA_USED, &out.schemaBytes, &high, 0);
        });
        return out;
    }
    // A commit of another connection.
    void commitElsewhere(const QString& sql) {
        {
            QSqlDatabase writer = open(QStringLiteral("writer"), path());
            Sql::exec(writer, sql);
            writer.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    }
    // The place's connection name and the rows it counts.
    std::pair<QString, qint64> countAt(int index, const QString& file = {}) {
        std::pair<QString, qint64> out;
        const QString refused = KeptReadConnections::run(
            file.isEmpty() ? path() : file, {QStringLiteral("test"), index}, 2048, [&out](QSqlDatabase& on) {
                out = {on.connectionName(), Sql::scalar(on, QStringLiteral("SELECT COUNT(*) FROM t"))->toLongLong()};
            });
        [&] { QVERIFY2(refused.isEmpty(), qPrintable(refused)); }();
        return out;
    }

private slots:
    void cleanup() {
        KeptReadConnections::closeFile(path());
        QCOMPARE(KeptReadConnections::keptFor(path()), 0);
        SqliteFixture::closeAllConnections();
        for (const QString& end : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(path() + end);
        }
    }

    // Four ranges read at once add up to the whole table, each on a
    // connection of its own.
    void partsReadTheCommittedRows_data() { newOrKept(); }
    void partsReadTheCommittedRows() {
        QFETCH(bool, kept);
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
        QVERIFY(runParts(db, works, kept));
        QCOMPARE(sums[0] + sums[1] + sums[2] + sums[3], qint64(400 * 401 / 2));
        QCOMPARE(sums[3], qint64(300 * 100 + 5050));
        QCOMPARE(KeptReadConnections::keptFor(path()), 4);
        // Read again after another connection's commit: the kept ones read
        // it too, not the state they saw before.
        commitElsewhere(QStringLiteral("DELETE FROM t WHERE n = 400"));
        QVERIFY(runParts(db, works, kept));
        QCOMPARE(sums[0] + sums[1] + sums[2], qint64(300 * 301 / 2));
        QCOMPARE(sums[3], qint64(300 * 100 + 5050 - 400));
    }

    // Another connection commits while the parts read: they may have seen
    // two states, and the caller is told. Its own later reads see one.
    void aCommitMeanwhileIsTold_data() {
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("commit");
        for (const bool kept : {false, true}) {
            const char* on = kept ? "kept" : "new";
            QTest::addRow("%s, no commit", on) << kept << false;
            QTest::addRow("%s, a commit during the reads", on) << kept << true;
        }
    }
    void aCommitMeanwhileIsTold() {
        QFETCH(bool, kept);
        QFETCH(bool, commit);
        QSqlDatabase db = seeded(10);
        std::vector<ConcurrentReads::Work> works;
        works.push_back([&](QSqlDatabase& part) {
            Sql::scalar(part, QStringLiteral("SELECT COUNT(*) FROM t"));
            if (commit) {
                commitElsewhere(QStringLiteral("INSERT INTO t (n) VALUES (11)"));
            }
        });
        works.push_back([&](QSqlDatabase& part) { Sql::scalar(part, QStringLiteral("SELECT COUNT(*) FROM t")); });
        QCOMPARE(runParts(db, works, kept), !commit);
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM t"))->toInt(), commit ? 11 : 10);
        // Nothing committed since: a second run sees one state again.
        QVERIFY(runParts(db, {[](QSqlDatabase& part) { Sql::scalar(part, QStringLiteral("SELECT 1")); }}, kept));
    }

    // What a part throws comes to the caller after every part has ended.
    void aFailingPartThrowsToTheCaller_data() { newOrKept(); }
    void aFailingPartThrowsToTheCaller() {
        QFETCH(bool, kept);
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
        QVERIFY_THROWS_EXCEPTION(DatabaseException, runParts(db, works, kept));
        QCOMPARE(ended.load(), 2);
        // The connection a part failed on is not kept; the other one is.
        QCOMPARE(KeptReadConnections::keptFor(path()), 1);
    }

    // A report's parts come back to their connections with the schema
    // parsed and none of the pages they read held: those would hold memory
    // for reads that may never come. A group of its own keeps its pages.
    void reportPartsGiveTheirPagesBack_data() { newOrKept(); }
    void reportPartsGiveTheirPagesBack() {
        QFETCH(bool, kept);
        QSqlDatabase db = seeded(10);
        Sql::exec(db, QStringLiteral("CREATE TABLE wide (b BLOB)"));
        Sql::exec(db, QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
                                     "INSERT INTO wide (b) SELECT randomblob(1000) FROM k"));
        constexpr int cacheKiB = 8192;
        QString readOn;
        std::vector<ConcurrentReads::Work> works{[&readOn](QSqlDatabase& part) {
            readOn = part.connectionName();
            QCOMPARE(Sql::scalar(part, QStringLiteral("SELECT SUM(length(b)) FROM wide"))->toLongLong(),
                     qint64(2000 * 1000));
        }};
        QVERIFY(runParts(db, works, kept, cacheKiB));
        const Held held =
            heldAt(kept ? QStringLiteral("test parts") : QString::fromLatin1(ConcurrentReads::kPartsGroup), cacheKiB);
        QCOMPARE(held.name, readOn);
        QVERIFY2(held.schemaBytes > 0, "the schema is parsed again");
        if (kept) {
            QVERIFY2(held.cacheBytes > 1000 * 1000, qPrintable(QString::number(held.cacheBytes)));
        } else {
            QVERIFY2(held.cacheBytes < 200 * 1000, qPrintable(QString::number(held.cacheBytes)));
        }
    }

    // A file deleted and made again under the same name (a fresh store in
    // the same folder) is another file: the place's kept connection, open on
    // the first, is not handed out for it.
    void aFileMadeAgainIsReadAnew() {
        {
            QSqlDatabase db = seeded(10);
            QCOMPARE(countAt(0).second, qint64(10));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("main"));
        const QString before = countAt(0).first;
        QVERIFY(QSqlDatabase::connectionNames().contains(before));
        for (const QString& end : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(path() + end);
        }
        QSqlDatabase again = seeded(3);
        const auto [after, rows] = countAt(0);
        QCOMPARE(rows, qint64(3));
        QVERIFY(after != before);
        QCOMPARE(KeptReadConnections::keptFor(path()), 1);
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
    // A place's connection serves it again, reading what another connection
    // committed meanwhile; another place, or the same place of another
    // file, has a connection of its own.
    void aPlaceKeepsItsConnection() {
        QSqlDatabase db = seeded(10);
        const auto [first, rows] = countAt(0);
        QCOMPARE(rows, qint64(10));
        commitElsewhere(QStringLiteral("INSERT INTO t (n) VALUES (11)"));
        QCOMPARE(countAt(0), std::make_pair(first, qint64(11)));
        QVERIFY(countAt(1).first != first);
        QCOMPARE(KeptReadConnections::keptFor(path()), 2);
        const QString other = _dir.filePath(QStringLiteral("other.db"));
        SqliteFixture::run(other, {QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY)")});
        const auto [elsewhere, none] = countAt(0, other);
        QVERIFY(elsewhere != first);
        QCOMPARE(none, qint64(0));
        KeptReadConnections::closeFile(other);
        QCOMPARE(KeptReadConnections::keptFor(other), 0);
        QCOMPARE(countAt(0).first, first);
    }

    // A connection given back inside a read (a transaction left open, a
    // statement left stepping) would read that old state next time: it is
    // closed, and the place's next work reads the rows committed since.
    void aConnectionStillReadingIsNotKept_data() {
        QTest::addColumn<bool>("transaction");
        QTest::newRow("a transaction left open") << true;
        QTest::newRow("a statement left stepping") << false;
    }
    void aConnectionStillReadingIsNotKept() {
        QFETCH(bool, transaction);
        QSqlDatabase db = seeded(10);
        const QString first = countAt(0).first;
        std::optional<QSqlQuery> stepping;
        const QString refused =
            KeptReadConnections::run(path(), {QStringLiteral("test"), 0}, 2048, [&](QSqlDatabase& on) {
                if (transaction) {
                    QVERIFY(on.transaction());
                    Sql::scalar(on, QStringLiteral("SELECT COUNT(*) FROM t"));
                } else {
                    stepping.emplace(on);
                    QVERIFY(stepping->exec(QStringLiteral("SELECT n FROM t")) && stepping->next());
                }
            });
        QVERIFY(refused.isEmpty());
        QCOMPARE(KeptReadConnections::keptFor(path()), 0);
        stepping.reset();
        commitElsewhere(QStringLiteral("INSERT INTO t (n) VALUES (11)"));
        const auto [next, rows] = countAt(0);
        QVERIFY(next != first);
        QCOMPARE(rows, qint64(11));
    }

    // The statements a read kept prepared on a kept connection go with it:
    // the place's next read, on the same thread or another, runs them again
    // (reading what was committed since), and a "*" read after the table
    // gained a column gives the new column.
    void keptStatementsGoWithTheConnection_data() {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("next read on the same thread") << false;
        QTest::newRow("next read on another thread") << true;
    }
    void keptStatementsGoWithTheConnection() {
        QFETCH(bool, elsewhere);
        QSqlDatabase db = seeded(10);
        const QString sql = QStringLiteral("SELECT * FROM t WHERE n <= ?");
        struct Seen {
            QString connection;
            int rows = -1;
            int columns = -1;
            int runs = -1; // how often the kept statement has run
        };
        const auto readAt = [&](bool onAnotherThread) {
            Seen seen;
            const auto work = [&] {
                KeptReadConnections::run(path(), {QStringLiteral("test"), 0}, 2048, [&](QSqlDatabase& on) {
                    const std::vector<QVariantMap> rows = Sql::rows(on, sql, {100});
                    seen.connection = on.connectionName();
                    seen.rows = int(rows.size());
                    seen.columns = rows.empty() ? 0 : int(rows.front().size());
                    sqlite3* handle = Sql::sqliteHandle(on);
                    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s)) {
                        // QtSql names the placeholders it was given as "?".
                        if (QString::fromUtf8(sqlite3_sql(s)).startsWith(QLatin1String("SELECT * FROM t WHERE"))) {
                            seen.runs = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0);
                        }
                    }
                });
            };
            if (onAnotherThread) {
                std::thread worker(work);
                worker.join();
            } else {
                work();
            }
            return seen;
        };
        const Seen first = readAt(true);
        QCOMPARE(first.rows, 10);
        QCOMPARE(first.runs, 1);
        commitElsewhere(QStringLiteral("INSERT INTO t (n) VALUES (11)"));
        const Seen second = readAt(elsewhere);
        QCOMPARE(second.connection, first.connection);
        QCOMPARE(second.rows, 11);
        QCOMPARE(second.runs, 2);
        commitElsewhere(QStringLiteral("ALTER TABLE t ADD COLUMN label TEXT DEFAULT 'x'"));
        const Seen third = readAt(!elsewhere);
        QCOMPARE(third.connection, first.connection);
        QCOMPARE(third.rows, 11);
        QCOMPARE(third.columns, 2);
        // Closed with its statements held, the file opens again for the next
        // read.
        KeptReadConnections::closeFile(path());
        const Seen reopened = readAt(elsewhere);
        QVERIFY(reopened.connection != first.connection);
        QCOMPARE(reopened.rows, 11);
        QCOMPARE(reopened.runs, 1);
    }

    // Closing the file closes its kept connections: the idle ones at once,
    // one at work when its work returns; the next work opens a new one.
    void closingTheFileClosesItsConnections() {
        QSqlDatabase db = seeded(10);
        const QString idle = countAt(1).first;
        std::mutex lock;
        std::condition_variable changed;
        bool working = false, release = false;
        QString busy;
        std::thread worker([&] {
            KeptReadConnections::run(path(), {QStringLiteral("test"), 0}, 2048, [&](QSqlDatabase& on) {
                Sql::scalar(on, QStringLiteral("SELECT COUNT(*) FROM t"));
                std::unique_lock<std::mutex> hold(lock);
                busy = on.connectionName();
                working = true;
                changed.notify_all();
                changed.wait(hold, [&] { return release; });
            });
        });
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return working; });
        }
        QCOMPARE(KeptReadConnections::keptFor(path()), 2);
        KeptReadConnections::closeFile(path());
        QCOMPARE(KeptReadConnections::keptFor(path()), 1);
        QVERIFY(!QSqlDatabase::connectionNames().contains(idle));
        {
            const std::lock_guard<std::mutex> hold(lock);
            release = true;
        }
        changed.notify_all();
        worker.join();
        QCOMPARE(KeptReadConnections::keptFor(path()), 0);
        QVERIFY(!QSqlDatabase::connectionNames().contains(busy));
        const QString next = countAt(0).first;
        QVERIFY(next != busy && next != idle);
    }

    // Two works of one place at once: the second gets a connection of its
    // own, closed after it; the place keeps the first one's.
    void twoWorksAtOnceShareNoConnection() {
        QSqlDatabase db = seeded(10);
        std::mutex lock;
        std::condition_variable changed;
        bool working = false, secondDone = false;
        QString firstName;
        qint64 firstRows = -1;
        std::thread first([&] {
            KeptReadConnections::run(path(), {QStringLiteral("test"), 0}, 2048, [&](QSqlDatabase& on) {
                std::unique_lock<std::mutex> hold(lock);
                firstName = on.connectionName();
                working = true;
                changed.notify_all();
                changed.wait(hold, [&] { return secondDone; });
                firstRows = Sql::scalar(on, QStringLiteral("SELECT COUNT(*) FROM t"))->toLongLong();
            });
        });
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return working; });
        }
        const auto [second, rows] = countAt(0);
        QCOMPARE(rows, qint64(10));
        QVERIFY(second != firstName);
        QVERIFY(!QSqlDatabase::connectionNames().contains(second));
        QCOMPARE(KeptReadConnections::keptFor(path()), 1);
        {
            const std::lock_guard<std::mutex> hold(lock);
            secondDone = true;
        }
        changed.notify_all();
        first.join();
        QCOMPARE(firstRows, qint64(10));
        QCOMPARE(countAt(0).first, firstName);
    }
};

QTEST_GUILESS_MAIN(TstConcurrentReads)
#include "tst_concurrent_reads.moc"
