// Values made from rows held as read: every value as the held rows give it
// (type, null-ness, value); a text of a short list that comes back down a column, though not on the next row, is
// one shared text, not a copy per row; a column whose texts never come back
// still gives every value once its lookups stop.
#include "reports/held_value_maker.h"
#include "storage/direct_statement.h"
#include "storage/held_rows.h"
#include "support/exact_value.h"
#include "support/sqlite_fixture.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>


namespace {
const void* textData(const QVariant& v) { return static_cast<const QString*>(v.constData())->constData(); }
} // namespace

class TstHeldReportRows : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void cleanup() { SqliteFixture::closeAllConnections(); }

    void rowsKeepEveryValueAndShareShortLists() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("held"));
        db.setDatabaseName(_dir.filePath(QStringLiteral("held.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // id: never the same twice; unit: three texts in turn (two differ
        // only by case); mixed: a unit, a number, a null, bytes, an empty
        // text and a unique text in turn; late: unique texts for longer than
        // the trial, then the same few again.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE v (n INTEGER PRIMARY KEY, id TEXT, unit TEXT, mixed, late TEXT)")));
        QVERIFY(db.transaction());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO v VALUES (?, ?, ?, ?, ?)")));
        const QStringList units{QStringLiteral("kg"), QStringLiteral("KG"), QStringLiteral("علبة")};
        const int rows = 3000;
        for (int i = 0; i < rows; ++i) {
            QVariant mixed;
            switch (i % 6) {
            case 0:
                mixed = units[(i / 6) % 3];
                break;
            case 1:
                mixed = qlonglong(i);
                break;
            case 2:
                mixed = QVariant(QMetaType::fromType<QString>());
                break;
            case 3:
                mixed = QByteArray("\x00\x01", 2);
                break;
            case 4:
                mixed = QString(QLatin1String(""));
                break;
            default:
                mixed = QStringLiteral("once %1").arg(i);
            }
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("id-%1").arg(i, 5, 10, QLatin1Char('0')));
            q.addBindValue(units[i % 3]);
            q.addBindValue(mixed);
            q.addBindValue(i < 1500 ? QStringLiteral("late %1").arg(i) : units[i % 2]);
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());

        DirectStatement source(db, QStringLiteral("SELECT id, unit, mixed, late FROM v ORDER BY n"));
        source.bind({});
        HeldRows held;
        held.readAll(source, false);
        QCOMPARE(held.size(), qsizetype(rows));

        QCOMPARE(held.columns(), 4);
        HeldValueMaker maker(held.columns());
        QList<QVariantList> made;
        for (qsizetype r = 0; r < held.size(); ++r) {
            QVariantList row;
            for (int c = 0; c < held.columns(); ++c) {
                row.append(maker.value(held, r, c));
            }
            made.append(row);
        }
        for (qsizetype r = 0; r < held.size(); ++r) {
            for (int c = 0; c < 4; ++c) {
                const QVariant expected = held.value(r, c);
                QVERIFY2(ExactValue::same(made[r][c], expected),
                         qPrintable(QStringLiteral("row %1 column %2: %3 against %4")
                                        .arg(r)
                                        .arg(c)
                                        .arg(ExactValue::describe(made[r][c]), ExactValue::describe(expected))));
            }
        }
        // One text per unit down the unit column, and in the mixed column.
        for (const int column : {1, 2}) {
            QSet<const void*> texts;
            for (const QVariantList& row : made) {
                const QVariant& v = row[column];
                if (v.typeId() == QMetaType::QString && !v.isNull() && units.contains(v.toString())) {
                    texts.insert(textData(v));
                }
            }
            QCOMPARE(texts.size(), qsizetype(3));
        }
        // Every id its own text.
        QSet<const void*> ids;
        for (const QVariantList& row : made) {
            ids.insert(textData(row[0]));
        }
        QCOMPARE(ids.size(), qsizetype(rows));
    }
};

QTEST_GUILESS_MAIN(TstHeldReportRows)
#include "tst_held_report_rows.moc"
