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

// Rows whose keys change from one row to the next: reordered, missing,
// unknown, repeated, and with values changing type. Row i's expected
// content, as compact JSON, is in `expected`.
QByteArray changingRowsText(int rows, QList<QByteArray>& expected) {
    QByteArray text = "{\"metadata\":{\"backupSchemaVersion\":2},\"customers\":[";
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        QByteArray row;
        QByteArray want;
        switch (i % 7) {
        case 0:
            row = "{\"id\":\"c" + n + "\",\"n\":" + n + "}";
            want = "{\"id\":\"c" + n + "\",\"n\":" + n + "}";
            break;
        case 1:
            row = "{\"n\":" + n + ",\"id\":\"a much longer text than any short string " + n + "\"}";
            want = "{\"n\":" + n + ",\"id\":\"a much longer text than any short string " + n + "\"}";
            break;
        case 2:
            row = "{\"id\":\"only" + n + "\"}";
            want = "{\"id\":\"only" + n + "\"}";
            break;
        case 3:
            row = "{\"ghost\":\"x\",\"id\":null,\"more\":[1,{\"a\":2}],\"n\":-" + n + "}";
            want = "{\"id\":null,\"n\":-" + n + "}";
            break;
        case 4:
            row = "{\"id\":\"first\",\"n\":1,\"id\":\"last" + n + "\"}";
            want = "{\"id\":\"last" + n + "\",\"n\":1}";
            break;
        case 5:
            row = "{}";
            want = "{}";
            break;
        default:
            row = "{\"n\":null,\"id\":\"\\u0645\\u062d\\u0644 " + n + "\"}";
            want = "{\"n\":null,\"id\":\"\xd9\x85\xd8\xad\xd9\x84 " + n + "\"}";
        }
        text += (i > 0 ? "," : "") + row;
        expected << want;
    }
    // Rows of the next table are filled into objects spent on the first.
    text += "],\"products\":[{\"n\":9,\"id\":\"p\"},{\"id\":\"q\"}]}";
    expected << "{\"n\":9,\"id\":\"p\"}" << "{\"id\":\"q\"}";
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

    // Row objects are filled in place and handed back for reuse: each row
    // still holds exactly its own keys, in its own order, with its own
    // values, read directly or through the helper thread.
    void rowsHoldOnlyTheirOwnValues_data() {
        QTest::addColumn<bool>("pipeline");
        QTest::newRow("through the helper thread") << true;
        QTest::newRow("read directly") << false;
    }
    void rowsHoldOnlyTheirOwnValues() {
        QFETCH(bool, pipeline);
        TestAppData app;
        const QString path = app.path("b.json");
        QList<QByteArray> expected;
        TestAppData::writeFile(path, changingRowsText(3 * BackupRowPipeline::kBatchRows + 11, expected));
        QList<QByteArray> seen;
        BackupStreamReader::Callbacks callbacks;
        callbacks.row = [&](const QString&, OrderedJson& row) { seen << QByteArray::fromStdString(row.dump()); };
        const auto summary = pipeline ? BackupRowPipeline::read(path, twoTables(), callbacks)
                                      : BackupStreamReader::read(path, twoTables(), callbacks);
        QCOMPARE(seen.size(), expected.size());
        for (int i = 0; i < seen.size(); ++i) {
            if (seen.at(i) != expected.at(i)) {
                QFAIL(qPrintable(QStringLiteral("row %1: %2, expected %3")
                                     .arg(i)
                                     .arg(QString::fromUtf8(seen.at(i)), QString::fromUtf8(expected.at(i)))));
            }
        }
        QCOMPARE(summary.rows.value("products"), qint64(2));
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
