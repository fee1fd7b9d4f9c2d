// Every title of the report catalogue on the seeded store
// (RUZIDOV_BENCH_DATA_DIR, copied first, or opened in place with
// RUZIDOV_BENCH_IN_PLACE=1), for the last calendar month of full trading
// (and the 365 days that end with it with RUZIDOV_BENCH_YEAR=1), each read
// as its screen reads it first, beside its floor: the statements the read
// ran, on every connection it used, run again one after the other on the
// caller's warm connection through SQLite's interface alone, each prepared
// once and stepped as far as the read stepped it. Table titles are read
// through the one road of a table report (ReportSpecBuilders::readTable);
// the titles with a screen of their own through the read that screen opens
// with (the invoice browsers' first page, profit by product on its own
// connection, the six inventory reports' first query, the store-movement
// summary with its caches emptied, its daily chart, the cheque register,
// the capital figures). The five titles answered with a notice read nothing
// and are listed as such.
//
// Each title prints median, p99 and max of the program's read and of its
// floor, and their ratio; at the end one table of every title, each marked
// where it is over twice its floor or over 100 ms. A title that writes (a
// read that keeps a figure) has its writes left out of the floor.
// Titles asking for a customer or a supplier get the busiest one, those
// asking for products the ten best-selling ones, the expense title the
// largest one.
#include "platform/process_memory_policy.h"
#include "support/bench_call_report.h"
#include "support/bench_periods.h"
#include "support/program_parts.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"

#include "banking/banking_service.h"
#include "banking/cheque_query_filter.h"
#include "cash/cash_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "reports/dashboard_figures_service.h"
#include "reports/dashboard_reload_reader.h"
#include "reports/inventory_report_opening.h"
#include "reports/product_profit_reader.h"
#include "reports/report_catalogue.h"
#include "reports/report_spec_builders.h"
#include "reports/reports_service.h"
#include "storage/kept_read_connections.h"
#include "storage/read_only_connection.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {
SeededBenchDatabase* g_db = nullptr;
AppUserSession g_session;
QString g_customer;
QString g_supplier;
QString g_expenseTitle;
std::vector<InventoryReportOpening::Picked> g_products;
QDate g_last;
constexpr double kTaxPercent = 15;

AccountingService& app() { return g_db->service(); }
ReportsService& reports() { return app().reports(); }
QSqlDatabase db() { return app().context().database(); }

struct Line {
    std::string title;
    double median = 0;
    double p99 = 0;
    double max = 0;
    double floorMedian = 0;
    double floorP99 = 0;
    int statements = 0;
    RawStatement::Work work; // of one run of the floor's statements
};
std::vector<Line> g_lines;

ReportSources sources() {
    AccountingService& service = app();
    return ReportSources{service.reports(),
                         service.partners(),
                         service.returns(),
                         service.cash().book(),
                         service.cash().expenses(),
                         service.context().audit(),
                         [&service] {
                             DashboardFiguresService figures(service.context(), service.reports(), service.inventory());
                             return figures.kpiSummary();
                         }};
}

