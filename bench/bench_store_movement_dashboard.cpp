// The store-movement dashboard's load on the seeded store (RUZIDOV_BENCH_DATA_DIR
// names a folder built with ruzidov-seed, copied first): the page is created
// inside a window shown for the whole run, as it opens inside the program's,
// for the last calendar month of full trading, the three calendar months and
// the 365 days that end with it, the summary's cache emptied first, and timed until its figures are
// on screen (the query and the building of every card); each load starts
// from the memory the last one freed given back, as after a closed screen,
// and the page's close comes after its timing. In the same
// iteration, on the same connection, the bare statements that read the same
// rows for both periods (the products' sales from their kept years and
// months, as the summary reads them). Reports per period:
//   median_ms / p99_ms         the page's load
//   bare_median_ms / bare_p99  the floor: the least of the bare statements
//                              one after the other (serial_bare_median_ms),
//                              in the summary's parts (parts_bare_median_ms)
//                              and the program's own statements run alone
//                              in its parts (statements_in_parts_median_ms),
//                              the parts on kept connections as the
//                              program's; floor_is 0, 1 or 2
//   ratio                      page median / floor median
//   kept_sums_median_ms        the products' sales of both periods alone
//   grouped_lines_median_ms    a grouped read of both periods' item lines,
//                              which the kept product sales stand in for
//   faults_per_load            the pages the load touched for the first
//                              time (minor faults; on a virtual machine
//                              each costs tens of microseconds)
//   create_median_ms / _max    the page's creation and show, before its
//                              first turn of the event loop
//   window_frozen_median_ms    the longest turn of the event loop during
//                              the load (the figures are read on a worker:
//                              the window answers meanwhile)
//   heartbeat_gap_median_ms / _p99 / _max
//                              the longest the interface thread held a
//                              heartbeat (a timer due every millisecond)
//                              back in each load, from the page's creation
//                              to its last card shown and painted: what
//                              the window's user waits for at worst;
//                              idle_heartbeat_gap_median_ms / _max the same
//                              beside an idle shown widget for as long;
//                              the events handled inside the longest and
//                              the median hold (type, receiver, time) and
//                              the idle widget's longest go to standard
//                              error
// The daily stock chart's load of the same periods is measured the same way
// beside its one bare statement. Every statement the load of each period
// runs, with its time and plan, goes to standard error first (the month cold
// and then warm), all on one connection one after the other.
#include "platform/process_memory_policy.h"
#include "support/bare_statement.h"
#include "support/bench_call_report.h"
#include "support/bench_periods.h"
#include "support/interface_holds.h"
#include "support/kept_product_sums.h"
#include "support/seeded_bench_database.h"
#include "support/program_parts.h"
#include "support/program_reads.h"
#include "support/statement_profile.h"
#include "support/summary_parts.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "reports/customer_sales_reader.h"
#include "reports/report_period.h"
#include "reports/reports_service.h"
#include "reports/store_movement_summary_reader.h"
#include "reports/ui/store_movement_chart_page.h"
#include "reports/ui/store_movement_summary_page.h"
#include "storage/kept_read_connections.h"
#include "storage/sql.h"
#include "ui_kit/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
SeededBenchDatabase* g_db = nullptr;
AppUserSession g_session;
QWidget* g_window = nullptr;
QDate g_last;

AccountingService& app() { return g_db->service(); }
QSqlDatabase db() { return app().context().database(); }

