/*
 * Exercises opening, upgrading, closing and wiping the program's database through the one
 * DatabaseService instance, against real files in a folder that TestAppData provides. A test
 * prepares the file and, where needed, a pointer to it, asks the service for a connection, then
 * checks the connection, the open report, the log text and the file itself. Schema steps are
 * swapped through a static hook, so they outlive the test that set them until cleanup() clears
 * them. Several tests close the service before reading the file directly, so that they judge what
 * was stored and not what a connection still holds.
 */
#include "platform/app_data_paths.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "storage/database_service.h"
#include "storage/kept_read_connections.h"
#include "storage/sql.h"
#include "storage/schema/database_schema.h"
#include "storage/upgrade_safety_copy.h"
#include "support/sqlite_fixture.h"
#include "support/test_app_data.h"

#include <QSqlQuery>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

namespace {
// Cleaned because the result is compared as text with the path in the log, where a doubled slash
// or a dot segment would make equal paths differ.
QString dataFile(const TestAppData& env) { return QDir::cleanPath(env.appDataFolder() + "/data/ruzidov.db"); }
QString logText(const TestAppData& env) {
    return QString::fromUtf8(TestAppData::readFile(env.appDataFolder() + "/db_migrate.log"));
}
// Has to run before the first database() call of a test, since the service decides on its location
// when it first opens.
void pointTo(const TestAppData& env, const QString& path) {
    TestAppData::writeFile(env.appDataFolder() + "/active_database_path.txt", path.toUtf8());
}
} // namespace

