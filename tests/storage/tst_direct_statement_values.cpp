// A statement read in place hands out each value as QtSql's SQLite driver
// does: the same type, the same null-ness (a null is a null QVariant of the
// type QtSql gives it), the same value, for every storage class and for
// columns whose declared type converts what is stored; the same column
// names; and values bound the way QtSql binds them (a null QString as null).
// A text read after the same text is the earlier value, shared. Rows held
// as read (HeldRows) and turned into values later give the same values. The
// bound-statement helpers (Sql), which step their statements on SQLite's
// handle too, give and bind the same values and word a refusal as QtSql.
#include "foundation/service_exception.h"
#include "storage/direct_statement.h"
#include "storage/held_rows.h"
#include "storage/repeated_texts.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/utf8_text.h"
#include "support/sqlite_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QUuid>
#include <QTemporaryDir>
#include <QTest>

#include <bit>

namespace {
// What tells two values apart for a caller: type, null-ness, value, and for
// texts and bytes whether the text itself is null. Reals bit for bit, so a
// negative zero is not taken for zero.
QString difference(const QVariant& direct, const QVariant& qt) {
    const auto describe = [](const QVariant& v) {
        return QStringLiteral("%1 %2 null=%3").arg(QString::fromLatin1(v.metaType().name()), v.toString()).arg(v.isNull());
    };
    bool same = direct.typeId() == qt.typeId() && direct.isNull() == qt.isNull();
    if (same && !qt.isNull()) {
        switch (qt.typeId()) {
        case QMetaType::Double:
            same = std::bit_cast<quint64>(direct.toDouble()) == std::bit_cast<quint64>(qt.toDouble());
            break;
        case QMetaType::QString:
            same = direct.toString() == qt.toString() && direct.toString().isNull() == qt.toString().isNull();
            break;
        case QMetaType::QByteArray:
            same = direct.toByteArray() == qt.toByteArray() &&
                   direct.toByteArray().isNull() == qt.toByteArray().isNull();
            break;
        default:
            same = direct == qt;
        }
    }
    return same ? QString() : describe(direct) + QStringLiteral(" against QtSql's ") + describe(qt);
}
} // namespace

class TstDirectStatementValues : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QString path() const { return _dir.filePath(QStringLiteral("values.db")); }
    QSqlDatabase open() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("values"));
        db.setDatabaseName(path());
        [&] { QVERIFY(db.open()); }();
        return db;
    }

