// The screens a store with history opens often, on the seeded database (see
// ruzidov-seed; RUZIDOV_BENCH_DATA_DIR names a seeded folder, which is
// copied first, else products are seeded here). Each benchmark runs the
// program's operation and, in the same iteration on the same connection,
// the bare SQLite work of the same answer, and reports both:
//   median_ms / p99_ms         the program's call
//   bare_median_ms / bare_p99  the bare statements
//   ratio                      program median / bare median
// The operations: the first keystroke of a search after a product was
// renamed and after one was added, the home's reload (what it keeps the
// interface thread for, and until its figures and low-stock list are
// shown), the home's figures of a month and a year with month over month,
// and the first page of the inventory browse.
#include "platform/process_memory_policy.h"
#include "support/bench_call_report.h"
#include "banking/banking_service.h"
#include "support/bare_statement.h"
#include "support/bench_periods.h"
#include "support/program_reads.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "reports/dashboard_figures_service.h"
#include "home/ui/home_dashboard.h"
#include "inventory/browse/product_browse_session.h"
#include "inventory/inventory_service.h"
#include "storage/sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {
SeededBenchDatabase* g_db = nullptr;
AppUserSession g_session;
QString g_warehouse;
QStringList g_products;
qint64 g_serial = 0;

AccountingService& app() { return g_db->service(); }
QSqlDatabase db() { return app().context().database(); }

// The bare side: a statement prepared once on the benchmark's connection.
class Bare : public BareStatement {
public:
    explicit Bare(const QString& sql) : BareStatement(db(), sql, 3) {}
};

// The floor of a keystroke: the lesser of the full-text query of the typed
// prefix and the reads the program made for the keystroke after such a
// change, run again alone (it answers from the search index it keeps in
// memory, brought up to date with the changed rows).
const QString kFullText = QStringLiteral(
    "SELECT p.id, p.name, p.barcode FROM products_fts f JOIN products p ON p.id = f.productId "
    "WHERE p.organizationId = ? AND p.branchId = ? AND products_fts MATCH ? "
    "ORDER BY p.sortOrder ASC, p.name COLLATE NOCASE ASC LIMIT 80");

void keystroke(benchmark::State& state, const std::function<void(qint64)>& change) {
    CallTimes program, bare;
    Bare query(kFullText);
    const QString typed = QStringLiteral("حل");
    const QString match = CatalogService::productsFtsMatchQuery(typed);
    benchmark::DoNotOptimize(app().catalog().searchProducts(typed, 80).size()); // the index is built
    change(++g_serial);
    ProgramReads afterChange(db(), [&] { benchmark::DoNotOptimize(app().catalog().searchProducts(typed, 80).size()); });
    CallTimes reads;
    for (auto _ : state) {
        change(++g_serial);
        const qint64 ns =
            timed([&] { benchmark::DoNotOptimize(app().catalog().searchProducts(typed, 80).size()); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { query.run({g_session.organizationId, g_session.branchId, match}); }));
        reads.add(timed([&] { afterChange.run(); }));
    }
    const bool statementsFloor = reads.medianMs() < bare.medianMs();
    report(state, program, statementsFloor ? reads : bare);
    state.counters["fts_bare_median_ms"] = bare.medianMs();
    state.counters["statements_bare_ms"] = reads.medianMs();
    state.counters["floor_is_statements"] = statementsFloor ? 1 : 0;
}