// The read a title's screen opens with, for the period; none for a title
// answered with a notice.
std::function<void()> readOf(const ReportCatalogue::Entry& entry, const QDate& from, const QDate& to) {
    using Kind = ReportCatalogue::Kind;
    using Route = ReportCatalogue::Route;
    using Parameter = ReportCatalogue::Parameter;
    const QString title = entry.title();
    if (entry.kind == Kind::Spec) {
        ReportInputs inputs{from, to, {}, {}, kTaxPercent};
        if (entry.parameter == Parameter::Customer) {
            inputs.partnerId = g_customer;
        } else if (entry.parameter == Parameter::Supplier) {
            inputs.partnerId = g_supplier;
        } else if (entry.parameter == Parameter::ExpenseTitle) {
            inputs.expenseTitle = g_expenseTitle;
        }
        const ReportCatalogue::Builder build = entry.build;
        return [build, inputs] {
            benchmark::DoNotOptimize(ReportSpecBuilders::readTable(build, sources(), inputs));
        };
    }
    if (entry.kind != Kind::DedicatedScreen) {
        return {};
    }
    switch (entry.route) {
    case Route::SalesInvoices:
        return [from, to] { benchmark::DoNotOptimize(reports().salesInvoicesBetween(from, to, {}, 80, 0)); };
    case Route::PurchaseInvoices:
        return [from, to] { benchmark::DoNotOptimize(reports().purchaseInvoicesBetween(from, to, {}, 80, 0)); };
    case Route::Profit:
        return [from, to] {
            const ProductProfitReader::Result r = ProductProfitReader::read(reports().profitRequest(from, to));
            if (!r.failure.isEmpty()) {
                throw std::runtime_error(r.failure.toStdString());
            }
            benchmark::DoNotOptimize(r.rows);
        };
    case Route::StoreMovement:
        return [from, to] {
            reports().invalidateDashboardCaches();
            benchmark::DoNotOptimize(reports().storeMovementSummaryBetween(from, to, kTaxPercent));
        };
    case Route::StoreMovementChart:
        return [from, to] { benchmark::DoNotOptimize(reports().stockActivityByDayBetween(from, to)); };
    case Route::Cheques:
        return [] { benchmark::DoNotOptimize(app().banking().queryCheques(ChequeQueryFilter{})); };
    case Route::Capital:
        return [] {
            const ReportsService::ReaderScope scope = reports().readerScope();
            DashboardReloadReader::Request request;
            request.lowStockLimit = 0; // the figures only, as the capital page asks
            request.organizationId = scope.organizationId;
            request.branchId = scope.branchId;
            request.databasePath = scope.databasePath;
            QSqlDatabase d = db();
            benchmark::DoNotOptimize(DashboardReloadReader::readOn(d, request));
        };
    case Route::InventoryReport: {
        const std::optional<InventoryReportKind> kind = InventoryReportOpening::kindOf(entry.id);
        if (!kind) {
            return {};
        }
        InventoryReportOpening::Request request;
        request.title = title;
        request.from = from;
        request.to = to;
        request.today = to;
        if (InventoryReportOpening::needsProducts(*kind)) {
            request.products = g_products;
        }
        const InventoryReportKind k = *kind;
        return [k, request] {
            benchmark::DoNotOptimize(InventoryReportOpening::open(reports(), app().inventory(), k, request));
        };
    }
    case Route::Table:
    case Route::Notice:
    case Route::CashMovementWindow:
    case Route::ExpenseReportWindow:
        break;
    }
    return {};
}

// The statements a read ran on every connection, the reads only (a write
// or a transaction's own statements are not part of the rows it shows).
std::vector<StatementProfile::Ran> readsOf(const std::function<void()>& read) {
    KeptReadConnections::closeFile(db().databaseName());
    const std::vector<std::vector<StatementProfile::Ran>> every =
        StatementProfile::statementsRunOnEveryConnection(db(), read);
    KeptReadConnections::closeFile(db().databaseName());
    std::vector<StatementProfile::Ran> out;
    for (const std::vector<StatementProfile::Ran>& connection : every) {
        for (const StatementProfile::Ran& r : connection) {
            const QString head = r.sql.trimmed().left(6).toUpper();
            if (head == QLatin1String("SELECT") || head.startsWith(QLatin1String("WITH"))) {
                out.push_back(r);
            }
        }
    }
    return out;
}

