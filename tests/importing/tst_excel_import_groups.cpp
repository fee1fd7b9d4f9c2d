// The product import writes in committed groups: what a killed program keeps
// (whole products only, whole groups, with the progress of exactly those),
// that the same file imported again leaves what one uninterrupted run
// would, what a refused record leaves in its group, the change notices
// (once per group, after its commit) and the planner's statistics refreshed
// as the tables grow. The kill is real: the test runs itself again as a
// child that imports into the same folder and is killed with SIGKILL after
// a random number of committed groups, somewhere inside the next one.
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "importing/excel_import_plan.h"
#include "importing/excel_import_run.h"
#include "importing/excel_import_service.h"
#include "importing/xlsx_workbook_reader.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "storage/growing_write_statistics.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <xlsxwriter.h>

namespace {
constexpr const char* kChildEnv = "RUZIDOV_TEST_IMPORT_CHILD";

// rows new products "Item <n>" with quantity 1 + n % 7; a row whose index is
// in refused gets a barcode the product "Existing" already has.
void writeProducts(const QString& path, int rows, const QList<int>& refused = {}) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const char* headers[] = {"اسم المنتج", "باركود", "سعر البيع", "سعر التكلفة", "الكمية"};
    for (int c = 0; c < 5; ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c], nullptr);
    }
    for (int r = 0; r < rows; ++r) {
        const QByteArray name = QStringLiteral("Item %1").arg(r).toUtf8();
        worksheet_write_string(sheet, lxw_row_t(r + 1), 0, name.constData(), nullptr);
        if (refused.contains(r)) {
            worksheet_write_string(sheet, lxw_row_t(r + 1), 1, "999", nullptr);
        }
        worksheet_write_number(sheet, lxw_row_t(r + 1), 2, 5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r + 1), 3, 3, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r + 1), 4, double(1 + r % 7), nullptr);
    }
    QVERIFY(workbook_close(book) == LXW_NO_ERROR);
}

std::unique_ptr<ExcelImportRun> planned(AccountingService& service, const QString& path) {
    return std::make_unique<ExcelImportRun>(service, ExcelImportKind::Products,
                                            ExcelImportPlan::build(XlsxWorkbookReader::readFile(path),
                                                                   ExcelImportKind::Products));
}

// The child: imports the workbook into the folder LOCALAPPDATA names, as
// the owner of org-1 / br-1, the way the import page does (its progress
// kept), printing a line after every committed group.
int runChild(const QString& path) {
    AppDataPaths::resetForTesting();
    DatabaseService::instance().resetForTesting();
    AccountingService service(DatabaseService::instance());
    service.context().setSession(AppUserSession{CatalogTestScope::kOrg, CatalogTestScope::kBranch,
                                                QStringLiteral("user-1"), QStringLiteral("owner"),
                                                QStringLiteral("owner")});
    ExcelImportService importer(service);
    auto run = importer.startRun(
        ExcelImportPlan::build(XlsxWorkbookReader::readFile(path), ExcelImportKind::Products),
        ExcelImportKind::Products, ExcelImportService::fileDigest(path), QStringLiteral("products.xlsx"));
    while (run->runGroup()) {
        std::printf("group %lld\n", static_cast<long long>(run->groupsCommitted()));
        std::fflush(stdout);
    }
    return 0;
}
} // namespace

class TestExcelImportGroups : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    int _n = 0;
    QString nextPath() { return _dir.filePath(QStringLiteral("products%1.xlsx").arg(++_n)); }

