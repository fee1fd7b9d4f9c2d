// Opening a table report of the catalogue on the seeded store
// (RUZIDOV_BENCH_DATA_DIR names a folder built with ruzidov-seed, copied
// first) through the program's own opening path (the dispatcher's view for
// a calling screen inside a window shown for the whole run, with the
// program's pickers), timed from the call to its table shown and painted:
// a year of cash movement and a month of deferred sales, each ending with
// the last calendar month of full trading. Beside it, in the same
// iteration, the same title read and built on the interface thread (the
// dispatcher's answer-at-once form and the screen made from it) and an idle
// shown widget for as long. Reports per title:
//   heartbeat_gap_median_ms / _p99 / _max
//                              the longest the interface thread held a
//                              heartbeat (a timer due every millisecond)
//                              back in each opening, from the call to the
//                              table on screen: what the user waits for at
//                              worst while the window still answers
//   here_gap_median_ms / _p99 / _max
//                              the same for the read on the interface
//                              thread
//   idle_gap_median_ms / _max  the same beside an idle shown widget
//   hold_ratio                 opening's median hold / idle median hold
//   median_ms / here_median_ms the time to the table on screen, opened /
//                              read on the interface thread
//   ratio                      median_ms / here_median_ms
//   rows                       the table's rows
//   close_gap_median_ms / _p99 / _max
//                              the longest hold from closing the shown
//                              table (the screen and its rows going) until
//                              the window is quiet again
//   close_idle_gap_median_ms / _max, close_hold_ratio
//                              an idle shown widget for as long (at least
//                              1 ms), and the closing's median hold over
//                              its median
//   close_median_ms            the time the closing took
// The events inside the longest hold of the openings and of the closings go
// to standard error.
//
// Then two more ways to a long table, each beside an idle shown widget for
// as long in the same iteration:
//   smartSearch/cashMovementYear   three characters typed, at a typist's
//                                  pace, into the smart report dialog's
//                                  search over a year of cash movement,
//                                  until the cards of the last are shown
//   chartTable/storeMovementMonth  the stock chart's "open table" for a
//                                  month, until the table is shown
// each with heartbeat_gap_median_ms / _p99 / _max, idle_gap_median_ms /
// _max, hold_ratio, median_ms and rows (the rows the search kept, or the
// table's).
#include "platform/process_memory_policy.h"
#include "support/bench_call_report.h"
#include "support/bench_periods.h"
#include "support/interface_holds.h"
#include "support/seeded_bench_database.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_report_smart_dialog.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/ui/store_movement_chart_page.h"
#include "reports/ui/report_picker_dialogs.h"
#include "storage/sql.h"
#include "ui_kit/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {
SeededBenchDatabase* g_db = nullptr;
QWidget* g_window = nullptr;
QDate g_last;

AccountingService& app() { return g_db->service(); }

void placeShown(QWidget* view) {
    view->setParent(g_window);
    view->setGeometry(g_window->rect());
    view->show();
}

// An idle shown widget for as long as `ns`: its longest hold.
qint64 idleHold(Heartbeat& heartbeat, qint64 ns) {
    QWidget idle(g_window);
    idle.setGeometry(g_window->rect());
    idle.show();
    QElapsedTimer idleSpent;
    idleSpent.start();
    heartbeat.start();
    waitUntil([&] { return idleSpent.nsecsElapsed() >= ns; });
    return heartbeat.stop();
}