// The pages the process touched for the first time so far (minor faults).
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_DashboardLoad(benchmark::State& state, QDate from) {
    CallTimes program, bare, inParts;
    const ReportPeriod period(from, g_last);
    const ReportPeriod previous = period.previous();
    const QString sale = QStringLiteral(" AND COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote')");
    // A period's figures apart from its products' sales (statement, columns
    // read): sales and purchases by payment type, the ledger, the cash box.
    const SummaryFigures figures{
        {"SELECT i.paymentType, SUM(i.total), SUM(i.discountAmount), COUNT(*) FROM salesInvoices i WHERE "
         "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ?" + sale +
             " GROUP BY i.paymentType", 4},
        {"SELECT paymentType, SUM(total), COUNT(*) FROM purchaseInvoices WHERE organizationId = ? AND branchId = ? AND "
         "invoiceDate >= ? AND invoiceDate <= ? GROUP BY paymentType", 3},
        {"SELECT partnerKind, entryType, SUM(ABS(amountSigned)) FROM partnerLedger WHERE organizationId = ? AND "
         "branchId = ? AND entryDate >= ? AND entryDate <= ? GROUP BY 1, 2", 3},
        {"SELECT transactionType, SUM(amount) FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND "
         "transactionDate >= ? AND transactionDate <= ? GROUP BY transactionType", 2},
    };
    auto figureStatements = preparedFigures(db(), figures);
    // The products' sales of each period as the program reads them: the kept
    // years and months and the invoices of the days around them, each
    // product read once. Beside it, once per iteration, the grouped read of
    // every item line of both periods that they replace.
    KeptProductSums kept(db(), g_session, {period, previous});
    BareStatement grouped(db(), "SELECT it.productId, SUM(it.lineTotal), SUM(it.quantity) FROM salesInvoices i JOIN "
                                "salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = "
                                "? AND i.invoiceDate >= ? AND i.invoiceDate <= ?" +
                                    sale + " GROUP BY it.productId",
                          3);
    CallTimes groupedTimes, keptTimes, frozen, heartbeatGaps, idleGaps, created;
    Heartbeat heartbeat;
    // Each load's longest hold and what was handled in it, beside the idle
    // widget's.
    std::vector<std::pair<qint64, QString>> gapTraces, idleTraces;
    BareStatement days(db(), "SELECT substr(i.invoiceDate, 1, 10), SUM(i.total) FROM salesInvoices i WHERE i.organizationId "
                             "= ? AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ?" +
                                 sale + " GROUP BY 1",
                       2);
    BareStatement customers(db(), "SELECT i.customerId, SUM(i.total), COUNT(*) FROM salesInvoices i WHERE i.organizationId = "
                                  "? AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ?" +
                                      sale + " GROUP BY i.customerId ORDER BY 2 DESC LIMIT 5",
                            3);
    // Today's balances: each partner's kept figures.
    BareStatement balances(db(), "SELECT partnerKind, partnerId, due, deferredInvoices, deferredOpening FROM partnerTotals "
                                 "WHERE organizationId = ? AND branchId = ?",
                           5);
    const QString& o = g_session.organizationId;
    const QString& b = g_session.branchId;
    BareStatement keptDays(db(), "SELECT day, salesCents FROM branchDailyTotals WHERE organizationId = ? AND branchId = ? "
                                 "AND day >= ? AND day <= ?",
                           2);
    ProgramReads topCustomers(db(), [&] {
        QSqlDatabase d = db();
        benchmark::DoNotOptimize(CustomerSalesReader::topBySales(d, o, b, period, 5));
    });
    // The program's own reads of the load, part by part, run again at once
    // through SQLite's interface, each part on a kept connection of its own:
    // recorded on the connections the summary opened (its kept ones closed
    // first, so it opens them again while recorded, and closed after, so the
    // timed loads do not run on traced ones).
    const QString file = db().databaseName();
    KeptReadConnections::closeFile(file);
    const auto programParts = partsRun(db(), [&] {
        const StoreMovementSummaryReader::Request request =
            app().reports().storeMovementSummaryRequest(period.from(), period.to(), 15);
        QSqlDatabase d = db();
        benchmark::DoNotOptimize(StoreMovementSummaryReader::readOn(d, request));
    });
    KeptReadConnections::closeFile(file);
    if (programParts.empty()) {
        throw std::runtime_error("the summary's parts were not recorded");
    }
    CallTimes statementsInParts;
    long faults = 0;
    for (auto _ : state) {
        app().reports().invalidateDashboardCaches();
        StoreMovementSummaryPage::Config config;
        config.from = QDateTime(from, QTime(0, 0));
        config.to = QDateTime(g_last, QTime(0, 0));
        config.taxPercent = 15;
        config.currencyCode = QStringLiteral("SAR");
        // Each load starts as after a closed screen: the memory the last
        // iteration freed given back first. The page's close (its widgets
        // and what it posted, the memory given back again) comes after the
        // timing: closing one screen is not part of opening the next.
        ProcessMemoryPolicy::giveBack();
        std::unique_ptr<StoreMovementSummaryPage> page;
        const long faultsBefore = minorFaults();
        heartbeat.start();
        const qint64 ns = timed([&] {
            created.add(timed([&] {
                page = std::make_unique<StoreMovementSummaryPage>(app(), config, g_window);
                page->setGeometry(g_window->rect());
                page->show();
            }));
            frozen.add(waitUntil([&] { return !page->isLoading(); }));
            if (page->errorText()) {
                throw std::runtime_error(page->errorText()->toStdString());
            }
        });
        // Its last card laid out and painted too.
        waitUntilQuiet();
        const qint64 gap = heartbeat.stop();
        heartbeatGaps.add(gap);
        gapTraces.emplace_back(gap, describeGap(gap, heartbeat.longestGapEvents(), heartbeat.longestGapOutsideEvents()));
        faults += minorFaults() - faultsBefore;
        // The same heartbeat beside an idle shown widget for as long as the
        // load took: what the machine itself holds the thread for.
        page->hide();
        waitUntilQuiet();
        idleBeside(heartbeat, ns, idleGaps, idleTraces);
        page.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            readFigures(figureStatements, g_session, {period, previous});
            keptTimes.add(timed([&] { kept.run(); }));
            days.run({o, b, period.start(), period.end()});
            customers.run({o, b, period.start(), period.end()});
            balances.run({o, b});
        }));
        // The same reads in the summary's own parts at once, the rest on
        // the caller's connection as the program reads it: each day's sales
        // from the kept day totals, the best customers from their kept
        // sales (the program's own reads of them, alone).
        inParts.add(timed([&] {
            balances.run({o, b});
            readSummaryParts(db(), g_session, {period, previous}, figures);
            keptDays.run({o, b, period.from().toString(Qt::ISODate), period.to().toString(Qt::ISODate)});
            topCustomers.run();
        }));
        statementsInParts.add(timed([&] { runParts(db(), programParts, QStringLiteral("bench: summary statements")); }));
        groupedTimes.add(timed([&] {
            for (const ReportPeriod& p : {period, previous}) {
                grouped.run({o, b, p.start(), p.end()});
            }
        }));
    }
    // The floor: the least of the bare reads one after the other, in parts,
    // and the program's own statements in its parts.
    CallTimes* floor = inParts.medianMs() < bare.medianMs() ? &inParts : &bare;
    if (statementsInParts.medianMs() < floor->medianMs()) {
        floor = &statementsInParts;
    }
    report(state, program, *floor);
    state.counters["serial_bare_median_ms"] = bare.medianMs();
    state.counters["parts_bare_median_ms"] = inParts.medianMs();
    state.counters["statements_in_parts_median_ms"] = statementsInParts.medianMs();
    state.counters["floor_is"] = floor == &bare ? 0 : floor == &inParts ? 1 : 2;
    state.counters["grouped_lines_median_ms"] = groupedTimes.medianMs();
    state.counters["kept_sums_median_ms"] = keptTimes.medianMs();
    state.counters["window_frozen_median_ms"] = frozen.medianMs();
    state.counters["create_median_ms"] = created.medianMs();
    state.counters["create_max_ms"] = created.maxMs();
    state.counters["heartbeat_gap_median_ms"] = heartbeatGaps.medianMs();
    state.counters["heartbeat_gap_p99_ms"] = heartbeatGaps.percentileMs(99);
    state.counters["heartbeat_gap_max_ms"] = heartbeatGaps.maxMs();
    state.counters["idle_heartbeat_gap_median_ms"] = idleGaps.medianMs();
    state.counters["idle_heartbeat_gap_max_ms"] = idleGaps.maxMs();
    printLongestHolds("dashboard " + from.toString(Qt::ISODate).toStdString() + " to " +
                          g_last.toString(Qt::ISODate).toStdString(),
                      gapTraces, idleTraces);
    state.counters["faults_per_load"] = double(faults) / double(std::max<qint64>(state.iterations(), 1));
}

