// The shared connection's write-ahead log is copied into the file on a pool
// thread: commits past the limit queue a checkpoint instead of running it,
// the log is still copied, nothing committed is lost when the program stops
// at any moment, and closing waits for a running copy.
#include "storage/database_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "storage/wal_checkpointer.h"
#include "support/sqlite_fixture.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {
constexpr int kRowsPerCommit = 50;

QString dataFile(const TestAppData& env) { return QDir::cleanPath(env.appDataFolder() + "/data/ruzidov.db"); }

// One commit of kRowsPerCommit rows of about a page each.
void commitRows(QSqlDatabase& db) {
    SqlTransaction tx(db);
    for (int i = 0; i < kRowsPerCommit; ++i) {
        Sql::run(db, QStringLiteral("INSERT INTO wal_rows (pad) VALUES (randomblob(3000))"));
    }
    tx.commit();
}

qint64 rowsIn(const QString& path) {
    return SqliteFixture::query(path, QStringLiteral("SELECT COUNT(*) FROM wal_rows")).value(0).toLongLong();
}
} // namespace

class TestWalCheckpoint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commitsPastTheLimitAreCopiedOffTheCommitAndSurviveAStop() {
        TestAppData env;
        DatabaseService& service = DatabaseService::instance();
        QSqlDatabase db = service.database();
        Sql::exec(db, QStringLiteral("CREATE TABLE wal_rows (id INTEGER PRIMARY KEY, pad BLOB)"));
        WalCheckpointer& checkpointer = service.walCheckpointer();
        const int background = checkpointer.backgroundRuns();
        const int inPlace = checkpointer.inPlaceRuns();
        // Twice the hard limit, in commits well under the first limit, with
        // a pause after each limit's worth (as between sales).
        const int commits = 2 * WalCheckpointer::kPagesHardLimit / kRowsPerCommit;
        for (int c = 1; c <= commits; ++c) {
            commitRows(db);
            if (c % (WalCheckpointer::kPagesBeforeCheckpoint / kRowsPerCommit) == 0) {
                checkpointer.waitForIdle();
            }
        }
        checkpointer.waitForIdle();
        QVERIFY(checkpointer.backgroundRuns() > background);
        QCOMPARE(checkpointer.inPlaceRuns(), inPlace);
        const qint64 committed = commits * kRowsPerCommit;

        // The program stopped here: the file and its log as they are on
        // the disk, without the shared-memory index.
        const QString stopped = env.root() + "/stopped";
        QVERIFY(QDir().mkpath(stopped));
        QVERIFY(QFile::copy(dataFile(env), stopped + "/with_log.db"));
        QVERIFY(QFile::copy(dataFile(env) + "-wal", stopped + "/with_log.db-wal"));
        QCOMPARE(rowsIn(stopped + "/with_log.db"), committed);
        // The log was copied into the file itself: the file alone holds
        // more than one limit's worth of the rows.
        QVERIFY(QFile::copy(dataFile(env), stopped + "/file_only.db"));
        QVERIFY(rowsIn(stopped + "/file_only.db") > WalCheckpointer::kPagesBeforeCheckpoint);
        // And the log does not keep growing with the history: once copied,
        // it starts over.
        QVERIFY(QFileInfo(dataFile(env) + "-wal").size() < qint64(2 * WalCheckpointer::kPagesBeforeCheckpoint) * 4096);
    }

    void closingWaitsForTheCopyAndKeepsEveryRow() {
        TestAppData env;
        DatabaseService& service = DatabaseService::instance();
        QSqlDatabase db = service.database();
        Sql::exec(db, QStringLiteral("CREATE TABLE wal_rows (id INTEGER PRIMARY KEY, pad BLOB)"));
        const int commits = WalCheckpointer::kPagesBeforeCheckpoint / kRowsPerCommit + 1;
        for (int c = 0; c < commits; ++c) {
            commitRows(db);
        }
        db = QSqlDatabase();
        // Closed while a copy may be queued or running: the last connection
        // to close copies the rest and removes the log, which it cannot do
        // while the copy's own connection is still open.
        service.closeDatabase();
        QVERIFY(!QFileInfo::exists(dataFile(env) + "-wal"));
        QCOMPARE(rowsIn(dataFile(env)), qint64(commits) * kRowsPerCommit);
    }
};

QTEST_GUILESS_MAIN(TestWalCheckpoint)
#include "tst_wal_checkpoint.moc"
