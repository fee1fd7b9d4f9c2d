// The texts of a statement's rows: every value as the statement's value
// gives it as a text (null-ness included, numbers, bytes and odd bytes
// among them); a text of a short list that comes back down a column,
// though not on the next row, is one shared text, not a copy per row; a
// column whose texts never come back still gives every value once its
// lookups stop.
#include "reports/shared_column_texts.h"
#include "storage/direct_statement.h"
#include "support/exact_value.h"
#include "support/sqlite_fixture.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>


namespace {
const void* textData(const QString& v) { return v.constData(); }
} // namespace

class TstSharedColumnTexts : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void cleanup() { SqliteFixture::closeAllConnections(); }

    void textsKeepEveryValueAndShareShortLists() {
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
            switch (i % 8) {
            case 0:
                mixed = units[(i / 8) % 3];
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
            case 5:
                mixed = QStringLiteral("once %1").arg(i);
                break;
            case 6:
                mixed = 2.5 + i;
                break;
            default:
                mixed = QStringLiteral("odd");
            }
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("id-%1").arg(i, 5, 10, QLatin1Char('0')));
            q.addBindValue(units[i % 3]);
            q.addBindValue(mixed);
            q.addBindValue(i < 1500 ? QStringLiteral("late %1").arg(i) : units[i % 2]);
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());

        // Stray bytes in a text: SQLite turns them itself.
        QVERIFY(q.exec(QStringLiteral("UPDATE v SET mixed = CAST(X'41FF42' AS TEXT) WHERE mixed = 'odd'")));

        const QString select = QStringLiteral("SELECT id, unit, mixed, late FROM v ORDER BY n");
        DirectStatement source(db, select);
        source.bind({});
        SharedColumnTexts texts(source.columnCount());
        QCOMPARE(source.columnCount(), 4);
        QList<QStringList> made;
        while (source.next()) {
            QStringList row;
            for (int c = 0; c < 4; ++c) {
                row.append(texts.text(source, c));
            }
            made.append(row);
        }
        QCOMPARE(made.size(), qsizetype(rows));
        DirectStatement again(db, select);
        again.bind({});
        for (qsizetype r = 0; r < rows; ++r) {
            QVERIFY(again.next());
            for (int c = 0; c < 4; ++c) {
                const QString expected = again.value(c).toString();
                QVERIFY2(made[r][c] == expected && made[r][c].isNull() == expected.isNull(),
                         qPrintable(QStringLiteral("row %1 column %2: %3 against %4")
                                        .arg(r)
                                        .arg(c)
                                        .arg(made[r][c], expected)));
            }
        }
        // One text per unit down the unit column, and in the mixed column.
        for (const int column : {1, 2}) {
            QSet<const void*> shared;
            for (const QStringList& row : made) {
                if (units.contains(row[column])) {
                    shared.insert(textData(row[column]));
                }
            }
            QCOMPARE(shared.size(), qsizetype(3));
        }
        // Every id its own text.
        QSet<const void*> ids;
        for (const QStringList& row : made) {
            ids.insert(textData(row[0]));
        }
        QCOMPARE(ids.size(), qsizetype(rows));
    }
};

QTEST_GUILESS_MAIN(TstSharedColumnTexts)
#include "tst_shared_column_texts.moc"