// The shown page's period changed (the month's figures on screen, then
// another period asked): the last figures hidden and deleted, the new ones
// read and built. Reports the longest hold of the heartbeat from the
// change to the new figures laid out and painted, beside an idle shown
// widget's for as long, and the time to the new figures.
void BM_DashboardReload(benchmark::State& state, QDate firstFrom, QDate thenFrom) {
    CallTimes times, gaps, idleGaps;
    std::vector<std::pair<qint64, QString>> gapTraces, idleTraces;
    Heartbeat heartbeat;
    const auto configOf = [](const QDate& from) {
        StoreMovementSummaryPage::Config config;
        config.from = QDateTime(from, QTime(0, 0));
        config.to = QDateTime(g_last, QTime(0, 0));
        config.taxPercent = 15;
        config.currencyCode = QStringLiteral("SAR");
        return config;
    };
    for (auto _ : state) {
        app().reports().invalidateDashboardCaches();
        auto page = std::make_unique<StoreMovementSummaryPage>(app(), configOf(firstFrom), g_window);
        page->setGeometry(g_window->rect());
        page->show();
        waitUntil([&] { return !page->isLoading(); });
        waitUntilQuiet();
        app().reports().invalidateDashboardCaches();
        ProcessMemoryPolicy::giveBack();
        heartbeat.start();
        const qint64 ns = timed([&] {
            page->setConfig(configOf(thenFrom));
            waitUntil([&] { return !page->isLoading(); });
            if (page->errorText()) {
                throw std::runtime_error(page->errorText()->toStdString());
            }
        });
        waitUntilQuiet();
        const qint64 gap = heartbeat.stop();
        gaps.add(gap);
        gapTraces.emplace_back(gap, describeGap(gap, heartbeat.longestGapEvents(), heartbeat.longestGapOutsideEvents()));
        times.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        page->hide();
        waitUntilQuiet();
        idleBeside(heartbeat, ns, idleGaps, idleTraces);
        page.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    printLongestHolds("dashboard reload, from " + firstFrom.toString(Qt::ISODate).toStdString() + " to from " +
                          thenFrom.toString(Qt::ISODate).toStdString(),
                      gapTraces, idleTraces);
    state.counters["median_ms"] = times.medianMs();
    state.counters["heartbeat_gap_median_ms"] = gaps.medianMs();
    state.counters["heartbeat_gap_p99_ms"] = gaps.percentileMs(99);
    state.counters["heartbeat_gap_max_ms"] = gaps.maxMs();
    state.counters["idle_heartbeat_gap_median_ms"] = idleGaps.medianMs();
    state.counters["idle_heartbeat_gap_max_ms"] = idleGaps.maxMs();
}

void BM_StockChartLoad(benchmark::State& state, QDate from) {
    CallTimes program, bare;
    const ReportPeriod period(from, g_last);
    BareStatement movements(db(), "SELECT substr(m.movementDate, 1, 10), SUM(ABS(m.quantity)) FROM stockMovements m "
                                  "WHERE m.organizationId = ? AND m.branchId = ? AND m.movementDate >= ? AND "
                                  "m.movementDate <= ? GROUP BY 1",
                            2);
    for (auto _ : state) {
        const qint64 ns = timed([&] {
            StoreMovementChartPage page(app(), from, g_last);
            page.resize(1400, 700);
            waitUntil([&] { return !page.isLoading(); });
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { movements.run({g_session.organizationId, g_session.branchId, period.start(), period.end()}); }));
    }
    report(state, program, bare);
}
} // namespace

