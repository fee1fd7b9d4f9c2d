// A set of stored values asked about through a function answers as an IN
// list of the same values does, for a text column's texts, bytes and nulls;
// the rows a statement keeps with it are those it keeps with the IN list;
// and the function is gone from the connection once the set is.
#include "foundation/service_exception.h"
#include "storage/direct_statement.h"
#include "storage/text_set_function.h"
#include "support/sqlite_fixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TstTextSetFunction : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QString path() const { return _dir.filePath(QStringLiteral("set.db")); }
    QSqlDatabase open() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("set"));
        db.setDatabaseName(path());
        [&] { QVERIFY(db.open()); }();
        return db;
    }
    // The set made from the listed values as a reader makes it: texts as
    // texts, bytes as bytes, nulls left out.
    static void fill(QSqlDatabase& db, TextSetFunction& set) {
        DirectStatement q(db, QStringLiteral("SELECT v, typeof(v) = 'blob' FROM listed"));
        q.bind({});
        while (q.next()) {
            if (q.isNull(0)) {
                continue;
            }
            if (q.whole(1) != 0) {
                set.insertBytes(q.utf8(0));
            } else {
                set.insertText(q.utf8(0));
            }
        }
    }

private slots:
    void cleanup() {
        SqliteFixture::closeAllConnections();
        QFile::remove(path());
    }

    void answersAsAnInList_data() {
        QTest::addColumn<QString>("asked");
        QTest::newRow("a listed text") << "'inv-1'";
        QTest::newRow("a text not listed") << "'inv-9'";
        QTest::newRow("a text differing in case") << "'INV-1'";
        QTest::newRow("a text with a trailing blank") << "'inv-1 '";
        QTest::newRow("the empty text") << "''";
        QTest::newRow("Arabic text") << "'فاتورة'";
        QTest::newRow("listed bytes") << "x'0102'";
        QTest::newRow("bytes of a listed text") << "CAST('inv-1' AS BLOB)";
        QTest::newRow("a text of listed bytes") << "CAST(x'0102' AS TEXT)";
        QTest::newRow("null") << "NULL";
        QTest::newRow("a number stored as text") << "12";
    }
    void answersAsAnInList() {
        QFETCH(QString, asked);
        QSqlDatabase db = open();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE listed (v TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO listed VALUES ('inv-1'), ('فاتورة'), (x'0102'), (NULL), ('12'), "
                                      "('')")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE asked (x TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO asked VALUES (%1)").arg(asked)));
        TextSetFunction set(db, QStringLiteral("in_listed"));
        fill(db, set);
        QCOMPARE(set.size(), qsizetype(5));
        DirectStatement both(db, QStringLiteral("SELECT x IN (SELECT v FROM listed) IS 1, in_listed(x) FROM asked"));
        both.bind({});
        QVERIFY(both.next());
        QCOMPARE(both.whole(1), both.whole(0));
    }

    // Taken off the connection with the set: a statement naming it is
    // refused afterwards, also the one the connection kept prepared from
    // before (refused once it is run).
    void goneWithTheSet() {
        QSqlDatabase db = open();
        {
            TextSetFunction set(db, QStringLiteral("in_listed"));
            set.insertText("a");
            DirectStatement q(db, QStringLiteral("SELECT in_listed('a')"));
            q.bind({});
            QVERIFY(q.next());
            QCOMPARE(q.whole(0), qint64(1));
        }
        const auto run = [&db] {
            DirectStatement q(db, QStringLiteral("SELECT in_listed('a')"));
            q.bind({});
            q.next();
        };
        QVERIFY_THROWS_EXCEPTION(DatabaseException, run());
        QVERIFY_THROWS_EXCEPTION(DatabaseException, run());
        // Named again, the kept statement asks the new set.
        TextSetFunction again(db, QStringLiteral("in_listed"));
        again.insertText("b");
        DirectStatement q(db, QStringLiteral("SELECT in_listed('a')"));
        q.bind({});
        QVERIFY(q.next());
        QCOMPARE(q.whole(0), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TstTextSetFunction)
#include "tst_text_set_function.moc"
