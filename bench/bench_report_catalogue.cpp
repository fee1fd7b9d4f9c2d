// Every title of the report catalogue on the seeded store
// (RUZIDOV_BENCH_DATA_DIR, copied first, or opened in place with
// RUZIDOV_BENCH_IN_PLACE=1), for the last calendar month of full trading
// (and the 365 days that end with it with RUZIDOV_BENCH_YEAR=1), each read
// as its screen reads it first, beside its floor: the statements the read
// ran, on every connection it used, run again one after the other on the
// caller's warm connection through SQLite's interface alone, each prepared
// once and stepped as far as the read stepped it.
//
// Each title is read twice. The program's read (median, p99, max) runs
// where the program runs it, through the program's own code, on the
// caller's thread in place of the worker: a table title through
// TableSpecReading on the table reports' kept read-only connection, with
// its cache size and its pages given back after each read, through a copy
// of the session; profit by product through its reader on its own kept
// connection; every other screen's read on a new read-only connection of a
// worker (WorkerRead), through a copy of the session where the screen reads
// through one. The warm read (warm_med, warm_p99) is the same read through
// the working session's services on the caller's warm connection, whose
// pages stay from one read to the next. Table titles are read through the
// one road of a table report (ReportSpecBuilders::readTable); the titles
// with a screen of their own through the read that screen opens with (the
// invoice browsers' first page and summary, profit by product, the six
// inventory reports' first query, the store-movement summary with its
// caches emptied, its daily chart, the cheque register, the capital
// figures). The five titles answered with a notice read nothing and are
// listed as such.
//
// Each title prints both reads and its floor, and their ratios; at the end
// one table of every title, each marked where the program's read is over
// twice its floor or over 100 ms. A title that writes (a read that keeps a
// figure) has its writes left out of the floor. Titles asking for a
// customer or a supplier get the busiest one, those asking for products
// the ten best-selling ones, the expense title the largest one.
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
#include "reports/dashboard_reload_reader.h"
#include "reports/inventory_report_opening.h"
#include "reports/product_profit_reader.h"
#include "reports/report_catalogue.h"
#include "reports/reports_service.h"
#include "reports/store_movement_summary_reader.h"
#include "reports/ui/query_report_spec_builder.h"
#include "reports/ui/table_spec_reading.h"
#include "storage/database_service.h"
#include "domain/session_read_copy.h"
#include "ui_kit/worker_read.h"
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

struct Figures {
    double median = 0;
    double p99 = 0;
    double max = 0;
    static Figures of(CallTimes& t) { return {t.medianMs(), t.percentileMs(99), t.maxMs()}; }
};
struct Line {
    std::string title;
    Figures program; // as the program reads it
    Figures warm;    // on the caller's warm connection
    Figures floor;   // its statements alone on the caller's warm connection
    int statements = 0;
    RawStatement::Work work; // of one run of the floor's statements
};
std::vector<Line> g_lines;

// A title's read twice: as the program runs it, and on the caller's warm
// connection.
struct Reads {
    // On the connection the program reads it on, with the program's own
    // handling of that connection's cache before and after: a table report
    // on the table reports' kept connection through a copy of the session
    // (TableSpecReading), profit by product on its own kept connection,
    // each screen's read on a new connection of a worker (WorkerRead).
    std::function<void()> program;
    // The same read through the working session's services, on the
    // caller's warm connection.
    std::function<void()> warm;
    explicit operator bool() const { return bool(program); }
};

QString storePath() { return app().databaseService().databasePath(); }

// A screen's read through the given services, as the worker of the screen
// runs it on its own connection (program) or on the caller's (warm).
Reads throughServices(std::function<void(AccountingService&)> read) {
    Reads out;
    out.warm = [read] { read(app()); };
    out.program = [read] {
        const SessionReadCopy::Taken taken = SessionReadCopy::take(app());
        const QString failure = WorkerRead::onWorkerConnection(storePath(), {}, 0, [&](QSqlDatabase& on) {
            SessionReadCopy copy(taken, on);
            read(copy.service());
        });
        if (!failure.isEmpty()) {
            throw std::runtime_error(failure.toStdString());
        }
    };
    return out;
}

// A screen's read on a connection, as its worker runs it on its own
// connection (program) or on the caller's (warm).
Reads onConnection(std::function<void(QSqlDatabase&)> read) {
    Reads out;
    out.warm = [read] {
        QSqlDatabase d = db();
        read(d);
    };
    out.program = [read] {
        const QString failure = WorkerRead::onWorkerConnection(storePath(), {}, 0, read);
        if (!failure.isEmpty()) {
            throw std::runtime_error(failure.toStdString());
        }
    };
    return out;
}