int main(int argc, char** argv) {
    ProcessMemoryPolicy::apply();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    TimedEventsApplication application(argc, argv);
    // Each page is made inside the program's window, as it opens inside the
    // reports screen: no load pays for a window of its own.
    QLabel window;
    showProgramWindow(window);
    g_window = &window;
    try {
        SeededBenchDatabase database;
        g_db = &database;
        g_session = app().context().requireSession();
        QSqlDatabase d = db();
        const auto last = Sql::scalar(d, "SELECT MAX(invoiceDate) FROM salesInvoices WHERE organizationId = ? AND branchId = ?",
                                      {g_session.organizationId, g_session.branchId});
        if (!last || last->isNull()) {
            throw std::runtime_error("the seeded database has no sales: seed --sales");
        }
        g_last = BenchPeriods::lastFullMonthEnd(d, {g_session.organizationId, g_session.branchId});
        if (!g_last.isValid()) {
            g_last = QDate::fromString(last->toString().left(10), Qt::ISODate);
        }
        std::fprintf(stderr, "database: %s\nsales %lld, movements %lld, periods end %s\n", qPrintable(database.source()),
                     Sql::count(d, "SELECT COUNT(*) FROM salesInvoices"), Sql::count(d, "SELECT COUNT(*) FROM stockMovements"),
                     qPrintable(g_last.toString(Qt::ISODate)));
        const QDate month(g_last.year(), g_last.month(), 1);
        const QDate year = g_last.addDays(-364);
        const QDate quarter = month.addMonths(-2);
        // Cold first (the file's pages not yet read), then warm; every
        // statement of the load on one connection, one after the other (a
        // read transaction keeps the parts from their own connections), so
        // each one's cost shows.
        for (const auto& [label, from] : {std::pair{"dashboard, month (cold)", month}, std::pair{"dashboard, month (warm)", month},
                                          std::pair{"dashboard, quarter", quarter}, std::pair{"dashboard, year", year}}) {
            const StoreMovementSummaryReader::Request request =
                app().reports().storeMovementSummaryRequest(from, g_last, 15);
            QSqlDatabase d = db();
            if (!d.transaction()) {
                throw std::runtime_error("cannot open a read transaction");
            }
            StatementProfile::printPlans(d, label, [&] { StoreMovementSummaryReader::readOn(d, request); }, 12);
            d.rollback();
        }
        StatementProfile::printPlans(db(), "stock chart, month", [&] {
            app().reports().stockActivityByDayBetween(month, g_last);
        }, 2);
        // The first page a process makes, alone: what its first use of
        // the dashboard's widgets, fonts and styles costs (run it in
        // separate processes, bench/first_page.py).
        benchmark::RegisterBenchmark("dashboardFirstPage/month", BM_DashboardLoad, month)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("dashboardLoad/month", BM_DashboardLoad, month)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
        benchmark::RegisterBenchmark("dashboardLoad/quarter", BM_DashboardLoad, quarter)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
        benchmark::RegisterBenchmark("dashboardLoad/year", BM_DashboardLoad, year)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
        benchmark::RegisterBenchmark("dashboardReload/monthToYear", BM_DashboardReload, month, year)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
        benchmark::RegisterBenchmark("stockChartLoad/month", BM_StockChartLoad, month)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
        benchmark::RegisterBenchmark("stockChartLoad/year", BM_StockChartLoad, year)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_store_movement_dashboard: %s\n", e.what());
        return 1;
    }
    return 0;
}
