// The bound-statement helpers keep their statements prepared on the
// connection: what a kept statement answers must stay what a fresh one
// would, whatever happened to the connection or its tables in between.
#include "foundation/service_exception.h"
#include "storage/direct_statement.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/sqlite_fixture.h"
#include "support/sqlite_work_count.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>

class TstSqlHelpers : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QString path() const { return _dir.filePath(QStringLiteral("helpers.db")); }
    QSqlDatabase open(const QString& name) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path());
        [&] { QVERIFY(db.open()); }();
        return db;
    }

private slots:
    void cleanup() {
        SqliteFixture::closeAllConnections();
        QFile::remove(path());
    }

    void keptStatementFollowsTheTables() {
        QSqlDatabase db = open(QStringLiteral("a"));
        Sql::run(db, QStringLiteral("CREATE TABLE t (a INTEGER)"));
        Sql::run(db, QStringLiteral("INSERT INTO t (a) VALUES (?)"), {1});
        const QString all = QStringLiteral("SELECT * FROM t");
        QCOMPARE(Sql::row(db, all)->keys(), QStringList{"a"});
        // A column added after the statement was kept.
        Sql::run(db, QStringLiteral("ALTER TABLE t ADD COLUMN b TEXT DEFAULT 'x'"));
        QCOMPARE(Sql::row(db, all)->keys(), (QStringList{"a", "b"}));
        QCOMPARE(Sql::row(db, all)->value("b").toString(), QString("x"));
        // The table dropped (a kept statement does not hold it) and made
        // again with other columns.
        Sql::run(db, QStringLiteral("DROP TABLE t"));
        bool refused = false;
        try {
            Sql::rows(db, all);
        } catch (const DatabaseException& e) {
            refused = e.message().contains(QStringLiteral("no such table"));
        }
        QVERIFY(refused);
        Sql::run(db, QStringLiteral("CREATE TABLE t (c TEXT)"));
        Sql::run(db, QStringLiteral("INSERT INTO t (c) VALUES (?)"), {QStringLiteral("y")});
        QCOMPARE(Sql::row(db, all)->value("c").toString(), QString("y"));
    }

    // A kept statement asks for the schema's version only when its "*"
    // stands for columns; a count or a product does not pay that read.
    void schemaReadOnlyForColumnStars_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("readsSchema");
        QTest::newRow("select star") << "SELECT * FROM t" << true;
        QTest::newRow("table star") << "SELECT t.* FROM t" << true;
        QTest::newRow("star after a column") << "SELECT a, * FROM t" << true;
        QTest::newRow("distinct star") << "select distinct * from t" << true;
        QTest::newRow("count star") << "SELECT COUNT(*) FROM t" << false;
        QTest::newRow("count star spaced") << "SELECT count( * ) FROM t WHERE a > ?" << false;
        QTest::newRow("product") << "SELECT a * 2 FROM t" << false;
        QTest::newRow("product of columns") << "SELECT SUM(a*a) FROM t" << false;
        QTest::newRow("no star") << "SELECT a FROM t" << false;
    }
    void schemaReadOnlyForColumnStars() {
        QFETCH(QString, sql);
        QFETCH(bool, readsSchema);
        QSqlDatabase db = open(QStringLiteral("stars"));
        Sql::run(db, QStringLiteral("CREATE TABLE t (a INTEGER)"));
        Sql::run(db, QStringLiteral("INSERT INTO t (a) VALUES (?)"), {3});
        const QVariantList binds = sql.contains(QLatin1Char('?')) ? QVariantList{0} : QVariantList{};
        Sql::rows(db, sql, binds); // kept from here on
        SqliteWorkCount work(db);
        Sql::rows(db, sql, binds);
        const bool read = work.statementTexts().filter(QStringLiteral("schema_version")).size() > 0;
        QCOMPARE(read, readsSchema);
    }

    // Closed and opened again, or removed and added again under the same
    // name: the kept statements of the old connection are not used.
    void keptStatementOutlivesNoConnection() {
        {
            QSqlDatabase db = open(QStringLiteral("b"));
            Sql::run(db, QStringLiteral("CREATE TABLE t (a INTEGER)"));
            Sql::run(db, QStringLiteral("INSERT INTO t (a) VALUES (?)"), {7});
            QCOMPARE(Sql::count(db, QStringLiteral("SELECT SUM(a) FROM t")), qint64(7));
            db.close();
            QVERIFY(db.open());
            QCOMPARE(Sql::count(db, QStringLiteral("SELECT SUM(a) FROM t")), qint64(7));
            Sql::run(db, QStringLiteral("INSERT INTO t (a) VALUES (?)"), {1});
            QCOMPARE(Sql::count(db, QStringLiteral("SELECT SUM(a) FROM t")), qint64(8));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("b"));
        QSqlDatabase db = open(QStringLiteral("b"));
        Sql::run(db, QStringLiteral("INSERT INTO t (a) VALUES (?)"), {2});
        QCOMPARE(Sql::count(db, QStringLiteral("SELECT SUM(a) FROM t")), qint64(10));
    }

    // A refused write is refused every time and changes nothing; the next
    // values go through the same statement.
    void refusedWriteStaysRefused() {
        QSqlDatabase db = open(QStringLiteral("c"));
        Sql::run(db, QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY, n INTEGER)"));
        const QString insert = QStringLiteral("INSERT INTO t (a, n) VALUES (?, ?)");
        QCOMPARE(Sql::run(db, insert, {1, 1}), 1);
        for (int i = 0; i < 2; ++i) {
            bool refused = false;
            try {
                Sql::run(db, insert, {1, 2});
            } catch (const DatabaseException& e) {
                refused = e.message().contains(QStringLiteral("UNIQUE"));
            }
            QVERIFY(refused);
        }
        QCOMPARE(Sql::run(db, insert, {2, 5}), 1);
        QCOMPARE(Sql::count(db, QStringLiteral("SELECT SUM(n) FROM t")), qint64(6));
        QCOMPARE(Sql::run(db, QStringLiteral("UPDATE t SET n = n + 1")), 2);
    }

    // Two connections on one file keep their own statements; a read left
    // unfinished never blocks the other connection's write.
    void connectionsKeepTheirOwnStatements() {
        QSqlDatabase one = open(QStringLiteral("d1"));
        Sql::run(one, QStringLiteral("PRAGMA journal_mode=WAL"));
        Sql::run(one, QStringLiteral("CREATE TABLE t (a INTEGER)"));
        Sql::run(one, QStringLiteral("INSERT INTO t (a) VALUES (1), (2), (3)"));
        QSqlDatabase two = open(QStringLiteral("d2"));
        const QString first = QStringLiteral("SELECT a FROM t ORDER BY a");
        QCOMPARE(Sql::scalar(one, first)->toInt(), 1); // two rows left unread
        QCOMPARE(Sql::run(two, QStringLiteral("DELETE FROM t WHERE a = 1")), 1);
        QCOMPARE(Sql::scalar(one, first)->toInt(), 2);
        QCOMPARE(Sql::scalar(two, first)->toInt(), 2);
        // More texts than are kept: every one still answers.
        for (int i = 0; i < 600; ++i) {
            QCOMPARE(Sql::count(one, QStringLiteral("SELECT COUNT(*) + %1 FROM t").arg(i)), qint64(2 + i));
        }
        QCOMPARE(Sql::count(one, QStringLiteral("SELECT COUNT(*) FROM t")), qint64(2));
    }
    // A savepoint rolled back, by its caller or by a throw, takes back its
    // own rows and those of the guards inside it; the outer transaction
    // goes on and commits the rest. Each case runs twice on the connection
    // and once more after it was closed and opened, so the guards' kept
    // statements are reused and then prepared again.
    void nestedRollbackKeepsTheOuterTransaction_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("undone");
        QTest::addColumn<bool>("byThrow");
        QTest::addColumn<QString>("kept");
        QTest::newRow("inner rolled back") << 2 << 2 << false << "1a,1b";
        QTest::newRow("inner left by a throw") << 2 << 2 << true << "1a,1b";
        QTest::newRow("middle of three rolled back") << 3 << 2 << false << "1a,1b";
        QTest::newRow("innermost of three left by a throw") << 3 << 3 << true << "1a,1b,2a,2b";
        QTest::newRow("none undone") << 3 << 0 << false << "1a,1b,2a,2b,3a,3b";
    }
    void nestedRollbackKeepsTheOuterTransaction() {
        QFETCH(int, levels);
        QFETCH(int, undone);
        QFETCH(bool, byThrow);
        QFETCH(QString, kept);
        const QString name = QStringLiteral("nested");
        QSqlDatabase db = open(name);
        Sql::run(db, QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, mark TEXT)"));
        const auto insert = [&](int depth, const char* step) {
            Sql::run(db, QStringLiteral("INSERT INTO t (mark) VALUES (?)"),
                     {QString::number(depth) + QLatin1String(step)});
        };
        std::function<void(int)> guard = [&](int depth) {
            SqlTransaction tx(db);
            QCOMPARE(tx.isNested(), depth > 1);
            insert(depth, "a");
            if (depth < levels) {
                try {
                    guard(depth + 1);
                } catch (const std::runtime_error&) {
                    QVERIFY(byThrow && depth + 1 == undone);
                }
            }
            insert(depth, "b");
            if (depth == undone) {
                if (byThrow) {
                    throw std::runtime_error("undone");
                }
                tx.rollback();
                return;
            }
            tx.commit();
        };
        for (int run = 0; run < 3; ++run) {
            if (run == 2) {
                db.close();
                QVERIFY(db.open());
            }
            Sql::run(db, QStringLiteral("DELETE FROM t"));
            guard(1);
            QVERIFY(!SqlTransaction::isOpenOn(name));
            QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT group_concat(mark, ',') FROM (SELECT mark FROM t "
                                                    "ORDER BY mark)"))
                         ->toString(),
                     kept);
            // Nothing is left open on the connection: a plain transaction
            // begins and ends.
            Sql::run(db, QStringLiteral("BEGIN"));
            Sql::run(db, QStringLiteral("ROLLBACK"));
        }
    }

    // A transaction refused because another connection writes is reported
    // at once and leaves no guard open; once the other commits, the next
    // guard on the same connection begins and commits.
    void refusedBeginLeavesTheGuardUsable() {
        QSqlDatabase one = open(QStringLiteral("w1"));
        Sql::run(one, QStringLiteral("PRAGMA journal_mode=WAL"));
        Sql::run(one, QStringLiteral("CREATE TABLE t (a INTEGER)"));
        QSqlDatabase two = open(QStringLiteral("w2"));
        Sql::run(two, QStringLiteral("PRAGMA busy_timeout=0"));
        {
            SqlTransaction tx(two); // the statements of two kept from here on
            tx.commit();
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            SqlTransaction writing(one);
            Sql::run(one, QStringLiteral("INSERT INTO t (a) VALUES (1)"));
            bool refused = false;
            try {
                SqlTransaction tx(two);
            } catch (const DatabaseException& e) {
                refused = e.message().contains(QStringLiteral("locked"));
            }
            QVERIFY(refused);
            QVERIFY(!SqlTransaction::isOpenOn(QStringLiteral("w2")));
            writing.commit();
            SqlTransaction tx(two);
            Sql::run(two, QStringLiteral("INSERT INTO t (a) VALUES (10)"));
            tx.commit();
        }
        QCOMPARE(Sql::count(one, QStringLiteral("SELECT SUM(a) FROM t")), qint64(22));
    }

    // A DirectStatement steps the connection's kept statement for its
    // text: prepared once, given back with no row open, one of its own
    // while the kept one is stepped, and prepared again after the
    // connection closed or the table changed shape.
    void directStatementsShareTheKeptOne() {
        QSqlDatabase db = open(QStringLiteral("direct"));
        Sql::run(db, QStringLiteral("CREATE TABLE t (a INTEGER)"));
        Sql::run(db, QStringLiteral("INSERT INTO t (a) VALUES (1), (2), (3)"));
        const QString above = QStringLiteral("SELECT a FROM t WHERE a > ? ORDER BY a");
        const auto rowsAbove = [&](int from) {
            DirectStatement q(db, above);
            q.bind({from});
            QList<qint64> out;
            while (q.next()) {
                out << q.whole(0);
            }
            return out;
        };
        const auto statements = [&] {
            int n = 0;
            for (sqlite3_stmt* s = sqlite3_next_stmt(Sql::sqliteHandle(db), nullptr); s;
                 s = sqlite3_next_stmt(Sql::sqliteHandle(db), s)) {
                ++n;
            }
            return n;
        };
        QCOMPARE(rowsAbove(0), (QList<qint64>{1, 2, 3}));
        const int kept = statements();
        QCOMPARE(rowsAbove(1), (QList<qint64>{2, 3}));
        QCOMPARE(rowsAbove(5), QList<qint64>{});
        QCOMPARE(statements(), kept);

        // Two at once: each steps its own rows.
        {
            DirectStatement one(db, above);
            DirectStatement two(db, above);
            one.bind({0});
            two.bind({2});
            QVERIFY(one.next());
            QVERIFY(two.next());
            QCOMPARE(one.whole(0), qint64(1));
            QCOMPARE(two.whole(0), qint64(3));
            QVERIFY(one.next());
            QCOMPARE(one.whole(0), qint64(2));
            QVERIFY(!two.next());
        }
        QCOMPARE(rowsAbove(0), (QList<qint64>{1, 2, 3}));

        // Left after its first row: no statement of the connection is
        // still reading, so another connection writes at once.
        {
            DirectStatement q(db, above);
            q.bind({0});
            QVERIFY(q.next());
        }
        for (sqlite3_stmt* s = sqlite3_next_stmt(Sql::sqliteHandle(db), nullptr); s;
             s = sqlite3_next_stmt(Sql::sqliteHandle(db), s)) {
            QVERIFY2(!sqlite3_stmt_busy(s), sqlite3_sql(s));
        }
        QSqlDatabase other = open(QStringLiteral("direct-other"));
        Sql::run(other, QStringLiteral("PRAGMA busy_timeout=0"));
        QCOMPARE(Sql::run(other, QStringLiteral("INSERT INTO t (a) VALUES (4)")), 1);
        QCOMPARE(rowsAbove(2), (QList<qint64>{3, 4}));

        // A column added, then the connection closed and opened again.
        const QString all = QStringLiteral("SELECT * FROM t ORDER BY a LIMIT 1");
        {
            DirectStatement q(db, all);
            q.bind({});
            QVERIFY(q.next());
            QCOMPARE(q.columnCount(), 1);
        }
        Sql::run(other, QStringLiteral("ALTER TABLE t ADD COLUMN b TEXT DEFAULT 'x'"));
        {
            DirectStatement q(db, all);
            q.bind({});
            QVERIFY(q.next());
            QCOMPARE(q.columnCount(), 2);
            QCOMPARE(q.string(1), QStringLiteral("x"));
        }
        db.close();
        QVERIFY(db.open());
        QCOMPARE(rowsAbove(3), QList<qint64>{4});
        Sql::forgetKeptStatements(db);
        QCOMPARE(rowsAbove(0), (QList<qint64>{1, 2, 3, 4}));

        // A text the database refuses is refused each time.
        for (int i = 0; i < 2; ++i) {
            QVERIFY_THROWS_EXCEPTION(DatabaseException, DirectStatement(db, QStringLiteral("SELECT nothing FROM t")));
        }
    }
};

QTEST_GUILESS_MAIN(TstSqlHelpers)
#include "tst_sql_helpers.moc"