// The read a title's screen opens with, for the period; none for a title
// answered with a notice.
Reads readOf(const ReportCatalogue::Entry& entry, const QDate& from, const QDate& to) {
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
        const QueryReportSpecBuilder::Make make = QueryReportSpecBuilder::readerOf(entry, inputs);
        const ReportId report = entry.id;
        Reads out;
        out.warm = [make] { benchmark::DoNotOptimize(make(app())); };
        out.program = [make, report] {
            TableSpecReading::Read read =
                TableSpecReading::onKeptConnection(SessionReadCopy::take(app()), storePath(), report, make);
            if (!read.spec) {
                throw std::runtime_error((read.notice ? *read.notice : read.failure).toStdString());
            }
            benchmark::DoNotOptimize(read.spec);
        };
        return out;
    }
    if (entry.kind != Kind::DedicatedScreen) {
        return {};
    }
    switch (entry.route) {
    case Route::SalesInvoices:
        return throughServices([from, to](AccountingService& s) {
            // The first page and the summary of every invoice of the period.
            benchmark::DoNotOptimize(s.reports().salesInvoicesBetweenSummary(from, to, {}));
            benchmark::DoNotOptimize(s.reports().salesInvoicesBetween(from, to, {}, 80, 0));
        });
    case Route::PurchaseInvoices:
        return throughServices([from, to](AccountingService& s) {
            // The first page and the summary of every invoice of the period.
            benchmark::DoNotOptimize(s.reports().purchaseInvoicesBetweenSummary(from, to, {}));
            benchmark::DoNotOptimize(s.reports().purchaseInvoicesBetween(from, to, {}, 80, 0));
        });
    case Route::Profit: {
        Reads out;
        out.warm = [from, to] { benchmark::DoNotOptimize(reports().profitByProductBetween(from, to, {})); };
        out.program = [from, to] {
            const ProductProfitReader::Result r = ProductProfitReader::read(reports().profitRequest(from, to));
            if (!r.failure.isEmpty()) {
                throw std::runtime_error(r.failure.toStdString());
            }
            benchmark::DoNotOptimize(r.rows);
        };
        return out;
    }
    case Route::StoreMovement: {
        // The page asks for the request (the right, the partners' kept
        // figures) on the interface thread and reads the period's figures
        // on its worker.
        Reads out;
        out.warm = [from, to] {
            reports().invalidateDashboardCaches();
            benchmark::DoNotOptimize(reports().storeMovementSummaryBetween(from, to, kTaxPercent));
        };
        out.program = [from, to] {
            reports().invalidateDashboardCaches();
            const StoreMovementSummaryReader::Request request =
                reports().storeMovementSummaryRequest(from, to, kTaxPercent);
            const QString failure = WorkerRead::onWorkerConnection(storePath(), {}, 0, [&](QSqlDatabase& on) {
                benchmark::DoNotOptimize(StoreMovementSummaryReader::readOn(on, request));
            });
            if (!failure.isEmpty()) {
                throw std::runtime_error(failure.toStdString());
            }
        };
        return out;
    }
    case Route::StoreMovementChart:
        return throughServices([from, to](AccountingService& s) {
            benchmark::DoNotOptimize(s.reports().stockActivityByDayBetween(from, to));
        });
    case Route::Cheques:
        return throughServices(
            [](AccountingService& s) { benchmark::DoNotOptimize(s.banking().queryCheques(ChequeQueryFilter{})); });
    case Route::Capital: {
        const ReportsService::ReaderScope scope = reports().readerScope();
        DashboardReloadReader::Request request;
        request.lowStockLimit = 0; // the figures only, as the capital page asks
        request.organizationId = scope.organizationId;
        request.branchId = scope.branchId;
        request.databasePath = scope.databasePath;
        return onConnection(
            [request](QSqlDatabase& on) { benchmark::DoNotOptimize(DashboardReloadReader::readOn(on, request)); });
    }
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
        return throughServices([k, request](AccountingService& s) {
            benchmark::DoNotOptimize(InventoryReportOpening::open(s.reports(), s.inventory(), k, request));
        });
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

void run(benchmark::State& state, const Reads& reads, const std::string& title) {
    if (!reads) {
        state.SetLabel("a notice: reads nothing");
        g_lines.push_back({title, {}, {}, {}, -1, {}});
        for (auto _ : state) {
            state.SetIterationTime(1e-9);
        }
        return;
    }
    std::vector<StatementProfile::Ran> statements;
    try {
        reads.program(); // once each, warm
        reads.warm();
        if (qEnvironmentVariableIntValue("RUZIDOV_BENCH_PLANS") == 1) {
            StatementProfile::printPlans(db(), title.c_str(), reads.warm, 4);
        }
        statements = readsOf(reads.program);
        reads.program(); // its kept connection open again, as between two titles
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // The floor: the same statements on the caller's warm connection, each
    // prepared once; a part that made a set of its own has it made again.
    const std::vector<std::vector<StatementProfile::Ran>> asOne{statements};
    CallTimes program, warm, floor;
    // The rows the statements give and the work of the rows they look at,
    // once, so that a title's growth with the store can be set beside the
    // growth of its rows.
    RawStatement::takeWork();
    runPartsOnOne(db(), asOne);
    const RawStatement::Work work = RawStatement::takeWork();
    // RUZIDOV_BENCH_FRESH_CACHE_KIB: the same statements also on a new
    // read-only connection each time with that page cache (opening
    // included).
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
    // The three take turns at going first, so that none always finds the
    // pages the one before it left in the system's cache.
    const std::function<void()> turns[] = {
        [&] {
            const qint64 ns = timed(reads.program);
            program.add(ns);
            state.SetIterationTime(static_cast<double>(ns) / 1e9);
        },
        [&] { warm.add(timed(reads.warm)); },
        [&] { floor.add(timed([&] { runPartsOnOne(db(), asOne); })); }};
    int first = 0;
    for (auto _ : state) {
        if (freshKiB > 0) {
            freshRun();
        }
        for (int i = 0; i < 3; ++i) {
            turns[(first + i) % 3]();
        }
        first = (first + 1) % 3;
    }
    report(state, program, floor);
    state.counters["warm_median_ms"] = warm.medianMs();
    state.counters["warm_p99_ms"] = warm.percentileMs(99);
    state.counters["warm_max_ms"] = warm.maxMs();
    if (freshKiB > 0) {
        state.counters["fresh_median_ms"] = fresh.medianMs();
        state.counters["fresh_p99_ms"] = fresh.percentileMs(99);
        state.counters["fresh_max_ms"] = fresh.maxMs();
    }
    state.counters["statements"] = double(statements.size());
    state.counters["rows_given"] = double(work.rowsGiven);
    state.counters["machine_steps"] = double(work.machineSteps);
    state.counters["full_scan_steps"] = double(work.fullScanSteps);
    g_lines.push_back({title, Figures::of(program), Figures::of(warm), Figures::of(floor), int(statements.size()),
                       work});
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
        static std::vector<Reads> reads;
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
        // median, p99, max: the program's read; warm_med, warm_p99: the same
        // read on the caller's warm connection; own_med, own_p99: its
        // statements alone on the caller's warm connection; x_own and
        // x_warm: the program's and the warm read's median over own_med.
        // rows: the rows the title's statements give; steps_k and scan_k:
        // thousands of steps of SQLite's machine they take and of rows they
        // step over in full scans (the rows they read).
        std::printf("\n%-60s %8s %8s %8s %8s %8s %8s %8s %6s %6s %5s %8s %9s %8s\n", "title", "median", "p99", "max",
                    "warm_med", "warm_p99", "own_med", "own_p99", "x_own", "x_warm", "stmts", "rows", "steps_k",
                    "scan_k");
        for (const Line& l : g_lines) {
            if (l.statements < 0) {
                std::printf("%-60s %s\n", l.title.c_str(), "(a notice: no reads)");
                continue;
            }
            const double x = l.floor.median > 0 ? l.program.median / l.floor.median : 0.0;
            const double xWarm = l.floor.median > 0 ? l.warm.median / l.floor.median : 0.0;
            std::printf("%-60s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %6.2f %6.2f %5d %8lld %9.1f %8.1f%s\n",
                        l.title.c_str(), l.program.median, l.program.p99, l.program.max, l.warm.median, l.warm.p99,
                        l.floor.median, l.floor.p99, x, xWarm, l.statements,
                        static_cast<long long>(l.work.rowsGiven), double(l.work.machineSteps) / 1000.0,
                        double(l.work.fullScanSteps) / 1000.0,
                        (x > 2.0 || l.program.median > 100.0) ? "  <-- over 2x or 100 ms" : "");
        }
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report_catalogue: %s\n", e.what());
        return 1;
    }
    return 0;
}
