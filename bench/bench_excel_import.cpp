// A products workbook imported into a catalogue of 100,000 products through
// the whole road (reading the file, header recognition, find-or-add by name,
// barcode check, sort order, the stock row and a posted opening stock for
// each new product, audit), against the bare statements that store the same
// rows in the same run on the same file: the product, its stock row and its
// stock movement in one transaction per row. Counters give the time per row
// in milliseconds and the ratio; reading and planning the workbook alone is
// timed too.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "importing/excel_import_plan.h"
#include "importing/excel_import_service.h"
#include "importing/xlsx_workbook_reader.h"
#include "inventory/inventory_service.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/plain_bench_catalogue.h"
#include "support/seeded_bench_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {
constexpr int kProducts = 100000;
// Rows per workbook and per bare round. Both timings divide by it, and it must stay at or below
// the 100,000 step between rounds' barcodes, or neighbouring rounds would share codes.
constexpr int kRows = 2000;
const QString kOrg = QStringLiteral("org-bench");
const QString kBranch = QStringLiteral("br-bench");
// Borrowed from main, which sets it before the benchmarks run and clears it once they have
// finished.
AccountingService* g_service = nullptr;
QString g_warehouse;
QString g_dir;
// Median milliseconds per bare row, left by BM_BareProductRows for BM_ImportNewProducts. It stays
// 0 when the bare benchmark has not run, for example when a filter leaves it out.
double g_barePerRow = 0;
// Kept outside the benchmark so that it goes on counting if the function is entered again. A
// repeated round would bring names already in the catalogue, and the import would find products
// instead of adding them.
int g_round = 0;

// A workbook of kRows new products named after the round.
QString writeWorkbook(int round) {
    const QString path = g_dir + QStringLiteral("/round%1.xlsx").arg(round);
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Product name, barcode, sale price, cost price, quantity and unit, in the same column order
    // as the cells written below.
    const char* headers[] = {"اسم المنتج", "باركود", "سعر البيع", "سعر التكلفة", "الكمية", "الوحدة"};
    for (int c = 0; c < 6; ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c], nullptr);
    }
    for (int r = 0; r < kRows; ++r) {
        const QByteArray name = QStringLiteral("Imported %1-%2").arg(round).arg(r).toUtf8();
        // Round 2, row 5 gives 7000000200005. The bare rows start at 8000000000000, so the two
        // sets do not meet.
        const QByteArray code = QString::number(7000000000000LL + round * 100000LL + r).toUtf8();
        worksheet_write_string(sheet, lxw_row_t(r + 1), 0, name.constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r + 1), 1, code.constData(), nullptr);
        worksheet_write_number(sheet, lxw_row_t(r + 1), 2, 12.5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r + 1), 3, 8, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r + 1), 4, 5, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r + 1), 5, "piece", nullptr);
    }
    // libxlsxwriter writes the file to disk and frees the book here, so the path can be read only
    // after this call.
    workbook_close(book);
    return path;
}

// The time a row took in each round: median, 99th percentile and slowest.
void reportPerRow(benchmark::State& state, CallTimes& times) {
    // Each sample is already a round's mean over kRows rows, so the percentile and the maximum
    // rank whole rounds and do not show a single slow row.
    state.counters["ms_per_row"] = times.medianMs();
    state.counters["p99_ms_per_row"] = times.percentileMs(99);
    state.counters["max_ms_per_row"] = times.maxMs();
}

