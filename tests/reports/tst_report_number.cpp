// A report figure keeps what SQLite handed out: a whole number exactly (past
// what a double holds), a real as a real, anything else as none; read from
// a statement in place or from its value, the same figure; and the cell it
// gives is the value a table shows ("5" or "5.00", "-" for none).
#include "reports/query_report_formatters.h"
#include "reports/report_number.h"
#include "storage/direct_statement.h"
#include "support/exact_value.h"
#include "support/sqlite_fixture.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

class TestReportNumber : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void cleanup() { SqliteFixture::closeAllConnections(); }

    void keepsTheKindOfTheValue_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("shown");
        const QVariant none(QMetaType::fromType<QString>());
        QTest::newRow("whole") << QVariant(qlonglong(5)) << QVariant(qlonglong(5)) << 5.0 << "5";
        QTest::newRow("whole past a double's precision")
            << QVariant(qlonglong(9007199254740993)) << QVariant(qlonglong(9007199254740993)) << 9007199254740992.0
            << "9,007,199,254,740,993";
        QTest::newRow("int") << QVariant(int(-3)) << QVariant(qlonglong(-3)) << -3.0 << QString(QueryReportFormatters::kLeftToRightMark) + "-3";
        QTest::newRow("real of no fraction") << QVariant(5.0) << QVariant(5.0) << 5.0 << "5.00";
        QTest::newRow("real") << QVariant(2.5) << QVariant(2.5) << 2.5 << "2.50";
        QTest::newRow("null") << none << none << 0.0 << "-";
        QTest::newRow("no value") << QVariant() << none << 0.0 << "-";
        QTest::newRow("text that reads as a number") << QVariant(QStringLiteral("12")) << none << 0.0 << "-";
        QTest::newRow("bytes") << QVariant(QByteArray("\x01", 1)) << none << 0.0 << "-";
    }
    void keepsTheKindOfTheValue() {
        QFETCH(QVariant, value);
        QFETCH(QVariant, cell);
        QFETCH(double, number);
        QFETCH(QString, shown);
        const ReportNumber n = ReportNumber::of(value);
        QVERIFY2(ExactValue::same(n.cell(), cell),
                 qPrintable(ExactValue::describe(n.cell()) + QStringLiteral(" against ") + ExactValue::describe(cell)));
        QCOMPARE(n.toDouble(), number);
        QCOMPARE(n.isNone(), cell.isNull());
        QCOMPARE(n.isWhole(), cell.typeId() == QMetaType::LongLong);
        QCOMPARE(QueryReportFormatters::formatCell(n.cell()), shown);
    }

    // Read in place each column gives the figure its value gives; figures
    // of another kind or value differ, a negative zero from a zero too.
    void readInPlaceAsFromTheValue() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("numbers"));
        db.setDatabaseName(_dir.filePath(QStringLiteral("numbers.db")));
        QVERIFY(db.open());
        DirectStatement q(db, QStringLiteral("SELECT 9007199254740993, 2.0, 2, NULL, 'x', x'01', 1e308 * 10, -0.0, "
                                             "0.0, SUM(v) FROM (SELECT 1 AS v UNION ALL SELECT 2.5)"));
        q.bind({});
        QVERIFY(q.next());
        for (int c = 0; c < q.columnCount(); ++c) {
            QVERIFY2(ReportNumber::of(q, c) == ReportNumber::of(q.value(c)), qPrintable(QString::number(c)));
        }
        QVERIFY(ReportNumber::of(q, 0).isWhole());
        QCOMPARE(ReportNumber::of(q, 0).cell().toLongLong(), 9007199254740993LL);
        QVERIFY(ReportNumber::of(q, 1) != ReportNumber::of(q, 2));
        QVERIFY(ReportNumber::of(q, 3).isNone() && ReportNumber::of(q, 4).isNone() && ReportNumber::of(q, 5).isNone());
        QVERIFY(std::isinf(ReportNumber::of(q, 6).toDouble()));
        QVERIFY(ReportNumber::of(q, 7) != ReportNumber::of(q, 8));
        QCOMPARE(ReportNumber::of(q, 9), ReportNumber::real(3.5));
    }
};

QTEST_GUILESS_MAIN(TestReportNumber)
#include "tst_report_number.moc"