void BM_TableOpening(benchmark::State& state, const char* name, ReportId report, QDate from) {
    CallTimes opened, here, gaps, hereGaps, idleGaps, closed, closeGaps, closeIdleGaps;
    std::vector<std::pair<qint64, QString>> traces, closeTraces;
    Heartbeat heartbeat;
    ReportPickerDialogs pickers;
    QueryReportRequest request{report, from, g_last, 15.0};
    request.currencyCode = QStringLiteral("SAR");
    qsizetype rows = 0;
    for (auto _ : state) {
        ProcessMemoryPolicy::giveBack();
        // The program's path: the view comes once read.
        std::unique_ptr<QWidget> view;
        QElapsedTimer spent;
        heartbeat.start();
        spent.start();
        std::unique_ptr<QWidget> atOnce(QueryReportsDispatcher::buildQueryReportWidget(
            g_window, app(), request, pickers, [&](QWidget* late) { view.reset(late); }));
        if (atOnce) {
            view = std::move(atOnce);
        }
        waitUntil([&] { return view != nullptr; });
        placeShown(view.get());
        waitUntilQuiet();
        const qint64 ns = spent.nsecsElapsed();
        const qint64 gap = heartbeat.stop();
        auto* screen = qobject_cast<QueryReportResultScreen*>(view.get());
        if (!screen) {
            throw std::runtime_error("the report did not open as a table");
        }
        rows = screen->spec().rows.size();
        opened.add(ns);
        gaps.add(gap);
        traces.emplace_back(gap, describeGap(gap, heartbeat.longestGapEvents(), heartbeat.longestGapOutsideEvents()));
        state.SetIterationTime(static_cast<double>(ns) / 1e9);

        // Closing it: the screen goes with its rows, and the window is
        // back to answering; then an idle shown widget for as long.
        heartbeat.start();
        spent.restart();
        view.reset();
        waitUntilQuiet();
        const qint64 closeNs = spent.nsecsElapsed();
        const qint64 closeGap = heartbeat.stop();
        closed.add(closeNs);
        closeGaps.add(closeGap);
        closeTraces.emplace_back(closeGap, describeGap(closeGap, heartbeat.longestGapEvents(),
                                                       heartbeat.longestGapOutsideEvents()));
        closeIdleGaps.add(idleHold(heartbeat, std::max<qint64>(closeNs, 1000000)));
        // What was handed to workers ends before the next measure.
        QThreadPool::globalInstance()->waitForDone();
        waitUntilQuiet();

        // The same read and built on the interface thread.
        ProcessMemoryPolicy::giveBack();
        heartbeat.start();
        spent.restart();
        QueryReportOutcome outcome = QueryReportsDispatcher(app(), pickers).resolve(g_window, request);
        if (!outcome.spec) {
            throw std::runtime_error(outcome.message.toStdString());
        }
        QueryReportResultScreen::Options options;
        options.embedded = true;
        view = std::make_unique<QueryReportResultScreen>(std::move(*outcome.spec), app(), options);
        placeShown(view.get());
        waitUntilQuiet();
        const qint64 hereNs = spent.nsecsElapsed();
        here.add(hereNs);
        hereGaps.add(heartbeat.stop());
        view.reset();
        waitUntilQuiet();

        idleGaps.add(idleHold(heartbeat, ns));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    if (!traces.empty()) {
        std::sort(traces.begin(), traces.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fprintf(stderr, "%s: the longest hold of the openings\n%s", name,
                     qPrintable(traces.front().second));
        std::sort(closeTraces.begin(), closeTraces.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fprintf(stderr, "%s: the longest hold of the closings\n%s", name,
                     qPrintable(closeTraces.front().second));
    }
    state.counters["heartbeat_gap_median_ms"] = gaps.medianMs();
    state.counters["heartbeat_gap_p99_ms"] = gaps.percentileMs(99);
    state.counters["heartbeat_gap_max_ms"] = gaps.maxMs();
    state.counters["here_gap_median_ms"] = hereGaps.medianMs();
    state.counters["here_gap_p99_ms"] = hereGaps.percentileMs(99);
    state.counters["here_gap_max_ms"] = hereGaps.maxMs();
    state.counters["idle_gap_median_ms"] = idleGaps.medianMs();
    state.counters["idle_gap_max_ms"] = idleGaps.maxMs();
    state.counters["hold_ratio"] = gaps.medianMs() / std::max(idleGaps.medianMs(), 0.001);
    state.counters["median_ms"] = opened.medianMs();
    state.counters["p99_ms"] = opened.percentileMs(99);
    state.counters["here_median_ms"] = here.medianMs();
    state.counters["ratio"] = opened.medianMs() / std::max(here.medianMs(), 0.001);
    state.counters["close_gap_median_ms"] = closeGaps.medianMs();
    state.counters["close_gap_p99_ms"] = closeGaps.percentileMs(99);
    state.counters["close_gap_max_ms"] = closeGaps.maxMs();
    state.counters["close_idle_gap_median_ms"] = closeIdleGaps.medianMs();
    state.counters["close_idle_gap_max_ms"] = closeIdleGaps.maxMs();
    state.counters["close_hold_ratio"] = closeGaps.medianMs() / std::max(closeIdleGaps.medianMs(), 0.001);
    state.counters["close_median_ms"] = closed.medianMs();
    state.counters["rows"] = double(rows);
}


void reportHolds(benchmark::State& state, CallTimes& gaps, CallTimes& idleGaps, CallTimes& spent, double rows) {
    state.counters["heartbeat_gap_median_ms"] = gaps.medianMs();
    state.counters["heartbeat_gap_p99_ms"] = gaps.percentileMs(99);
    state.counters["heartbeat_gap_max_ms"] = gaps.maxMs();
    state.counters["idle_gap_median_ms"] = idleGaps.medianMs();
    state.counters["idle_gap_max_ms"] = idleGaps.maxMs();
    state.counters["hold_ratio"] = gaps.medianMs() / std::max(idleGaps.medianMs(), 0.001);
    state.counters["median_ms"] = spent.medianMs();
    state.counters["rows"] = rows;
}

void BM_SmartSearch(benchmark::State& state, const char* name, QDate from, QString typed) {
    CallTimes spent, gaps, idleGaps;
    std::vector<std::pair<qint64, QString>> traces;
    Heartbeat heartbeat;
    QueryReportRequest request{ReportId::CashMovement, from, g_last, 15.0};
    request.currencyCode = QStringLiteral("SAR");
    std::unique_ptr<QueryReportSmartDialog> dialog;
    dialog.reset(QueryReportSmartDialog::create(g_window, app(), request,
                                                [&](QueryReportSmartDialog* late) { dialog.reset(late); }));
    waitUntil([&] { return dialog != nullptr; });
    dialog->resize(g_window->size());
    dialog->show();
    waitUntilQuiet();
    QLineEdit* search = dialog->searchField();
    if (!search) {
        throw std::runtime_error("the report did not open as a table");
    }
    for (auto _ : state) {
        search->clear();
        waitUntil([&] { return dialog->searchSettled(); });
        waitUntilQuiet();
        ProcessMemoryPolicy::giveBack();
        QElapsedTimer took;
        heartbeat.start();
        took.start();
        for (const QChar c : typed) {
            search->insert(QString(c));
            // A quick typist: a key every 120 ms.
            QElapsedTimer between;
            between.start();
            waitUntil([&] { return between.elapsed() >= 120; });
        }
        waitUntil([&] { return dialog->searchSettled(); });
        waitUntilQuiet();
        const qint64 ns = took.nsecsElapsed();
        const qint64 gap = heartbeat.stop();
        spent.add(ns);
        gaps.add(gap);
        traces.emplace_back(gap, describeGap(gap, heartbeat.longestGapEvents(), heartbeat.longestGapOutsideEvents()));
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        idleGaps.add(idleHold(heartbeat, ns));
    }
    if (!traces.empty()) {
        std::sort(traces.begin(), traces.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fprintf(stderr, "%s: the longest hold of the searches\n%s", name, qPrintable(traces.front().second));
    }
    reportHolds(state, gaps, idleGaps, spent, double(dialog->shownCards()));
    dialog.reset();
    waitUntilQuiet();
}

void BM_ChartTable(benchmark::State& state, const char* name, QDate from) {
    CallTimes spent, gaps, idleGaps;
    std::vector<std::pair<qint64, QString>> traces;
    Heartbeat heartbeat;
    qsizetype rows = 0;
    for (auto _ : state) {
        ProcessMemoryPolicy::giveBack();
        // The table takes the chart's place, as the reports screen shows it.
        std::unique_ptr<QWidget> table;
        auto chart = std::make_unique<StoreMovementChartPage>(
            app(), from, g_last, [&](QueryReportSpec spec, std::optional<FigureColumns::Measured> measured) {
                QueryReportResultScreen::Options options;
                options.embedded = true;
                options.embeddedHideAppBar = true;
                options.measured = std::move(measured);
                table = std::make_unique<QueryReportResultScreen>(std::move(spec), app(), options);
            });
        placeShown(chart.get());
        waitUntil([&] { return !chart->isLoading(); });
        waitUntilQuiet();
        QElapsedTimer took;
        heartbeat.start();
        took.start();
        chart->openTableReport();
        waitUntil([&] { return table != nullptr; });
        chart->hide();
        placeShown(table.get());
        waitUntilQuiet();
        const qint64 ns = took.nsecsElapsed();
        const qint64 gap = heartbeat.stop();
        rows = static_cast<QueryReportResultScreen*>(table.get())->spec().rows.size();
        spent.add(ns);
        gaps.add(gap);
        traces.emplace_back(gap, describeGap(gap, heartbeat.longestGapEvents(), heartbeat.longestGapOutsideEvents()));
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        table.reset();
        chart.reset();
        waitUntilQuiet();
        idleGaps.add(idleHold(heartbeat, ns));
    }
    if (!traces.empty()) {
        std::sort(traces.begin(), traces.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fprintf(stderr, "%s: the longest hold of the chart's tables\n%s", name, qPrintable(traces.front().second));
    }
    reportHolds(state, gaps, idleGaps, spent, double(rows));
}
} // namespace

int main(int argc, char** argv) {
    return runHoldBenchmarks(
        argc, argv, "bench_table_report_opening",
        [](SeededBenchDatabase& database, QWidget& window, const QDate& last) {
            g_db = &database;
            g_window = &window;
            g_last = last;
            QSqlDatabase d = app().context().database();
            std::fprintf(stderr, "database: %s\nsales %lld, cash rows %lld, periods end %s\n",
                         qPrintable(database.source()), Sql::count(d, "SELECT COUNT(*) FROM salesInvoices"),
                         Sql::count(d, "SELECT COUNT(*) FROM cashTransactions"),
                         qPrintable(g_last.toString(Qt::ISODate)));
            const QDate month(g_last.year(), g_last.month(), 1);
            const QDate year = g_last.addDays(-364);
            benchmark::RegisterBenchmark("tableOpening/cashMovementYear", BM_TableOpening,
                                         "cash movement, year", ReportId::CashMovement, year)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
            benchmark::RegisterBenchmark("tableOpening/deferredSalesMonth", BM_TableOpening,
                                         "deferred sales, month", ReportId::DeferredSales, month)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
            benchmark::RegisterBenchmark("smartSearch/cashMovementYear", BM_SmartSearch,
                                         "search in cash movement, year", year, QStringLiteral("500"))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
            benchmark::RegisterBenchmark("chartTable/storeMovementMonth", BM_ChartTable,
                                         "chart's table, month", month)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        });
}
