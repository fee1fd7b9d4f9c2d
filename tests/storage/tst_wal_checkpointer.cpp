// The write-ahead log copied back off the commits: with the checkpointer on
// a connection, commits that fill the log wake its thread, the log starts
// again from its beginning instead of growing, and every committed row is in
// the file; once it is taken off, SQLite's own automatic checkpoint keeps the
// log as short. The shared connection of the program has one.
#include "storage/database_service.h"
#include "storage/sql.h"
#include "storage/wal_checkpointer.h"
#include "support/test_app_data.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <atomic>
#include <algorithm>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
constexpr int kPageBytes = 4096;
// Rows of nearly a page each: a commit of them writes as many pages.
constexpr int kRowsPerCommit = 100;
constexpr int kCommits = 45;
constexpr int kNotTold = 0;
constexpr int kToldAsIs = 1;
constexpr int kToldShorter = 2;

qint64 walPages(const QString& path) { return QFileInfo(path + QStringLiteral("-wal")).size() / (kPageBytes + 24); }

// The log's length in pages and how many of them are in the file, as a
// passive checkpoint on conn (which copies what it can) finds them.
std::pair<int, int> logState(sqlite3* conn) {
    int log = -1;
    int copied = -1;
    sqlite3_wal_checkpoint_v2(conn, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
    return {log, copied};
}

sqlite3* openRaw(const QString& path) {
    sqlite3* conn = nullptr;
    // Its first read finds the file in WAL mode.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &conn, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(conn, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(conn);
        return nullptr;
    }
    return conn;
}

void commitRows(QSqlDatabase& db, int commit) {
    QVERIFY(db.transaction());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO t (n, body) VALUES (?, randomblob(3900))"));
    for (int r = 0; r < kRowsPerCommit; ++r) {
        q.bindValue(0, commit * kRowsPerCommit + r);
        QVERIFY(q.exec());
    }
    QVERIFY(db.commit());
}
} // namespace

class TestWalCheckpointer : public QObject {
    Q_OBJECT

private slots:
    void theLogStartsAgainInsteadOfGrowing_data() {
        QTest::addColumn<bool>("takenOff");
        QTest::newRow("checkpointed by its thread") << false;
        QTest::newRow("taken off: SQLite's own checkpoint") << true;
    }