void BM_FirstKeystrokeAfterRename(benchmark::State& state) {
    keystroke(state, [](qint64 n) {
        QSqlDatabase d = db();
        Sql::exec(d, QStringLiteral("UPDATE products SET name = ? WHERE id = ?"),
                  {QStringLiteral("حليب معاد تسميته %1").arg(n), g_products.at(int(n % g_products.size()))});
    });
}
BENCHMARK(BM_FirstKeystrokeAfterRename)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_FirstKeystrokeAfterAdd(benchmark::State& state) {
    keystroke(state, [](qint64 n) {
        ProductEntity p;
        p.id = UuidText::v4();
        p.organizationId = g_session.organizationId;
        p.branchId = g_session.branchId;
        p.name = QStringLiteral("حليب جديد %1").arg(n);
        p.salePrice = 4;
        p.costPrice = 3;
        p.barcode = QStringLiteral("997%1").arg(n, 10, 10, QLatin1Char('0'));
        app().catalog().addProduct(p);
    });
}
BENCHMARK(BM_FirstKeystrokeAfterAdd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The home's reload: "interface" is what reload() itself holds the thread
// for (its reads run on a worker), "shown" until its figures, low-stock
// list and cheque alerts are on screen. The floor is the same figure and
// low-stock statements run bare with the alerts' pending cheques (every
// column, as the notifications show them), beside what is shown
// (median_ms, ratio); interface_median_ms is timed as the benchmark's own
// time.
void BM_HomeReload(benchmark::State& state) {
    CallTimes program, shown, bare;
    HomeDashboard dashboard(app());
    dashboard.reloadSettings();
    BareStatement cheques(db(), QStringLiteral("SELECT * FROM cheques WHERE organizationId = ? AND branchId = ? AND "
                                               "status = 'pending' AND dueDate < ? ORDER BY dueDate ASC, createdAt DESC"),
                          -1);
    const QString horizon =
        LocalTimestamp::currentDateTime().date().addDays(app().banking().chequeAlertWindowDays() + 1).toString(Qt::ISODate);
    for (auto _ : state) {
        dashboard.figures().invalidateDashboardCaches();
        QEventLoop loop;
        QObject::connect(&dashboard, &HomeDashboard::reloaded, &loop, &QEventLoop::quit);
        QElapsedTimer all;
        all.start();
        const qint64 ns = timed([&] { dashboard.reload(); });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        shown.add(all.nsecsElapsed());
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        QSqlDatabase d = db();
        bare.add(timed([&] {
            benchmark::DoNotOptimize(DashboardFiguresService::readFigures(d, g_session.organizationId, g_session.branchId,
                                                                     std::nullopt));
            benchmark::DoNotOptimize(DashboardFiguresService::readLowStock(d, g_session.organizationId, g_session.branchId,
                                                                      g_warehouse, 16, 5));
            cheques.run({g_session.organizationId, g_session.branchId, horizon});
        }));
    }
    report(state, shown, bare);
    state.counters["interface_median_ms"] = program.medianMs();
    state.counters["interface_p99_ms"] = program.percentileMs(99);
    state.counters["shown_median_ms"] = shown.medianMs();
    state.counters["shown_ratio"] = bare.medianMs() > 0 ? shown.medianMs() / bare.medianMs() : 0.0;
}
BENCHMARK(BM_HomeReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The home's figures of a period (the last month of full trading, the 365
// days that end with it) with the box's balance at its end, and the month
// against the one before; the floor reads the same kept days bare (the
// period's days, the days after its end for the balance), so the ratio and
// the time stay the same from 20,000 invoices to 200,000;
// period_rows_summed_ms is what summing the period's rows costs (what the
// figures read before).
void homePeriodFigures(benchmark::State& state, bool month) {
    CallTimes program, bare, compare;
    QSqlDatabase d = db();
    const QDate last = BenchPeriods::lastFullMonthEnd(d, {g_session.organizationId, g_session.branchId});
    const QDate to = last.isValid() ? last : QDate::currentDate();
    const QDate from = month ? QDate(to.year(), to.month(), 1) : to.addDays(-364);
    DashboardFiguresService figures(app().context(), app().reports(), app().inventory());
    Bare days(QStringLiteral("SELECT SUM(salesCents), SUM(purchasesCents), SUM(expensesCents), SUM(cashInCents), "
                             "SUM(cashOutCents) FROM branchDailyTotals WHERE organizationId = ? AND branchId = ? AND "
                             "day >= ? AND day <= ?"));
    Bare after(QStringLiteral("SELECT SUM(cashInCents) - SUM(cashOutCents) FROM branchDailyTotals WHERE organizationId = "
                              "? AND branchId = ? AND day > ?"));
    Bare kept(QStringLiteral("SELECT cashInCents - cashOutCents FROM branchTotals WHERE organizationId = ? AND branchId = ?"));
    // What the figures read before the kept days: the period's rows summed.
    Bare sales(QStringLiteral("SELECT SUM(total) FROM salesInvoices WHERE organizationId = ? AND branchId = ? AND "
                              "invoiceDate >= ? AND invoiceDate <= ? AND COALESCE(invoiceStatus, 'posted') NOT IN "
                              "('voided', 'quote')"));
    Bare purchases(QStringLiteral("SELECT SUM(total) FROM purchaseInvoices WHERE organizationId = ? AND branchId = ? AND "
                                  "invoiceDate >= ? AND invoiceDate <= ? AND COALESCE(invoiceStatus, 'posted') <> "
                                  "'voided'"));
    Bare expenses(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE organizationId = ? AND branchId = ? AND "
                                 "expenseDate >= ? AND expenseDate <= ?"));
    Bare cash(QStringLiteral("SELECT SUM(amount) FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND "
                             "transactionDate >= ? AND transactionDate <= ? AND transactionType = ?"));
    CallTimes rows;
    const QString a = from.toString(Qt::ISODate);
    const QString b = to.toString(Qt::ISODate);
    const QVariantList period{g_session.organizationId, g_session.branchId, LocalTimestamp::dayStart(from),
                              LocalTimestamp::dayEnd(to)};
    for (auto _ : state) {
        const qint64 ns = timed([&] { benchmark::DoNotOptimize(figures.kpiTotalsBetween(from, to)); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            days.run({g_session.organizationId, g_session.branchId, a, b});
            after.run({g_session.organizationId, g_session.branchId, b});
            kept.run({g_session.organizationId, g_session.branchId});
        }));
        compare.add(timed([&] { benchmark::DoNotOptimize(figures.dashboardMonthOverMonth()); }));
        rows.add(timed([&] {
            sales.run(period);
            purchases.run(period);
            expenses.run(period);
            cash.run(period + QVariantList{QStringLiteral("in")});
            cash.run(period + QVariantList{QStringLiteral("out")});
        }));
    }
    report(state, program, bare);
    state.counters["period_rows_summed_ms"] = rows.medianMs();
    state.counters["month_over_month_ms"] = compare.medianMs();
    state.counters["invoices"] = double(Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM salesInvoices")));
}
void BM_HomeMonthFigures(benchmark::State& state) { homePeriodFigures(state, true); }
void BM_HomeYearFigures(benchmark::State& state) { homePeriodFigures(state, false); }
BENCHMARK(BM_HomeMonthFigures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_HomeYearFigures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The low-stock list alone on this connection, beside a bare read of as
// many stock rows through the quantity index.
void BM_LowStockList(benchmark::State& state) {
    CallTimes program, bare;
    Bare floor(QStringLiteral("SELECT productId, qty FROM product_stock WHERE warehouseId = ? ORDER BY qty LIMIT 16"));
    for (auto _ : state) {
        QSqlDatabase d = db();
        const qint64 ns = timed([&] {
            benchmark::DoNotOptimize(DashboardFiguresService::readLowStock(d, g_session.organizationId, g_session.branchId,
                                                                      g_warehouse, 16, 5));
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { floor.run({g_warehouse}); }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_LowStockList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The inventory browse's first page: the count, categories, warehouses,
// 80 products and their quantities; the floor reads the same page and the
// same quantities bare.
void BM_InventoryFirstPage(benchmark::State& state) {
    CallTimes program, bare;
    Bare page(QStringLiteral("SELECT p.* FROM products p WHERE p.organizationId = ? AND p.branchId = ? "
                             "ORDER BY p.sortOrder ASC, p.name COLLATE NOCASE ASC LIMIT 80"));
    for (auto _ : state) {
        ProductBrowseSession session(app().catalog(), app().inventory());
        const qint64 ns = timed([&] { session.fullLoad(); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        QStringList ids;
        for (const ProductRow& r : session.products()) {
            ids << r.id;
        }
        QString marks;
        for (int i = 0; i < ids.size(); ++i) {
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        }
        QVariantList binds{g_warehouse};
        for (const QString& id : ids) {
            binds << id;
        }
        Bare stock(QStringLiteral("SELECT productId, qty FROM product_stock WHERE warehouseId = ? AND productId IN (") +
                   marks + QLatin1Char(')'));
        bare.add(timed([&] {
            page.run({g_session.organizationId, g_session.branchId});
            stock.run(binds);
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_InventoryFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void loadFixtures() {
    QSqlDatabase d = db();
    g_session = app().context().requireSession();
    g_warehouse = app().inventory().getDefaultWarehouseId();
    for (const QVariantMap& r :
         Sql::rows(d, QStringLiteral("SELECT id FROM products WHERE organizationId = ? AND branchId = ? "
                                     "ORDER BY rowid LIMIT 200"),
                   {g_session.organizationId, g_session.branchId})) {
        g_products << r.value(QStringLiteral("id")).toString();
    }
    g_serial = Sql::count(d, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM products"));
    if (g_products.isEmpty()) {
        throw std::runtime_error("the seeded database has no products");
    }
}
} // namespace

int main(int argc, char** argv) {
    ProcessMemoryPolicy::apply();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    try {
        SeededBenchDatabase database;
        g_db = &database;
        std::fprintf(stderr, "database: %s\n", qPrintable(database.source()));
        loadFixtures();
        if (qEnvironmentVariableIsSet("RUZIDOV_BENCH_PROFILE")) {
            StatementProfile profile(db());
            ProductBrowseSession session(app().catalog(), app().inventory());
            session.fullLoad();
            std::fputs("-- inventory first page\n", stderr);
            std::fputs(profile.report(30).toUtf8().constData(), stderr);
            profile.clear();
            QSqlDatabase d = db();
            DashboardFiguresService::readLowStock(d, g_session.organizationId, g_session.branchId, g_warehouse, 16, 5);
            std::fputs("-- low-stock list\n", stderr);
            std::fputs(profile.report(10).toUtf8().constData(), stderr);
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_history_screens: %s\n", e.what());
        return 1;
    }
    return 0;
}