void run(benchmark::State& state, const std::function<void()>& read, const std::string& title) {
    if (!read) {
        state.SetLabel("a notice: reads nothing");
        g_lines.push_back({title, 0, 0, 0, 0, 0, -1, {}});
        for (auto _ : state) {
            state.SetIterationTime(1e-9);
        }
        return;
    }
    std::vector<StatementProfile::Ran> statements;
    try {
        read(); // once, warm
        if (qEnvironmentVariableIntValue("RUZIDOV_BENCH_PLANS") == 1) {
            StatementProfile::printPlans(db(), title.c_str(), read, 4);
        }
        statements = readsOf(read);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // The floor: the same statements on the caller's warm connection, each
    // prepared once; a part that made a set of its own has it made again.
    const std::vector<std::vector<StatementProfile::Ran>> asOne{statements};
    CallTimes program, floor;
    bool floorFirst = false;
    const auto floorRun = [&] { floor.add(timed([&] { runPartsOnOne(db(), asOne); })); };
    // The rows the statements give and the work of the rows they look at,
    // once, so that a title's growth with the store can be set beside the
    // growth of its rows.
    RawStatement::takeWork();
    runPartsOnOne(db(), asOne);
    const RawStatement::Work work = RawStatement::takeWork();
    // RUZIDOV_BENCH_FRESH_CACHE_KIB: the same statements also on a new
    // read-only connection each time with that page cache, as a table
    // report's read off the interface thread opens one (opening included).
    const int freshKiB = qEnvironmentVariableIntValue("RUZIDOV_BENCH_FRESH_CACHE_KIB");
    CallTimes fresh;
    const auto freshRun = [&] {
        fresh.add(timed([&] {
            const QString refused =
                ReadOnlyConnection::run(db().databaseName(), QStringLiteral("bench_fresh"), [&](QSqlDatabase& d) {
                    QSqlQuery pragma(d);
                    pragma.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(freshKiB));
                    runPartsOnOne(d, asOne);
                });
            if (!refused.isEmpty()) {
                throw std::runtime_error(refused.toStdString());
            }
        }));
    };
    for (auto _ : state) {
        if (freshKiB > 0) {
            freshRun();
        }
        if (floorFirst) {
            floorRun();
        }
        const qint64 ns = timed(read);
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        if (!floorFirst) {
            floorRun();
        }
        floorFirst = !floorFirst;
    }
    report(state, program, floor);
    if (freshKiB > 0) {
        state.counters["fresh_median_ms"] = fresh.medianMs();
        state.counters["fresh_p99_ms"] = fresh.percentileMs(99);
        state.counters["fresh_max_ms"] = fresh.maxMs();
    }
    state.counters["statements"] = double(statements.size());
    state.counters["rows_given"] = double(work.rowsGiven);
    state.counters["machine_steps"] = double(work.machineSteps);
    state.counters["full_scan_steps"] = double(work.fullScanSteps);
    g_lines.push_back({title, program.medianMs(), program.percentileMs(99), program.maxMs(), floor.medianMs(),
                       floor.percentileMs(99), int(statements.size()), work});
}

void loadFixtures() {
    QSqlDatabase d = db();
    g_session = app().context().requireSession();
    const QVariantList scope{g_session.organizationId, g_session.branchId};
    g_last = BenchPeriods::lastFullMonthEnd(d, scope);
    if (!g_last.isValid()) {
        const auto last =
            Sql::scalar(d, "SELECT MAX(invoiceDate) FROM salesInvoices WHERE organizationId = ? AND branchId = ?", scope);
        if (!last || last->isNull()) {
            throw std::runtime_error("the seeded database has no sales: seed --sales");
        }
        g_last = QDate::fromString(last->toString().left(10), Qt::ISODate);
    }
    g_customer = Sql::scalar(d, "SELECT customerId FROM salesInvoices WHERE organizationId = ? AND branchId = ? AND "
                                "customerId IS NOT NULL GROUP BY customerId ORDER BY COUNT(*) DESC LIMIT 1", scope)
                     .value_or(QVariant())
                     .toString();
    g_supplier = Sql::scalar(d, "SELECT supplierId FROM purchaseInvoices WHERE organizationId = ? AND branchId = ? AND "
                                "supplierId IS NOT NULL GROUP BY supplierId ORDER BY COUNT(*) DESC LIMIT 1", scope)
                     .value_or(QVariant())
                     .toString();
    g_expenseTitle = Sql::scalar(d, "SELECT title FROM expenses WHERE organizationId = ? AND branchId = ? GROUP BY "
                                    "title ORDER BY COUNT(*) DESC LIMIT 1", scope)
                         .value_or(QVariant())
                         .toString();
    for (const auto& r : Sql::rows(d, "SELECT it.productId AS id, p.name AS name FROM salesInvoiceItems it JOIN "
                                      "products p ON p.id = it.productId GROUP BY it.productId ORDER BY COUNT(*) DESC "
                                      "LIMIT 10")) {
        g_products.push_back({r.value("id").toString(), r.value("name").toString()});
    }
    std::fprintf(stderr, "periods end %s; customer %s, supplier %s, expense title %s, %d products\n",
                 qPrintable(g_last.toString(Qt::ISODate)), qPrintable(g_customer), qPrintable(g_supplier),
                 qPrintable(g_expenseTitle), int(g_products.size()));
}
} // namespace

