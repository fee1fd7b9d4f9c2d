// The backup reader on its helper thread: rows reach the calling thread in
// file order with each table's end after its last row, and a refusal on
// either side (the file's or the taker's) comes out as that refusal, with
// the helper thread ended, also when the queue between them is full.
#include "backup/backup_row_pipeline.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "support/test_app_data.h"

#include <QtTest>
#include <stdexcept>

namespace {
BackupStreamReader::Tables twoTables() {
    BackupStreamReader::Tables tables;
    for (const QString& name : {QStringLiteral("customers"), QStringLiteral("products")}) {
        BackupStreamReader::TableColumns t;
        t.columns = {{"id", BackupStreamReader::ColumnKind::Text}, {"n", BackupStreamReader::ColumnKind::Integer}};
        t.index = {{"id", 0}, {"n", 1}};
        tables.insert(name, t);
    }
    return tables;
}

// customers with `rows` rows, then products with 3; the value of customer
// number `badAt` is text in the integer column.
QByteArray backupText(int rows, int badAt) {
    QByteArray text = "{\"metadata\":{\"backupSchemaVersion\":2},\"customers\":[";
    for (int i = 0; i < rows; ++i) {
        if (i > 0) {
            text += ',';
        }
        text += "{\"id\":\"c" + QByteArray::number(i) + "\",\"n\":" +
                (i == badAt ? QByteArray("\"x\"") : QByteArray::number(i)) + "}";
    }
    text += "],\"products\":[{\"id\":\"p0\",\"n\":0},{\"id\":\"p1\",\"n\":1},{\"id\":\"p2\",\"n\":2}]}";
    return text;
}

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ServiceException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
} // namespace

class TestBackupRowPipeline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsArriveInOrder() {
        TestAppData app;
        const int rows = 3 * BackupRowPipeline::kBatchRows * BackupRowPipeline::kQueuedBatches + 7;
        const QString path = app.path("b.json");
        TestAppData::writeFile(path, backupText(rows, -1));
        QStringList seen;
        qint64 customers = 0;
        bool ordered = true;
        BackupStreamReader::Callbacks callbacks;
        callbacks.row = [&](const QString& table, OrderedJson& row) {
            if (table == "customers") {
                ordered = ordered && row["n"].get<qint64>() == customers && row["id"] == "c" + std::to_string(customers);
                ++customers;
            } else {
                seen << QString::fromStdString(row["id"].get<std::string>());
            }
        };
        callbacks.tableEnd = [&](const QString& table) { seen << "end " + table; };
        const auto summary = BackupRowPipeline::read(path, twoTables(), callbacks);
        QVERIFY(ordered);
        QCOMPARE(customers, qint64(rows));
        QCOMPARE(seen, QStringList({"end customers", "p0", "p1", "p2", "end products"}));
        QCOMPARE(summary.rows.value("customers"), qint64(rows));
        QCOMPARE(summary.tablesPresent, QStringList({"customers", "products"}));
        QCOMPARE(summary.metadata["backupSchemaVersion"].get<int>(), 2);
    }

    // Stops at the first refusal wherever it comes from; the rows after it
    // never reach the taker.
    void refusalsStopBothSides_data() {
        QTest::addColumn<int>("badValueAt");
        QTest::addColumn<int>("takerRefusesAt");
        const int deep = 2 * BackupRowPipeline::kBatchRows * BackupRowPipeline::kQueuedBatches;
        QTest::newRow("file, first row") << 0 << -1;
        QTest::newRow("file, past a full queue") << deep << -1;
        QTest::newRow("taker, first row") << -1 << 0;
        QTest::newRow("taker, mid batch") << -1 << BackupRowPipeline::kBatchRows + 5;
        QTest::newRow("taker, before a bad value further on") << deep << 10;
    }
    void refusalsStopBothSides() {
        QFETCH(int, badValueAt);
        QFETCH(int, takerRefusesAt);
        TestAppData app;
        const QString path = app.path("b.json");
        TestAppData::writeFile(path, backupText(3 * BackupRowPipeline::kBatchRows * BackupRowPipeline::kQueuedBatches,
                                                badValueAt));
        int taken = 0;
        BackupStreamReader::Callbacks callbacks;
        callbacks.row = [&](const QString&, OrderedJson&) {
            if (taken == takerRefusesAt) {
                throw std::runtime_error("taker refused");
            }
            ++taken;
        };
        const QString error = errorOf([&] { BackupRowPipeline::read(path, twoTables(), callbacks); });
        if (takerRefusesAt >= 0) {
            QCOMPARE(error, QStringLiteral("taker refused"));
            QCOMPARE(taken, takerRefusesAt);
        } else {
            QCOMPARE(error, AppLocalizations::backupInvalidColumnType(QStringLiteral("«customers»"), "n"));
            QCOMPARE(taken, badValueAt);
        }
    }
};

QTEST_GUILESS_MAIN(TestBackupRowPipeline)
#include "tst_backup_row_pipeline.moc"