private slots:
    void cleanup() {
        SqliteFixture::closeAllConnections();
        QFile::remove(path());
    }

    // Each stored value under each declared type, read back both ways.
    void valuesAsQtSqlGivesThem_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole number") << "i" << "42";
        QTest::newRow("largest whole number") << "i" << "9223372036854775807";
        QTest::newRow("negative whole number") << "i" << "-7";
        QTest::newRow("whole number in a REAL column reads real") << "r" << "3";
        QTest::newRow("real") << "r" << "1.25";
        QTest::newRow("negative zero") << "r" << "-0.0";
        QTest::newRow("very large real") << "r" << "1e308";
        QTest::newRow("real in a column of no type") << "x" << "2.5";
        QTest::newRow("number text in an INTEGER column") << "i" << "'12'";
        QTest::newRow("text in a REAL column stays text") << "r" << "'n/a'";
        QTest::newRow("text") << "t" << "'tea'";
        QTest::newRow("empty text") << "t" << "''";
        QTest::newRow("Arabic text") << "t" << "'شاي أخضر'";
        QTest::newRow("text beyond the basic plane") << "t" << "'☕ 𝄞'";
        QTest::newRow("number in a TEXT column reads text") << "t" << "5";
        // Stored bytes that are not plain UTF-8: read as SQLite turns them.
        QTest::newRow("text with a zero byte inside") << "t" << "CAST(x'610062' AS TEXT)";
        QTest::newRow("stray continuation byte") << "t" << "CAST(x'6180' AS TEXT)";
        QTest::newRow("lead byte without its continuation") << "t" << "CAST(x'61d8' AS TEXT)";
        QTest::newRow("three-byte form cut short") << "t" << "CAST(x'e2982061' AS TEXT)";
        QTest::newRow("overlong form of a letter") << "t" << "CAST(x'c1a1' AS TEXT)";
        QTest::newRow("overlong three-byte form") << "t" << "CAST(x'e0808061' AS TEXT)";
        QTest::newRow("overlong form of an Arabic letter") << "t" << "CAST(x'e098aa' AS TEXT)";
        QTest::newRow("encoded surrogate") << "t" << "CAST(x'eda080' AS TEXT)";
        QTest::newRow("U+FFFE") << "t" << "CAST(x'efbfbe' AS TEXT)";
        QTest::newRow("U+FFFF after Arabic") << "t" << "CAST(x'd8b4efbfbf' AS TEXT)";
        QTest::newRow("beyond U+10FFFF") << "t" << "CAST(x'f4908080' AS TEXT)";
        QTest::newRow("five-byte lead") << "t" << "CAST(x'f888808080' AS TEXT)";
        QTest::newRow("last character of the planes") << "t" << "CAST(x'f48fbfbd' AS TEXT)";
        QTest::newRow("Latin-1 bytes") << "t" << "CAST(x'e9e8' AS TEXT)";
        QTest::newRow("Arabic then a lone byte") << "t" << "CAST(x'd8b4d8a7d98a' AS TEXT)";
        QTest::newRow("bytes") << "b" << "x'00ff10'";
        QTest::newRow("no bytes") << "b" << "x''";
        QTest::newRow("null whole number") << "i" << "NULL";
        QTest::newRow("null real") << "r" << "NULL";
        QTest::newRow("null text") << "t" << "NULL";
        QTest::newRow("null bytes") << "b" << "NULL";
        QTest::newRow("null of no type") << "x" << "NULL";
    }
    void valuesAsQtSqlGivesThem() {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QSqlDatabase db = open();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE v (i INTEGER, r REAL, t TEXT, b BLOB, x)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO v (%1) VALUES (%2)").arg(column, stored)));
        // The column itself and an expression over it (no declared type).
        const QString sql = QStringLiteral("SELECT %1, (SELECT %1 FROM v) FROM v").arg(column);
        QSqlQuery qt(db);
        QVERIFY(qt.exec(sql) && qt.next());
        DirectStatement direct(db, sql);
        direct.bind({});
        QVERIFY(direct.next());
        for (int i = 0; i < 2; ++i) {
            const QVariant first = direct.value(i);
            const QString d = difference(first, qt.value(i));
            QVERIFY2(d.isEmpty(), qPrintable(d));
            if (direct.kind(i) == DirectStatement::Kind::text || direct.kind(i) == DirectStatement::Kind::null) {
                // A text made whole, and read by the typed rows' rules.
                const QString once = direct.string(i);
                for (const QString& made : {once, RowColumns::text(direct, i), RowColumns::text(direct, i, once),
                                            RowColumns::text(direct, i, QStringLiteral("other")),
                                            RowColumns::text(direct, i, QString())}) {
                    QCOMPARE(made, qt.value(i).toString());
                    QCOMPARE(made.isNull(), qt.value(i).isNull());
                }
                // A text read after the same text is that text, shared.
                if (!once.isEmpty()) {
                    QCOMPARE(RowColumns::text(direct, i, once).constData(), once.constData());
                }
            }
            // Read again after the same value, after another text and after
            // a number: the same value each time, a repeated text shared.
            for (const QVariant& previous : {first, QVariant(QStringLiteral("other")), QVariant(qlonglong(42))}) {
                const QVariant again = direct.value(i, previous);
                const QString a = difference(again, qt.value(i));
                QVERIFY2(a.isEmpty(), qPrintable(a));
            }
            if (first.typeId() == QMetaType::QString && !first.isNull()) {
                const QVariant again = direct.value(i, first);
                QCOMPARE(static_cast<const QString*>(again.constData())->constData(),
                         static_cast<const QString*>(first.constData())->constData());
            }
        }
        // Through the helpers: every row as a map, one row, the first value.
        const auto rows = Sql::rows(db, sql);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows.front().size(), qsizetype(2));
        const QString r = difference(rows.front().value(QString(column)), qt.value(0));
        QVERIFY2(r.isEmpty(), qPrintable(r));
        const auto one = Sql::row(db, sql);
        QVERIFY(one.has_value());
        QCOMPARE(one->keys(), rows.front().keys());
        const auto first = Sql::scalar(db, sql);
        QVERIFY(first.has_value());
        const QString f = difference(*first, qt.value(0));
        QVERIFY2(f.isEmpty(), qPrintable(f));
        // Held, with a key before the columns and without.
        for (const bool keyed : {false, true}) {
            DirectStatement source(db, keyed ? QStringLiteral("SELECT 7, %1, (SELECT %1 FROM v) FROM v").arg(column)
                                             : sql);
            source.bind({});
            HeldRows held;
            held.readAll(source, keyed);
            QCOMPARE(held.size(), qsizetype(1));
            QCOMPARE(held.columns(), 2);
            if (keyed) {
                QCOMPARE(held.key(0), qint64(7));
            }
            for (int i = 0; i < 2; ++i) {
                const QVariant first = held.value(0, i);
                const QString d = difference(first, qt.value(i));
                QVERIFY2(d.isEmpty(), qPrintable(d));
                QCOMPARE(held.isText(0, i), qt.value(i).typeId() == QMetaType::QString && !qt.value(i).isNull());
                if (held.isText(0, i)) {
                    QCOMPARE(held.text(0, i).toString(), qt.value(i).toString());
                }
                for (const QVariant& previous : {first, QVariant(QStringLiteral("other")), QVariant(qlonglong(42))}) {
                    const QString a = difference(held.value(0, i, previous), qt.value(i));
                    QVERIFY2(a.isEmpty(), qPrintable(a));
                }
            }
        }
    }

    // Many rows held: texts longer than a block and more rows than the
    // first room made for them keep every value, in order.
    // A column that repeats a few stored texts, odd bytes among them, gives
    // each row the text its own bytes read as, made once per distinct text.
    void repeatedTextsGiveEachRowItsOwnText() {
        QSqlDatabase db = open();
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE v (id INTEGER PRIMARY KEY, t TEXT)"));
        const QStringList stored{QStringLiteral("'tea'"), QStringLiteral("CAST(x'6180' AS TEXT)"),
                                 QStringLiteral("'شاي'"), QStringLiteral("NULL"), QStringLiteral("CAST(x'61d8' AS TEXT)"),
                                 QStringLiteral("5"), QStringLiteral("CAST(x'e0808061' AS TEXT)")};
        for (int i = 0; i < 5 * int(stored.size()); ++i) {
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO v (id, t) VALUES (%1, %2)")
                                           .arg(i)
                                           .arg(stored.at((i * 3) % stored.size()))));
        }
        const auto shown = [](const QString& text) { return QStringLiteral("<") + text + QStringLiteral(">"); };
        for (const std::size_t limit : {std::size_t(2), std::size_t(32)}) {
            RepeatedTexts texts(limit);
            int made = 0;
            const auto counted = [&](const QString& text) {
                ++made;
                return shown(text);
            };
            DirectStatement q(db, QStringLiteral("SELECT t, t FROM v ORDER BY id"));
            int rows = 0;
            while (q.next()) {
                const QString expected = shown(RowColumns::text(q, 1));
                QCOMPARE(texts.of(q, 0, counted), expected);
                ++rows;
            }
            QCOMPARE(rows, 5 * int(stored.size()));
            if (limit == 32) {
                QCOMPARE(made, int(stored.size()));
            }
        }
    }

    void heldRowsKeepManyRows() {
        QSqlDatabase db = open();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE v (id INTEGER PRIMARY KEY, t TEXT, n REAL)")));
        QVERIFY(db.transaction());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO v (id, t, n) VALUES (?, ?, ?)")));
        const auto text = [](int i) {
            return i % 997 == 0 ? QString(600000 + i, QChar(u'ع')) : QStringLiteral("item %1").arg(i);
        };
        for (int i = 1; i <= 20000; ++i) {
            q.addBindValue(i);
            q.addBindValue(i % 7 == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(text(i)));
            q.addBindValue(i * 0.5);
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
        DirectStatement source(db, QStringLiteral("SELECT id, t, n FROM v ORDER BY id"));
        source.bind({});
        HeldRows held;
        held.readAll(source, true, 10);
        QCOMPARE(held.size(), qsizetype(20000));
        QCOMPARE(held.names(), QStringList({"t", "n"}));
        for (qsizetype r = 0; r < held.size(); ++r) {
            const int i = int(r) + 1;
            QCOMPARE(held.key(r), qint64(i));
            const QVariant t = held.value(r, 0);
            if (i % 7 == 0) {
                QVERIFY(t.isNull());
            } else {
                QCOMPARE(t.toString(), text(i));
            }
            QCOMPARE(held.value(r, 1).toDouble(), i * 0.5);
        }
    }

    // Keys of report rows: the names QtSql's record gives the columns.
    void columnNamesAsQtSqlNamesThem() {
        QSqlDatabase db = open();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE v (i INTEGER, t TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO v VALUES (1, 'a')")));
        const QString sql = QStringLiteral("SELECT i, v.t, i AS total, t AS \"a.b\", i AS \"say \"\"x\"\"\", i + 1, "
                                           "COALESCE(t, 0) FROM v");
        QSqlQuery qt(db);
        QVERIFY(qt.exec(sql));
        DirectStatement direct(db, sql);
        const QSqlRecord record = qt.record();
        QCOMPARE(direct.columnCount(), record.count());
        for (int i = 0; i < record.count(); ++i) {
            QCOMPARE(direct.columnName(i), record.fieldName(i));
        }
    }

    // Bound values land as QtSql binds them: a null QString as null (a
    // QVariant that is not null in Qt 6), an empty one as empty text, bytes
    // as bytes.
    void bindsAsQtSqlBinds_data() {
        QTest::addColumn<QVariant>("bound");
        QTest::newRow("null QString") << QVariant(QString());
        QTest::newRow("empty QString") << QVariant(QStringLiteral(""));
        QTest::newRow("text") << QVariant(QStringLiteral("code"));
        QTest::newRow("null QVariant") << QVariant();
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01", 2));
        QTest::newRow("whole number") << QVariant(qlonglong(5));
        QTest::newRow("real") << QVariant(0.5);
        QTest::newRow("int") << QVariant(-3);
        QTest::newRow("unsigned int") << QVariant(4000000000u);
        QTest::newRow("unsigned long long") << QVariant(qulonglong(18000000000000000000ull));
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("float") << QVariant(1.5f);
        QTest::newRow("null bytes") << QVariant(QByteArray());
        QTest::newRow("empty bytes") << QVariant(QByteArray(""));
        QTest::newRow("Arabic text") << QVariant(QStringLiteral("شاي أخضر ☕ 𝄞"));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123)));
        QTest::newRow("null date and time") << QVariant(QDateTime());
        QTest::newRow("date") << QVariant(QDate(2026, 12, 19));
        QTest::newRow("time") << QVariant(QTime(8, 5, 1, 20));
        QTest::newRow("uuid") << QVariant(QUuid(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}")));
        QTest::newRow("null uuid") << QVariant(QUuid());
        QTest::newRow("text already UTF-8") << Utf8Text::value(QStringLiteral("{\"name\":\"شاي ☕ 𝄞\"}").toUtf8());
        QTest::newRow("empty text already UTF-8") << Utf8Text::value(QByteArray());
    }
    void bindsAsQtSqlBinds() {
        QFETCH(QVariant, bound);
        QSqlDatabase db = open();
        const QString sql = QStringLiteral("SELECT ?, typeof(?)");
        QSqlQuery qt(db);
        QVERIFY(qt.prepare(sql));
        qt.addBindValue(bound);
        qt.addBindValue(bound);
        QVERIFY(qt.exec() && qt.next());
        DirectStatement direct(db, sql);
        direct.bind({bound, bound});
        QVERIFY(direct.next());
        QCOMPARE(direct.value(1).toString(), qt.value(1).toString());
        const QString d = difference(direct.value(0), qt.value(0));
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // The helpers, read back and written: the same value and storage
        // class as QtSql's.
        const auto row = Sql::row(db, sql, {bound, bound});
        QVERIFY(row.has_value());
        QCOMPARE(row->keys(), QStringList({qt.record().fieldName(0), qt.record().fieldName(1)}));
        const QString h = difference(row->value(qt.record().fieldName(0)), qt.value(0));
        QVERIFY2(h.isEmpty(), qPrintable(h));
        QCOMPARE(row->value(qt.record().fieldName(1)).toString(), qt.value(1).toString());
        QSqlQuery table(db);
        QVERIFY(table.exec(QStringLiteral("CREATE TABLE w (k INTEGER, v)")));
        QVERIFY(table.prepare(QStringLiteral("INSERT INTO w (k, v) VALUES (1, ?)")));
        table.addBindValue(bound);
        QVERIFY(table.exec());
        QCOMPARE(Sql::run(db, QStringLiteral("INSERT INTO w (k, v) VALUES (2, ?)"), {bound}), 1);
        const auto stored = Sql::rows(db, QStringLiteral("SELECT typeof(v) AS kind, quote(v) AS shown FROM w ORDER BY k"));
        QCOMPARE(stored.size(), std::size_t(2));
        QCOMPARE(stored[1], stored[0]);
    }

    // A refusal reads as QtSql words it (SQLite's words, then the driver's),
    // so the texts that explain it to the user still match; the statement
    // stays usable.
    void refusalsWordedAsQtSql_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("binds");
        QTest::newRow("duplicate key") << "INSERT INTO k (id, n) VALUES (?, ?)" << QVariantList{1, 5};
        QTest::newRow("check") << "INSERT INTO k (id, n) VALUES (?, ?)" << QVariantList{2, -1};
        QTest::newRow("raised by a trigger") << "UPDATE k SET n = ? WHERE id = ?" << QVariantList{99, 1};
    }
    void refusalsWordedAsQtSql() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, binds);
        QSqlDatabase db = open();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE k (id INTEGER PRIMARY KEY, n INTEGER CHECK (n >= 0))")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO k VALUES (1, 1)")));
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER k_cap BEFORE UPDATE ON k WHEN NEW.n > 50 "
                                      "BEGIN SELECT RAISE(ABORT, 'over the cap'); END")));
        QSqlQuery qt(db);
        QVERIFY(qt.prepare(sql));
        for (const QVariant& v : binds) {
            qt.addBindValue(v);
        }
        QVERIFY(!qt.exec());
        const QString expected = qt.lastError().text();
        qt.finish();
        for (int i = 0; i < 2; ++i) {
            QString message;
            try {
                Sql::run(db, sql, binds);
            } catch (const DatabaseException& e) {
                message = e.message();
            }
            QCOMPARE(message, expected);
        }
        QCOMPARE(Sql::count(db, QStringLiteral("SELECT n FROM k WHERE id = 1")), qint64(1));
        QCOMPARE(Sql::run(db, QStringLiteral("UPDATE k SET n = ? WHERE id = ?"), {7, 1}), 1);
    }

    // A name used twice stands for one value, as QtSql binds it; a
    // statement whose marks are not one per value is run by QtSql itself.
    void namedMarksBindAsQtSql() {
        QSqlDatabase db = open();
        QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT :a + :a * 10"), {3})->toLongLong(), qlonglong(33));
        const auto row = Sql::row(db, QStringLiteral("SELECT :b AS b, :c AS c, :b || :c AS bc"), {QStringLiteral("x"),
                                                                                              QStringLiteral("y")});
        QVERIFY(row.has_value());
        QCOMPARE(row->value(QStringLiteral("bc")).toString(), QStringLiteral("xy"));
        bool refused = false;
        try {
            Sql::scalar(db, QStringLiteral("SELECT ?, ?"), {1});
        } catch (const DatabaseException&) {
            refused = true;
        }
        QVERIFY(refused);
    }
};

QTEST_GUILESS_MAIN(TstDirectStatementValues)
#include "tst_direct_statement_values.moc"
