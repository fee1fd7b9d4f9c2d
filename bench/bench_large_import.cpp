// A products workbook of 100,000 and of 240,000 new products imported into
// the program's own fresh database through the whole road (reading the file,
// header recognition, find-or-add by name, sort order, the stock row and a
// posted opening stock for each product, audit and outbox rows), in the
// import's committed groups, beside the bare statements that store the same
// rows in a second fresh database: the product, its stock row and its stock
// movement, committed in groups of the same size. Both run with the
// program's own connection settings (WAL, synchronous NORMAL, its page
// cache).
//
// Counters: the seconds of each side, their ratio (x_bare, the import's
// writing against the bare rows; target at most 5), the median milliseconds
// of ten groups at the start, a tenth of the way and at the end, for the
// import and for the bare rows, with their ratios (slowdown, target about 1:
// the rate stays flat as the tables grow), and the reading and planning of
// the workbook alone.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "importing/excel_import_plan.h"
#include "importing/excel_import_run.h"
#include "importing/xlsx_workbook_reader.h"
#include "inventory/inventory_service.h"
#include "seed/seed_database.h"
#include "storage/growing_write_statistics.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"
#include "support/template_product_workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <benchmark/benchmark.h>
#include <vector>
#include <xlsxwriter.h>

namespace {
QString g_dir;

QString productName(qint64 r) { return QStringLiteral("منتج مستورد %1").arg(r + 1); }

// The template's columns with the barcode and unit left empty: four cells a
// row, so 240,000 rows stay under the reader's million cells.
QString writeWorkbook(qint64 rows) {
    const QString path = g_dir + QStringLiteral("/products%1.xlsx").arg(rows);
    TemplateProductWorkbook book(path);
    lxw_worksheet* sheet = book.sheet();
    for (qint64 r = 0; r < rows; ++r) {
        const QByteArray name = productName(r).toUtf8();
        worksheet_write_string(sheet, lxw_row_t(r + 1), 0, name.constData(), nullptr);
        worksheet_write_number(sheet, lxw_row_t(r + 1), 2, 12.5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r + 1), 3, 8, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r + 1), 4, double(1 + r % 40), nullptr);
    }
    return path;
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The seeding tool's folder with the program's page cache (SQLite's
// default, which the program keeps) in place of the tool's larger one.
void useProgramPageCache(AccountingService& service) {
    QSqlDatabase db = service.context().database();
    Sql::run(db, QStringLiteral("PRAGMA cache_size=-2000"));
}

// The same rows with the bare statements, in groups of the import's size;
// groupMs gets each group's time.
double bareSeconds(qint64 rows, std::vector<double>& groupMs) {
    QTemporaryDir folder(g_dir + QStringLiteral("/bare-XXXXXX"));
    SeedDatabase store(folder.path());
    AccountingService& service = store.service();
    useProgramPageCache(service);
    const AppUserSession s = service.context().requireSession();
    const QString warehouse = service.inventory().getDefaultWarehouseId();
    QSqlDatabase db = service.context().database();
    QElapsedTimer timer;
    timer.start();
    const QString now = LocalTimestamp::now();
    qint64 groups = 0;
    for (qint64 start = 0; start < rows; start += ExcelImportRun::kGroupSize) {
        QElapsedTimer one;
        one.start();
        SqlTransaction tx(db);
        for (qint64 r = start; r < std::min(rows, start + ExcelImportRun::kGroupSize); ++r) {
            const QString id = UuidText::v4();
            const double qty = double(1 + r % 40);
            Sql::run(db,
                     "INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, stockQty, "
                     "sortOrder, createdAt) VALUES (?, ?, ?, ?, 12.5, 8, ?, ?, ?)",
                     {id, s.organizationId, s.branchId, productName(r), qty, r + 1, now});
            Sql::run(db,
                     "INSERT INTO product_stock (id, organizationId, branchId, productId, warehouseId, qty) VALUES "
                     "(?, ?, ?, ?, ?, ?)",
                     {UuidText::v4(), s.organizationId, s.branchId, id, warehouse, qty});
            Sql::run(db,
                     "INSERT INTO stockMovements (id, organizationId, branchId, productId, warehouseId, "
                     "movementType, quantity, referenceType, referenceId, movementDate, createdBy) VALUES (?, ?, ?, "
                     "?, ?, 'in', ?, 'opening_stock', ?, ?, ?)",
                     {UuidText::v4(), s.organizationId, s.branchId, id, warehouse, qty, id, now, s.userId});
        }
        tx.commit();
        GrowingWriteStatistics::refreshAfterGroup(db, ++groups);
        groupMs.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_LargeProductImport(benchmark::State& state) {
    const qint64 rows = state.range(0);
    const QString path = writeWorkbook(rows);
    for (auto _ : state) {
        std::vector<double> bareGroupMs;
        const double bare = bareSeconds(rows, bareGroupMs);

        QTemporaryDir folder(g_dir + QStringLiteral("/import-XXXXXX"));
        SeedDatabase store(folder.path());
        useProgramPageCache(store.service());
        QElapsedTimer reading;
        reading.start();
        std::vector<ExcelImportItem> items =
            ExcelImportPlan::build(XlsxWorkbookReader::readFile(path), ExcelImportKind::Products);
        const double readSeconds = double(reading.nsecsElapsed()) / 1e9;

        ExcelImportRun run(store.service(), ExcelImportKind::Products, std::move(items));
        std::vector<double> groupMs;
        QElapsedTimer writing;
        writing.start();
        // RUZIDOV_BENCH_PROFILE: the statements of the first and of the last
        // ten groups, heaviest first, on standard error.
        const bool profiling = qEnvironmentVariableIsSet("RUZIDOV_BENCH_PROFILE");
        const qint64 groupCount = (rows + ExcelImportRun::kGroupSize - 1) / ExcelImportRun::kGroupSize;
        std::optional<StatementProfile> profile;
        for (qint64 g = 0;; ++g) {
            if (profiling && (g == 0 || g == groupCount - 10)) {
                profile.emplace(store.service().context().database());
            }
            QElapsedTimer one;
            one.start();
            if (!run.runGroup()) {
                break;
            }
            groupMs.push_back(double(one.nsecsElapsed()) / 1e6);
            if (profile && (g == 9 || g == groupCount - 1)) {
                std::fprintf(stderr, "---- groups %lld to %lld\n%s", static_cast<long long>(g - 9),
                             static_cast<long long>(g), qPrintable(profile->report(25)));
                profile.reset();
            }
        }
        const double writeSeconds = double(writing.nsecsElapsed()) / 1e9;
        if (run.result().imported != rows) {
            std::fprintf(stderr, "imported %d of %lld; first error: %s\n", run.result().imported,
                         static_cast<long long>(rows),
                         run.result().errors.isEmpty() ? "none" : qPrintable(run.result().errors.first()));
            state.SkipWithError("not every row was imported");
        }
        // The median of ten groups at the start, a tenth of the way and at the end.
        const auto medianOfTen = [](const std::vector<double>& v, double at) {
            const size_t n = std::min<size_t>(10, v.size());
            const size_t from = std::min(v.size() - n, size_t(at * double(v.size())));
            return median(std::vector<double>(v.begin() + long(from), v.begin() + long(from + n)));
        };
        const double first = medianOfTen(groupMs, 0);
        const double tenth = medianOfTen(groupMs, 0.1);
        const double last = medianOfTen(groupMs, 1);
        state.counters["rows"] = double(rows);
        state.counters["read_s"] = readSeconds;
        state.counters["import_s"] = writeSeconds;
        state.counters["bare_s"] = bare;
        state.counters["x_bare"] = writeSeconds / bare;
        state.counters["rows_per_s"] = double(rows) / writeSeconds;
        state.counters["first_groups_ms"] = first;
        state.counters["last_groups_ms"] = last;
        state.counters["slowdown"] = first > 0 ? last / first : 0;
        state.counters["tenth_groups_ms"] = tenth;
        state.counters["slowdown_after_tenth"] = tenth > 0 ? last / tenth : 0;
        const double bareFirst = medianOfTen(bareGroupMs, 0);
        state.counters["bare_first_groups_ms"] = bareFirst;
        state.counters["bare_last_groups_ms"] = medianOfTen(bareGroupMs, 1);
        state.counters["bare_slowdown"] = bareFirst > 0 ? medianOfTen(bareGroupMs, 1) / bareFirst : 0;
        // Each group's commit, the tail included: median, 99th percentile, slowest.
        const auto tail = [&state](const char* prefix, const std::vector<double>& ms) {
            CallTimes times;
            for (const double m : ms) {
                times.add(qint64(m * 1e6));
            }
            const std::string p(prefix);
            state.counters[p + "group_median_ms"] = times.medianMs();
            state.counters[p + "group_p99_ms"] = times.percentileMs(99);
            state.counters[p + "group_max_ms"] = times.maxMs();
        };
        tail("", groupMs);
        tail("bare_", bareGroupMs);
    }
}
BENCHMARK(BM_LargeProductImport)->Arg(100000)->Arg(240000)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = dir.path();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