    void theLogStartsAgainInsteadOfGrowing() {
        QFETCH(bool, takenOff);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.db"));
        const QString name = QStringLiteral("wal-checkpointer");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            Sql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
            Sql::exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
            Sql::exec(db, QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, body BLOB)"));
            WalCheckpointer checkpointer;
            checkpointer.install(Sql::sqliteHandle(db), path);
            if (takenOff) {
                checkpointer.uninstall();
            }
            for (int c = 0; c < kCommits; ++c) {
                commitRows(db, c);
                // A commit that woke the thread: the next write starts the
                // log again once it is done (a sale comes seconds later).
                QElapsedTimer waited;
                waited.start();
                while (checkpointer.busy() && waited.elapsed() < 10000) {
                    QThread::msleep(2);
                }
                QVERIFY(!checkpointer.busy());
            }
            // The file of the log is as long as the log ever was.
            QCOMPARE(checkpointer.backgroundRuns() > 0, !takenOff);
            // Some 4,500 pages were written; the log never held much more
            // than a checkpoint's worth.
            const qint64 longest = walPages(path);
            QVERIFY2(longest < WalCheckpointer::kBackgroundPages + 3 * kRowsPerCommit,
                     qPrintable(QString::number(longest)));
            checkpointer.uninstall();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        {
            QSqlDatabase again = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            again.setDatabaseName(path);
            QVERIFY(again.open());
            QCOMPARE(Sql::count(again, QStringLiteral("SELECT COUNT(*) FROM t")), qint64(kCommits * kRowsPerCommit));
            QCOMPARE(Sql::scalar(again, QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
            again.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Commits back to back leave the thread no moment between them for the
    // log to start again by itself: it copies the last pages under the
    // writer's lock while the writer goes on, the log stays within its
    // bound, and nothing committed is lost. (How often the writer is held
    // back, and how long, depends on the disk: the sale benchmark reports
    // it.)
    void commitsBackToBackLoseNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("burst.db"));
        const QString name = QStringLiteral("wal-burst");
        constexpr int kBurstCommits = 200; // some 20,000 pages, 80 MB
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            Sql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
            Sql::exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
            Sql::exec(db, QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, body BLOB)"));
            WalCheckpointer checkpointer;
            checkpointer.install(Sql::sqliteHandle(db), path);
            qint64 longest = 0;
            for (int c = 0; c < kBurstCommits; ++c) {
                commitRows(db, c);
                longest = std::max(longest, walPages(path));
            }
            QVERIFY(checkpointer.backgroundRuns() > 0);
            // A commit that takes the log to its bound waits for the copy:
            // the log never grows past it by more than that commit.
            QVERIFY2(longest <= WalCheckpointer::kBoundPages + 2 * kRowsPerCommit, qPrintable(QString::number(longest)));
            qInfo() << "longest log" << longest << "pages," << checkpointer.backgroundRuns() << "runs,"
                    << checkpointer.fullRuns() << "full";
            checkpointer.uninstall();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        {
            QSqlDatabase again = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            again.setDatabaseName(path);
            QVERIFY(again.open());
            QCOMPARE(Sql::count(again, QStringLiteral("SELECT COUNT(*) FROM t")),
                     qint64(kBurstCommits * kRowsPerCommit));
            QCOMPARE(Sql::scalar(again, QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
            again.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // One run of the thread, driven here on the test's thread: a log past
    // the point where it must start again is copied to its end under the
    // writer's lock, and the next write starts it again; the run after,
    // with nothing written, does not hold the writer back once more. A
    // reader still on an older state keeps the copy behind: the run gives
    // up at once instead of holding the writer back for it, and the log
    // starts again once the reader has ended. A short log is only copied.
    void oneRunCopiesBackAndTheLogStartsAgain_data() {
        QTest::addColumn<int>("commits");
        QTest::addColumn<bool>("readerOnOlderState");
        QTest::addColumn<bool>("full");
        // How the commits told the run the log's length: not at all, as it
        // is, or shorter (the log started again after the copy began).
        QTest::addColumn<int>("told");
        // Some 100 pages a commit.
        QTest::newRow("long log") << 90 << false << true << kNotTold;
        QTest::newRow("long log, its length told") << 90 << false << true << kToldAsIs;
        QTest::newRow("long log, told it started again") << 90 << false << false << kToldShorter;
        QTest::newRow("long log, a reader on an older state") << 90 << true << false << kNotTold;
        QTest::newRow("long log, a reader on an older state, its length told") << 90 << true << false << kToldAsIs;
        QTest::newRow("short log") << 20 << false << false << kNotTold;
    }

    void oneRunCopiesBackAndTheLogStartsAgain() {
        QFETCH(int, commits);
        QFETCH(bool, readerOnOlderState);
        QFETCH(bool, full);
        QFETCH(int, told);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.db"));
        const QString name = QStringLiteral("wal-run");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            Sql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
            Sql::exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
            // Nothing copies the log but the runs below.
            sqlite3_wal_autocheckpoint(Sql::sqliteHandle(db), 0);
            Sql::exec(db, QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, body BLOB)"));
            sqlite3* own = openRaw(path);
            sqlite3* reader = openRaw(path);
            QVERIFY(own && reader);
            commitRows(db, 0);
            if (readerOnOlderState) {
                // A read left open: it keeps the state of the first commit.
                QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM t;", nullptr, nullptr, nullptr),
                         SQLITE_OK);
            }
            for (int c = 1; c < commits; ++c) {
                commitRows(db, c);
            }
            const int written = logState(own).first;
            QVERIFY2(written >= (full || readerOnOlderState ? WalCheckpointer::kRestartPages : 0) &&
                         written < WalCheckpointer::kBoundPages,
                     qPrintable(QString::number(written)));
            std::atomic<int> logFrames{told == kToldShorter ? kRowsPerCommit : written};
            const std::atomic<int>* toldFrames = told == kNotTold ? nullptr : &logFrames;
            int copiedWhole = 0;
            QCOMPARE(WalCheckpointer::copyBack(own, copiedWhole, nullptr, toldFrames), full);
            QCOMPARE(copiedWhole, full ? written : 0);
            if (full) {
                // Nothing written since: no second hold.
                QVERIFY(!WalCheckpointer::copyBack(own, copiedWhole, nullptr, toldFrames));
            }
            if (readerOnOlderState) {
                const auto [log, copied] = logState(own);
                QVERIFY(copied < log);
                sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
                QVERIFY(WalCheckpointer::copyBack(own, copiedWhole, nullptr, toldFrames));
            }
            if (told == kToldShorter) {
                // Told the truth, the run copies the log to its end.
                logFrames.store(written);
                QVERIFY(WalCheckpointer::copyBack(own, copiedWhole, nullptr, &logFrames));
            }
            // Copied to its end: the next commit starts the log again.
            commitRows(db, commits);
            const auto [log, copied] = logState(own);
            QVERIFY2(log > 0 && log < 2 * kRowsPerCommit, qPrintable(QString::number(log)));
            sqlite3_close(reader);
            sqlite3_close(own);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        {
            QSqlDatabase again = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            again.setDatabaseName(path);
            QVERIFY(again.open());
            QCOMPARE(Sql::count(again, QStringLiteral("SELECT COUNT(*) FROM t")),
                     qint64((commits + 1) * kRowsPerCommit));
            QCOMPARE(Sql::scalar(again, QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
            again.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    void theSharedConnectionHasOne() {
        TestAppData app;
        DatabaseService& service = DatabaseService::instance();
        QSqlDatabase db = service.database();
        Sql::exec(db, QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, body BLOB)"));
        const int before = service.checkpointer().backgroundRuns();
        for (int c = 0; c < 12; ++c) {
            commitRows(db, c);
        }
        QElapsedTimer waited;
        waited.start();
        while (service.checkpointer().backgroundRuns() == before && waited.elapsed() < 10000) {
            QThread::msleep(2);
        }
        QVERIFY(service.checkpointer().backgroundRuns() > before);
        db = QSqlDatabase();
        service.resetForTesting();
    }
};

QTEST_GUILESS_MAIN(TestWalCheckpointer)
#include "tst_wal_checkpointer.moc"