private slots:
    void aKilledImportRetriedLeavesWhatOneRunWould() {
        CatalogTestScope s;
        const QString path = nextPath();
        const int rows = 40 * ExcelImportRun::kGroupSize;
        writeProducts(path, rows);
        QSqlDatabase db = s.db(); // the schema exists before the child opens the file
        // Killed after 1 to 8 committed groups, inside the next one.
        const quint32 seed = QRandomGenerator::global()->generate();
        const int groupsBeforeKill = 1 + int(seed % 8);
        qInfo("kill after group %d (seed %u)", groupsBeforeKill, seed);
        const QByteArray killMark = "group " + QByteArray::number(groupsBeforeKill) + "\n";

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildEnv), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(10000));
        QByteArray seen;
        QElapsedTimer clock;
        clock.start();
        while (!seen.contains(killMark) && clock.elapsed() < 120000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            seen += child.readAllStandardOutput();
        }
        QVERIFY2(seen.contains(killMark), seen.constData());
        child.kill(); // SIGKILL: no destructor, no rollback of its own
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const qint64 products = s.count("SELECT COUNT(*) FROM products");
        QVERIFY2(products >= groupsBeforeKill * ExcelImportRun::kGroupSize && products < rows,
                 qPrintable(QString::number(products)));
        QCOMPARE(products % ExcelImportRun::kGroupSize, 0);
        // Each product kept is whole: its stock row, a posted opening stock
        // and its movement, all for the quantity of its row.
        QCOMPARE(s.count("SELECT COUNT(*) FROM products p WHERE p.stockQty = 1 + CAST(substr(p.name, 6) AS INTEGER) % 7 "
                         "AND (SELECT SUM(qty) FROM product_stock s WHERE s.productId = p.id) = p.stockQty "
                         "AND (SELECT COUNT(*) FROM openingStocks o WHERE o.productId = p.id AND o.openingStatus = "
                         "'posted') = 1 AND (SELECT SUM(quantity) FROM stockMovements m WHERE m.productId = p.id) = "
                         "p.stockQty"),
                 products);
        QCOMPARE(s.count("SELECT COUNT(*) FROM openingStocks"), products);
        QCOMPARE(s.count("SELECT COUNT(*) FROM openingStocks WHERE openingStatus <> 'posted'"), 0);
        QCOMPARE(s.count("SELECT COUNT(*) FROM product_stock"), products);
        QCOMPARE(s.count("SELECT COUNT(*) FROM stockMovements"), products);

        // The progress committed with the groups counts exactly the rows kept.
        QCOMPARE(s.count("SELECT stepsDone FROM importRuns"), products);
        QCOMPARE(s.count("SELECT imported FROM importRuns"), products);

        // The same file again goes on after the last kept group: every
        // product holds its row's quantity once, as after one whole run.
        ExcelImportService importer(s.service());
        const ExcelImportResult again = importer.importFromPath(path, ExcelImportKind::Products);
        QCOMPARE(again.imported, rows);
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), qint64(rows));
        QCOMPARE(s.count("SELECT COUNT(*) FROM products p WHERE p.stockQty = 1 + CAST(substr(p.name, 6) AS INTEGER) % 7 "
                         "AND (SELECT SUM(qty) FROM product_stock s WHERE s.productId = p.id) = p.stockQty "
                         "AND (SELECT SUM(quantity) FROM stockMovements m WHERE m.productId = p.id) = p.stockQty"),
                 qint64(rows));
        QCOMPARE(s.count("SELECT COUNT(*) FROM stockMovements"), qint64(rows));
        QCOMPARE(s.count("SELECT COUNT(*) FROM inventoryAdjustments"), qint64(0));
        QCOMPARE(s.count("SELECT COUNT(*) FROM importRuns"), qint64(0));

        // Imported once more on purpose, the file counts again: a finished
        // run leaves nothing to go on from.
        importer.importFromPath(path, ExcelImportKind::Products);
        QCOMPARE(s.count("SELECT COUNT(*) FROM products WHERE stockQty = 2 * (1 + CAST(substr(name, 6) AS INTEGER) % 7)"),
                 qint64(rows));
    }

    void aRefusedProductLeavesTheRestOfItsGroup() {
        CatalogTestScope s;
        s.addProduct(QStringLiteral("Existing"), QStringLiteral("999"));
        const QString path = nextPath();
        const int rows = ExcelImportRun::kGroupSize + 10;
        writeProducts(path, rows, {3, ExcelImportRun::kGroupSize + 2});
        auto run = planned(s.service(), path);
        QVERIFY(run->runGroup());
        QCOMPARE(run->done(), ExcelImportRun::kGroupSize);
        QCOMPARE(run->result().imported, ExcelImportRun::kGroupSize - 1);
        QCOMPARE(run->result().errors.size(), 1);
        QVERIFY2(run->result().errors[0].startsWith(QStringLiteral("صف 5: ")), qPrintable(run->result().errors[0]));
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), qint64(ExcelImportRun::kGroupSize));
        QVERIFY(run->runGroup());
        QVERIFY(!run->runGroup());
        QCOMPARE(run->result().imported, rows - 2);
        QCOMPARE(run->result().skipped, 2);
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), qint64(rows - 1));
        QCOMPARE(s.count("SELECT COUNT(*) FROM openingStocks WHERE openingStatus = 'posted'"), qint64(rows - 2));
    }

    void aGroupTheDatabaseRefusesIsUndoneAndEndsTheRun() {
        CatalogTestScope s;
        const QString path = nextPath();
        writeProducts(path, 2 * ExcelImportRun::kGroupSize + 7);
        auto run = planned(s.service(), path);
        QVERIFY(run->runGroup());
        QCOMPARE(run->result().imported, ExcelImportRun::kGroupSize);
        // Another program holds the write lock past the busy wait.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        other.setDatabaseName(DatabaseService::instance().databasePath());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(run->runGroup());
        QVERIFY(run->finished());
        QVERIFY(!run->runGroup());
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other-program"));

        const ExcelImportResult& r = run->result();
        QCOMPARE(r.imported, ExcelImportRun::kGroupSize);
        QCOMPARE(r.skipped, ExcelImportRun::kGroupSize + 7);
        QCOMPARE(r.errors.size(), 1);
        QVERIFY2(r.errors[0].startsWith(QStringLiteral("توقف الاستيراد: ")) &&
                     r.errors[0].endsWith(QStringLiteral(" ما استُورد قبل ذلك محفوظ.")),
                 qPrintable(r.errors[0]));
        QVERIFY2(!r.errors[0].contains(QStringLiteral("database is locked")), qPrintable(r.errors[0]));
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), qint64(ExcelImportRun::kGroupSize));
        QCOMPARE(s.count("SELECT COUNT(*) FROM openingStocks"), qint64(ExcelImportRun::kGroupSize));
    }

    void aTimeBudgetEndsAGroupEarly() {
        CatalogTestScope s;
        const QString path = nextPath();
        writeProducts(path, 30);
        auto run = planned(s.service(), path);
        // A spent budget ends the group after its first record (the screen's
        // slices when the window needs its events at once).
        QVERIFY(run->runGroup(ExcelImportRun::kGroupSize, 0));
        QCOMPARE(run->done(), 1);
        QCOMPARE(run->groupsCommitted(), qint64(1));
        QCOMPARE(s.count("SELECT COUNT(*) FROM products"), 1);
        run->runAll();
        QCOMPARE(run->result().imported, 30);
    }

    void noticesComeOncePerGroupAfterItsCommit() {
        CatalogTestScope s;
        const QString path = nextPath();
        writeProducts(path, 2 * ExcelImportRun::kGroupSize + 5);
        QSqlDatabase db = s.db();
        int notices = 0;
        int insideTransaction = 0;
        QObject guard;
        QObject::connect(&s.service().context().changes(), &ChangeNotices::changed, &guard, [&](ChangeArea) {
            ++notices;
            insideTransaction += GrowingWriteStatistics::inTransaction(db) ? 1 : 0;
        });
        auto run = planned(s.service(), path);
        QVERIFY(run->runGroup());
        const int afterFirst = notices;
        QVERIFY(afterFirst >= 1 && afterFirst <= 3); // catalog and inventory, each once
        run->runAll();
        QCOMPARE(run->groupsCommitted(), qint64(3));
        QCOMPARE(notices, 3 * afterFirst);
        QCOMPARE(insideTransaction, 0);
    }

    void statisticsFollowTheGrowingTables() {
        CatalogTestScope s;
        const QString path = nextPath();
        writeProducts(path, 4 * ExcelImportRun::kGroupSize);
        auto run = planned(s.service(), path);
        run->runAll();
        QCOMPARE(run->groupsCommitted(), qint64(4));
        // Analysed after the 4th group: the stock table's statistics count
        // the rows the import wrote
        const QString stat = s.text("SELECT stat FROM sqlite_stat1 WHERE tbl = 'product_stock' AND idx IS NOT NULL "
                                    "ORDER BY idx LIMIT 1");
        QVERIFY2(!stat.isEmpty(), "product_stock was never analysed");
        // (a sampled estimate: more than the first two groups held)
        QVERIFY2(stat.section(QLatin1Char(' '), 0, 0).toLongLong() > 2 * ExcelImportRun::kGroupSize, qPrintable(stat));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildEnv)) {
        return runChild(qEnvironmentVariable(kChildEnv));
    }
    TestExcelImportGroups test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_excel_import_groups.moc"