int main(int argc, char** argv) {
    ProcessMemoryPolicy::apply();
    QCoreApplication application(argc, argv);
    try {
        SeededBenchDatabase database;
        g_db = &database;
        std::fprintf(stderr, "database: %s\n", qPrintable(database.source()));
        loadFixtures();
        // RUZIDOV_BENCH_CACHE_SIZE: the page cache of the caller's connection
        // (a PRAGMA cache_size value), where the titles read here and their
        // floors run, to compare a setting with the program's own.
        if (const QByteArray cache = qgetenv("RUZIDOV_BENCH_CACHE_SIZE"); !cache.isEmpty()) {
            QSqlQuery pragma(db());
            pragma.exec(QStringLiteral("PRAGMA cache_size=") + QString::number(cache.toLongLong()));
        }
        struct Span {
            const char* name;
            QDate from;
        };
        std::vector<Span> spans{{"month", QDate(g_last.year(), g_last.month(), 1)}};
        if (qEnvironmentVariableIntValue("RUZIDOV_BENCH_YEAR") == 1) {
            spans.push_back({"year", g_last.addDays(-364)});
        }
        // Registered by their place in the catalogue: the titles are Arabic,
        // the place and the route name them in the output.
        static std::vector<std::function<void()>> reads;
        static std::vector<std::string> names;
        const std::vector<ReportCatalogue::Entry>& entries = ReportCatalogue::entries();
        for (const Span& span : spans) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                reads.push_back(readOf(entries[i], span.from, g_last));
                names.push_back(std::to_string(i + 1) + " " + entries[i].title().toStdString() + "/" + span.name);
            }
        }
        // RUZIDOV_BENCH_ITERATIONS runs each title more often (for a profile).
        const int iterations = std::max(15, qEnvironmentVariableIntValue("RUZIDOV_BENCH_ITERATIONS"));
        for (std::size_t i = 0; i < reads.size(); ++i) {
            benchmark::RegisterBenchmark(names[i].c_str(),
                                         [i](benchmark::State& s) { run(s, reads[i], names[i]); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(reads[i] ? iterations : 1);
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // rows: the rows the title's statements give; steps_k and scan_k:
        // thousands of steps of SQLite's machine they take and of rows they
        // step over in full scans (the rows they read).
        std::printf("\n%-60s %9s %9s %9s %11s %11s %7s %5s %9s %10s %9s\n", "title", "median", "p99", "max",
                    "own_median", "own_p99", "x_own", "stmts", "rows", "steps_k", "scan_k");
        for (const Line& l : g_lines) {
            if (l.statements < 0) {
                std::printf("%-60s %s\n", l.title.c_str(), "(a notice: no reads)");
                continue;
            }
            const double x = l.floorMedian > 0 ? l.median / l.floorMedian : 0.0;
            std::printf("%-60s %9.2f %9.2f %9.2f %11.2f %11.2f %7.2f %5d %9lld %10.1f %9.1f%s\n", l.title.c_str(),
                        l.median, l.p99, l.max, l.floorMedian, l.floorP99, x, l.statements,
                        static_cast<long long>(l.work.rowsGiven), double(l.work.machineSteps) / 1000.0,
                        double(l.work.fullScanSteps) / 1000.0,
                        (x > 2.0 || l.median > 100.0) ? "  <-- over 2x or 100 ms" : "");
        }
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report_catalogue: %s\n", e.what());
        return 1;
    }
    return 0;
}