void BM_BareProductRows(benchmark::State& state) {
    QSqlDatabase db = g_service->context().database();
    CallTimes times;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QString now = LocalTimestamp::now();
        for (int r = 0; r < kRows; ++r) {
            const QString id = UuidText::v4();
            // One transaction for each row, so the baseline pays for a commit per product and not
            // one for the whole batch.
            SqlTransaction tx(db);
            // The sort order continues after the seeded products: round 1, row 5 gets 100000 +
            // 2000 + 5 = 102005.
            Sql::exec(db,
                      "INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, stockQty, barcode, "
                      "unitName, sortOrder, createdAt) VALUES (?, ?, ?, ?, 12.5, 8, 5, ?, 'piece', ?, ?)",
                      {id, kOrg, kBranch, QStringLiteral("Bare %1-%2").arg(n).arg(r),
                       QString::number(8000000000000LL + n * 100000LL + r), kProducts + n * kRows + r, now});
            Sql::exec(db,
                      "INSERT INTO product_stock (id, organizationId, branchId, productId, warehouseId, qty) VALUES (?, "
                      "?, ?, ?, ?, 5)",
                      {UuidText::v4(), kOrg, kBranch, id, g_warehouse});
            // The movement's quantity of 5 agrees with stockQty and the stock row, and its
            // reference is the product's own id.
            Sql::exec(db,
                      "INSERT INTO stockMovements (id, organizationId, branchId, productId, warehouseId, movementType, "
                      "quantity, referenceType, referenceId, movementDate, createdBy) VALUES (?, ?, ?, ?, ?, 'in', 5, "
                      "'opening_stock', ?, ?, 'u')",
                      {UuidText::v4(), kOrg, kBranch, id, g_warehouse, id, now});
            tx.commit();
        }
        times.add(timer.nsecsElapsed() / kRows);
        ++n;
    }
    reportPerRow(state, times);
    g_barePerRow = times.medianMs();
}
// Registered ahead of the import benchmark because benchmarks run in order of registration and the
// import needs this median for its ratio.
BENCHMARK(BM_BareProductRows)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadAndPlanWorkbook(benchmark::State& state) {
    // Written once before the loop, so only reading and planning are timed. Round 900 keeps the
    // file name apart from the import's rounds, which count up from 1.
    const QString path = writeWorkbook(900);
    for (auto _ : state) {
        const auto items = ExcelImportPlan::build(XlsxWorkbookReader::readFile(path), ExcelImportKind::Products);
        benchmark::DoNotOptimize(items.size());
    }
}
BENCHMARK(BM_ReadAndPlanWorkbook)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportNewProducts(benchmark::State& state) {
    ExcelImportService importer(*g_service);
    CallTimes times;
    for (auto _ : state) {
        // Writing the workbook is kept out of the benchmark's own time. The separate timer behind
        // the counters starts only after it as well.
        state.PauseTiming();
        const QString path = writeWorkbook(++g_round);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const ExcelImportResult r = importer.importFromPath(path, ExcelImportKind::Products);
        times.add(timer.nsecsElapsed() / kRows);
        if (r.imported != kRows) {
            state.SkipWithError("not every row was imported");
        }
    }
    reportPerRow(state, times);
    // Without a baseline the counter is left out, which also avoids dividing by zero. A bare
    // median of 0.5 ms and an import median of 2 ms would give 4.
    if (g_barePerRow > 0) {
        state.counters["x_bare"] = times.medianMs() / g_barePerRow;
    }
}
BENCHMARK(BM_ImportNewProducts)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = dir.path();
    // Set before the first database() call below, so that the application data is looked for in
    // the temporary folder.
    qputenv("LOCALAPPDATA", dir.path().toUtf8());
    AppDataPaths::resetForTesting();
    DatabaseService::instance().resetForTesting();
    QSqlDatabase db = DatabaseService::instance().database();
    PlainBenchCatalogue::build(db, kOrg, kBranch, kProducts);
    AccountingService service(DatabaseService::instance());
    // The same organization and branch as the seeded catalogue and the bare rows, so the import
    // works against those 100,000 products.
    service.context().setSession(AppUserSession{kOrg, kBranch, QStringLiteral("bench-user"), QStringLiteral("owner"),
                                                QStringLiteral("owner")});
    g_service = &service;
    g_warehouse = service.inventory().getDefaultWarehouseId();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_service = nullptr;
    // Drops this copy of the connection before it is closed, since Qt warns that a connection is
    // still in use if it is removed while a handle remains.
    db = QSqlDatabase();
    DatabaseService::instance().closeDatabase();
    return 0;
}