class TestDatabaseOpen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function, also after one that failed halfway. Without it
    // the throwing step of failedUpgradeBlocksAndLeavesFileUntouched() would stay installed and
    // break the upgrades of later tests.
    void cleanup() { DatabaseService::setSchemaStepsForTesting({}, {}); }

    void firstStartCreatesFilesAndOpensInWal() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        QSqlDatabase db = DatabaseService::instance().database();
        QVERIFY(db.isOpen());
        QVERIFY(QFileInfo(env.appDataFolder() + "/exports").isDir());
        QVERIFY(QFileInfo(env.appDataFolder() + "/backups").isDir());
        QVERIFY(QFileInfo(dataFile(env)).isFile());
        QCOMPARE(DatabaseService::userVersion(db), DatabaseSchema::kVersion);
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA journal_mode") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        QCOMPARE(DatabaseService::instance().lastOpenReport()->outcome, DatabaseOpenReport::Outcome::Created);
        // The pointer is stored relative to the application folder, not as the absolute path that
        // dataFile() gives.
        QCOMPARE(QString::fromUtf8(TestAppData::readFile(env.appDataFolder() + "/active_database_path.txt")),
                 QStringLiteral("data/ruzidov.db"));
        QVERIFY(logText(env).contains("OPEN FALLBACK " + dataFile(env) + " (no existing db)\n"));
        // A second call hands back the same connection without reopening.
        QSqlDatabase again = DatabaseService::instance().database();
        QCOMPARE(again.connectionName(), db.connectionName());
        QCOMPARE(logText(env).count("OPEN FALLBACK"), 1);
    }

    void sharedConnectionStaysOnItsThread() {
        TestAppData env;
        AppDataPaths::initAppDataDirectory();
        QVERIFY(DatabaseService::instance().database().isOpen());
        // A worker that asks for the shared connection is refused in words,
        // instead of using a connection QtSql ties to another thread.
        QString refusal;
        // The exception is caught inside the worker and its text carried out by reference. Reading
        // refusal is sound only after waitForFinished(), and the comparison then runs on the
        // test's own thread.
        auto future = QtConcurrent::run([&refusal]() {
            try {
                DatabaseService::instance().database();
            } catch (const DatabaseException& e) {
                refusal = e.message();
            }
        });
        future.waitForFinished();
        QCOMPARE(refusal, AppLocalizations::dbErrorOtherThread());
        // Its own connection is the worker's way.
        auto own = QtConcurrent::run([]() {
            // Only the bool is kept: the temporary connection handle is gone at the end of this
            // statement, before the release below. Opening and releasing happen in the same worker
            // function because the connection belongs to that thread.
            const bool open = DatabaseService::instance().openThreadConnection().isOpen();
            DatabaseService::releaseThreadConnection();
            return open;
        });
        QVERIFY(own.result());
        QVERIFY(DatabaseService::instance().database().isOpen());
        DatabaseService::instance().closeDatabase();
    }

    void preparedOnWorkerThenOpenedOnCaller() {
        TestAppData env;
        auto future = QtConcurrent::run([]() { return DatabaseService::instance().prepareOnCurrentThread(); });
        const DatabaseOpenReport report = future.result();
        QCOMPARE(report.outcome, DatabaseOpenReport::Outcome::Created);
        // Read from the file by path, so it shows that the worker's preparation reached the disk
        // before the caller opens anything.
        QCOMPARE(SqliteFixture::userVersion(report.path), DatabaseSchema::kVersion);
        AccountingService service(DatabaseService::instance());
        // Opens on the calling thread what the worker prepared. The outcome turns from Created to
        // Current, because the file now exists at kVersion and needs no step.
        service.ensureLocalDatabaseReady();
        QVERIFY(DatabaseService::instance().isOpen());
        // The location was decided once for both steps.
        QCOMPARE(logText(env).count("resolve cwd="), 1);
        QCOMPARE(DatabaseService::instance().lastOpenReport()->outcome, DatabaseOpenReport::Outcome::Current);
    }

    void newerFileKeepsItsVersion() {
        TestAppData env;
        const QString path = env.path("newer/ruzidov.db");
        SqliteFixture::makeScoredDatabase(path, 1, 1, 20000);
        // One above the program's own version, whatever that is, so the case keeps its meaning
        // when kVersion is raised.
        const int newer = DatabaseSchema::kVersion + 1;
        SqliteFixture::run(path, {QStringLiteral("PRAGMA user_version = %1").arg(newer)});
        pointTo(env, path);
        QSqlDatabase db = DatabaseService::instance().database();
        QCOMPARE(DatabaseService::userVersion(db), newer);
        const auto report = DatabaseService::instance().lastOpenReport();
        QCOMPARE(report->outcome, DatabaseOpenReport::Outcome::NewerVersion);
        QCOMPARE(report->foundVersion, newer);
        DatabaseService::instance().closeDatabase();
        // Checked again after closing and from the file, since a version lowered on the way out
        // would not show in the earlier comparison.
        QCOMPARE(SqliteFixture::userVersion(path), newer);
    }

    void failedUpgradeBlocksAndLeavesFileUntouched() {
        TestAppData env;
        const QString path = env.path("old/ruzidov.db");
        SqliteFixture::makeScoredDatabase(path, 1, 2, 20000);
        SqliteFixture::run(path, {"PRAGMA user_version = 40"});
        pointTo(env, path);
        // The step changes the schema first and throws afterwards. An upgrade that did not undo a
        // partly done step would leave half_done in the file, which the query on sqlite_master
        // further down would find.
        DatabaseService::setSchemaStepsForTesting({}, [](QSqlDatabase& db, int, int) {
            QSqlQuery(db).exec("CREATE TABLE half_done (x)");
            throw DatabaseException(QStringLiteral("step 41 refused"));
        });
        try {
            DatabaseService::instance().database();
            QFAIL("a failed upgrade must not open for work");
        } catch (const DatabaseUpgradeFailedException& e) {
            QVERIFY(e.message().contains("db_migrate.log"));
        }
        // Every later call refuses too.
        QVERIFY_THROWS_EXCEPTION(DatabaseUpgradeFailedException, DatabaseService::instance().database());
        const auto report = DatabaseService::instance().lastOpenReport();
        QCOMPARE(report->outcome, DatabaseOpenReport::Outcome::UpgradeFailed);
        // A failed upgrade leaves the safety copy in place, unlike a successful one, whose copy is
        // removed after verification.
        QVERIFY(QFileInfo(report->safetyCopyPath).isFile());
        DatabaseService::instance().closeDatabase();
        QCOMPARE(SqliteFixture::userVersion(path), 40);
        QVERIFY(SqliteFixture::query(path, "SELECT name FROM sqlite_master WHERE name='half_done'").isEmpty());
        QVERIFY(logText(env).contains("open v" + QString::number(DatabaseSchema::kVersion) + " failed " + path + " err=step 41 refused — opening as-is\n"));
        // The copy is more than an existing file: it holds both users that makeScoredDatabase()
        // was asked for.
        QCOMPARE(SqliteFixture::query(report->safetyCopyPath, "SELECT COUNT(*) FROM users"), QStringList{"2"});
    }

    void upgradeKeepsCopyOfOldFile() {
        TestAppData env;
        const QString path = env.path("old/ruzidov.db");
        SqliteFixture::makeScoredDatabase(path, 1, 2, 20000);
        SqliteFixture::run(path, {"PRAGMA user_version = 83"});
        pointTo(env, path);
        // Both start at -1, which no file here has as its version, so a step that never ran or
        // found no finished copy fails the comparisons below.
        int seenFrom = -1;
        int copyVersion = -1;
        DatabaseService::setSchemaStepsForTesting({}, [&](QSqlDatabase& db, int from, int) {
            seenFrom = from;
            // While the step runs, the old file's copy is there, complete.
            const QStringList copies = UpgradeSafetyCopy::copiesOf(path);
            // Exactly one copy with its final .bak ending is accepted. Otherwise copyVersion stays
            // -1 and the check after the open reports it, outside the callback.
            if (copies.size() == 1 && copies.first().endsWith(".bak")) {
                copyVersion = SqliteFixture::userVersion(copies.first());
            }
            // The step adds a column and leaves user_version alone. That the file still ends at
            // kVersion shows that the opening code stamps the version itself.
            QSqlQuery(db).exec("ALTER TABLE users ADD COLUMN upgraded INTEGER");
        });
        DatabaseService::instance().database();
        QCOMPARE(seenFrom, 83);
        QCOMPARE(copyVersion, 83);
        const auto report = DatabaseService::instance().lastOpenReport();
        QCOMPARE(report->outcome, DatabaseOpenReport::Outcome::Upgraded);
        DatabaseService::instance().closeDatabase();
        QCOMPARE(SqliteFixture::userVersion(path), DatabaseSchema::kVersion);
        // The copy's name carries the version found in the file: for this one the path is followed
        // by .v83- and a further part.
        QVERIFY(report->safetyCopyPath.startsWith(path + ".v83-"));
        // Opened and verified at the new schema, the copy is gone.
        QVERIFY(report->safetyCopyRemoved);
        QVERIFY(!QFileInfo::exists(report->safetyCopyPath));
    }

    void corruptFileGivesMessageNotCrash() {
        TestAppData env;
        const QString path = env.path("broken/ruzidov.db");
        // A run of one letter lacks the header that SQLite expects, so the engine refuses it as no
        // database. The same bytes are compared at the end to show that nothing was written.
        TestAppData::writeFile(path, QByteArray(20000, 'z'));
        pointTo(env, path);
        try {
            DatabaseService::instance().database();
            QFAIL("expected a refusal");
        } catch (const ServiceException& e) {
            QVERIFY(e.message().contains(path));
        }
        QVERIFY(!DatabaseService::instance().isOpen());
        // The file is left as it was.
        QCOMPARE(TestAppData::readFile(path), QByteArray(20000, 'z'));
    }

    void closeThenReopenRunsPatchesAgain() {
        TestAppData env;
        DatabaseService& service = DatabaseService::instance();
        service.database();
        QVERIFY(service.runtimeState().runtimeOnceDone);
        service.closeDatabase();
        // The flag belongs to the open connection and not to the process, so closing clears it and
        // the next open runs the patches again.
        QVERIFY(!service.runtimeState().runtimeOnceDone);
        QVERIFY(!service.isOpen());
        service.database();
        QVERIFY(service.runtimeState().runtimeOnceDone);
    }

    void wipeAndRecreate() {
        TestAppData env;
        DatabaseService& service = DatabaseService::instance();
        QSqlDatabase db = service.database();
        QSqlQuery(db).exec("CREATE TABLE marker (x)");
        service.wipeAndRecreateDatabase();
        QSqlDatabase fresh = service.database();
        // The table made before the wipe tells a new file from the old one reopened; the version
        // check then shows that the new file was given its schema.
        QVERIFY(!Sql_tableExists(fresh, "marker"));
        QCOMPARE(DatabaseService::userVersion(fresh), DatabaseSchema::kVersion);
    }

    // Read-only connections kept for the file end before it does: closed,
    // the shared connection is the last one and folds the write-ahead log
    // back (no log or shared memory left beside the file); wiped, the new
    // file is read afresh.
    void keptReadsEndWithTheFile_data() {
        QTest::addColumn<bool>("wipe");
        QTest::newRow("closed") << false;
        QTest::newRow("wiped and made again") << true;
    }
    void keptReadsEndWithTheFile() {
        QFETCH(bool, wipe);
        TestAppData env;
        DatabaseService& service = DatabaseService::instance();
        QSqlDatabase db = service.database();
        QSqlQuery(db).exec("CREATE TABLE kept_marker (x)");
        QSqlQuery(db).exec("INSERT INTO kept_marker VALUES (7)");
        const QString path = service.databasePath();
        // Counts the marker table through a kept read-only connection. A refused read gives -1, so
        // it can't pass for the 0 expected after a wipe.
        const auto markers = [&path] {
            qint64 n = -1;
            const QString refused =
                KeptReadConnections::run(path, {QStringLiteral("test"), 0}, 1024, [&n](QSqlDatabase& on) {
                    n = Sql::scalar(on, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'kept_marker'")->toLongLong();
                });
            return refused.isEmpty() ? n : -1;
        };
        QCOMPARE(markers(), qint64(1));
        // The connection used by markers() stays open after the read; this is the one that closing
        // or wiping has to end.
        QCOMPARE(KeptReadConnections::keptFor(path), 1);
        // Lets go of the test's own handle, so that it does not refer to the shared connection
        // while the service closes it.
        db = QSqlDatabase();
        if (wipe) {
            service.wipeAndRecreateDatabase();
            QCOMPARE(KeptReadConnections::keptFor(path), 0);
            QCOMPARE(service.databasePath(), path);
            // Besides showing the new file, this read makes a kept connection again, so the close
            // that follows has one to end in this case too.
            QCOMPARE(markers(), qint64(0));
            service.closeDatabase();
        } else {
            service.closeDatabase();
        }
        QCOMPARE(KeptReadConnections::keptFor(path), 0);
        // SQLite removes both side files when the last connection closes cleanly. Either of them
        // still being there would mean that some connection outlived closeDatabase().
        QVERIFY(!QFileInfo::exists(path + "-wal"));
        QVERIFY(!QFileInfo::exists(path + "-shm"));
    }

    void threadConnectionSeesSameFile() {
        TestAppData env;
        QSqlDatabase db = DatabaseService::instance().database();
        QSqlQuery(db).exec("CREATE TABLE shared_marker (x)");
        QSqlQuery(db).exec("INSERT INTO shared_marker VALUES (7)");
        auto future = QtConcurrent::run([]() {
            QSqlDatabase worker = DatabaseService::instance().openThreadConnection();
            QSqlQuery q(worker);
            int v = -1;
            if (q.exec("SELECT x FROM shared_marker") && q.next()) {
                v = q.value(0).toInt();
            }
            // The query goes first, then the handle, then the connection. QtSql warns and leaves
            // queries unusable when a connection is removed while something still refers to it.
            q = QSqlQuery();
            worker = QSqlDatabase();
            DatabaseService::releaseThreadConnection();
            return v;
        });
        QCOMPARE(future.result(), 7);
    }

private:
    // Matches any kind of schema object by its exact name. A query that fails also gives false,
    // the same as an absent table.
    static bool Sql_tableExists(QSqlDatabase& db, const char* name) {
        QSqlQuery q(db);
        q.prepare("SELECT 1 FROM sqlite_master WHERE name = ?");
        q.addBindValue(QString::fromLatin1(name));
        return q.exec() && q.next();
    }
};

QTEST_GUILESS_MAIN(TestDatabaseOpen)
#include "tst_database_open.moc"
