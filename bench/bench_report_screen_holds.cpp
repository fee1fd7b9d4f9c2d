// How long each report that opens a screen of its own holds the interface
// thread on the seeded store (RUZIDOV_BENCH_DATA_DIR names a folder built
// with ruzidov-seed, copied first). Each title opens through the program's
// own path inside a window shown for the whole run: the dispatcher's view
// for a calling screen (the cheque register, the capital window, the daily
// stock chart, the invoice browsers, the profit screen, the six inventory
// reports), the reports hub's opener for the cash-movement and expense
// windows; what the program asks first (a warehouse, products, an expense
// account) is answered at once with the bench's choice. A title with a
// period opens for the last calendar month of full trading and the 365 days
// that end with it (the cash and expense windows: their month and year
// presets). Each opening is timed from the call until the screen is whole
// (its rows read and shown, laid out and painted), then closed; beside it,
// in the same iteration, an idle shown widget for as long. Reports per
// title and period:
//   heartbeat_gap_median_ms / _p99 / _max
//                              the longest the interface thread held a
//                              heartbeat (a timer due every millisecond)
//                              back in each opening: what the user waits
//                              for at worst while the window still answers
//   idle_gap_median_ms / _max  the same beside an idle shown widget
//   hold_ratio                 opening's median hold / idle median hold
//   median_ms / p99_ms         the time to the whole screen
// Each title opens 8 times (RUZIDOV_BENCH_HOLD_ITERATIONS: as many).
// The events inside the longest and the median hold of the openings, and
// the idle widget's longest, go to standard error, with the machine's load.
#include "platform/process_memory_policy.h"
#include "support/bench_call_report.h"
#include "support/bench_periods.h"
#include "support/interface_holds.h"
#include "support/seeded_bench_database.h"

#include "banking/ui/cheques_screen.h"
#include "cash/expense_service.h"
#include "cash/ui/capital_screen.h"
#include "cash/ui/capital_snapshot_page.h"
#include "cash/ui/cash_movement_dialog.h"
#include "cash/ui/expense_smart_report_dialog.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "inventory/warehouse_row.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "reports/report_catalogue.h"
#include "reports/ui/query_profit_by_product_screen.h"
#include "reports/ui/query_report_smart_dialog.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/ui/query_sales_invoices_screen.h"
#include "reports/ui/report_parameter_pickers.h"
#include "reports/ui/store_movement_chart_canvas.h"
#include "reports/ui/store_movement_chart_page.h"
#include "storage/sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {
SeededBenchDatabase* g_db = nullptr;
QWidget* g_window = nullptr;
QDate g_last;
QString g_warehouseId;
QString g_warehouseName;
std::vector<InventoryReportOpening::Picked> g_products;
QString g_expenseTitle;

AccountingService& app() { return g_db->service(); }

QString loadLine() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The bench's answers: the first warehouse; the rest is not asked by the
// titles measured here.
class BenchPickers : public ReportParameterPickers {
public:
    void pickCustomer(QWidget*, AccountingService&, Picked) override { throw std::runtime_error("no customer pick"); }
    void pickSupplier(QWidget*, AccountingService&, Picked) override { throw std::runtime_error("no supplier pick"); }
    void pickExpenseTitle(QWidget*, AccountingService&, Picked) override {
        throw std::runtime_error("no expense title pick");
    }
    void pickWarehouseScope(QWidget*, AccountingService&, const std::optional<QString>&, bool,
                            ScopePicked picked) override {
        picked(ReportWarehouseScope{g_warehouseName, g_warehouseId});
    }
};

// An opening under way: the view it gave (placed in the window), the
// window it opened over it, and whether its screen is whole.
struct Opened {
    std::unique_ptr<QWidget> view;
    QPointer<QWidget> window;
    std::function<bool()> whole;
};

template <typename Screen>
Screen* shownOf(const Opened& opened) {
    if (auto* screen = qobject_cast<Screen*>(opened.view.get())) {
        return screen;
    }
    return opened.window ? qobject_cast<Screen*>(opened.window.data()) : nullptr;
}

// The dispatcher's view of a title for the calling window, as the reports
// hub and the module screens show it.
void openThroughDispatcher(Opened& opened, ReportId report, const QDate& from, const QDate& to) {
    static BenchPickers pickers;
    QueryReportRequest request{report, from, to, 15.0};
    request.currencyCode = QStringLiteral("SAR");
    request.embeddedHideAppBar = true;
    QWidget* atOnce = QueryReportsDispatcher::buildQueryReportWidget(
        g_window, app(), request, pickers, [&opened](QWidget* late) { opened.view.reset(late); });
    if (atOnce) {
        opened.view.reset(atOnce);
    }
}

void place(QWidget* view) {
    if (view && !view->isVisible()) {
        view->setParent(g_window);
        view->setGeometry(g_window->rect());
        view->show();
    }
}

// The window of a kind the opening put over the program's window.
template <typename Window>
QPointer<QWidget> openedWindow() {
    const QList<Window*> windows = g_window->findChildren<Window*>(Qt::FindDirectChildrenOnly);
    return windows.isEmpty() ? nullptr : windows.last();
}

using Start = std::function<void(Opened& opened)>;

Start dispatched(ReportId report, QDate from, QDate to) {
    return [report, from, to](Opened& opened) {
        openThroughDispatcher(opened, report, from, to);
        const ReportCatalogue::Route route = ReportCatalogue::routeOf(report);
        opened.whole = [&opened, route] {
            if (route == ReportCatalogue::Route::Capital) {
                if (!opened.window) {
                    opened.window = openedWindow<CapitalScreen>();
                }
                auto* capital = qobject_cast<CapitalScreen*>(opened.window.data());
                return capital && capital->isVisible() && !capital->page()->isLoading();
            }
            if (!opened.view) {
                return false;
            }
            place(opened.view.get());
            switch (route) {
            case ReportCatalogue::Route::Cheques:
                return !shownOf<ChequesScreen>(opened)->isLoading() && shownOf<ChequesScreen>(opened)->cardsMade();
            case ReportCatalogue::Route::StoreMovementChart: {
                auto* chart = shownOf<StoreMovementChartPage>(opened);
                return !chart->isLoading() && (!chart->canvas()->isVisible() || chart->canvas()->isDrawn());
            }
            case ReportCatalogue::Route::SalesInvoices:
            case ReportCatalogue::Route::PurchaseInvoices:
            {
                // Its first page read and its cards made (the read starts
                // on its first turn, the cards come a few each turn).
                auto* browser = shownOf<QuerySalesInvoicesScreen>(opened);
                return !browser->isLoading() && browser->cardsMade() &&
                       (browser->nextOffset() > 0 || !browser->hasMorePages() || !browser->pageError().isEmpty());
            }
            case ReportCatalogue::Route::Profit:
                // Its first batch of cards made (a few each turn).
                return shownOf<QueryProfitByProductScreen>(opened)->cardsMade();
            case ReportCatalogue::Route::InventoryReport: {
                auto* screen = shownOf<QueryInventoryReportScreen>(opened);
                return !screen->isLoading() && !screen->isLoadingWarehouses();
            }
            default:
                return true;
            }
        };
    };
}

// The cash-movement window as the reports hub opens it, on its month or
// year preset.
Start cashMovement(bool year) {
    return [year](Opened& opened) {
        QueryReportRequest request{ReportId::CashMovement, {}, {}, 15.0};
        QueryReportSmartDialog::open(g_window, app(), request);
        opened.window = openedWindow<CashMovementDialog>();
        auto* dialog = qobject_cast<CashMovementDialog*>(opened.window.data());
        if (!dialog) {
            throw std::runtime_error("the cash-movement window did not open");
        }
        if (year) {
            dialog->applyPreset(CashMovementDialog::Preset::Year);
        }
        opened.whole = [&opened] {
            auto* shown = qobject_cast<CashMovementDialog*>(opened.window.data());
            return shown && shown->isVisible() && !shown->isLoading();
        };
    };
}

// An expense report window as the reports hub opens it, on its month or
// year preset (one account's report: the bench's account over its whole
// history).
Start expenseReport(ReportId report, bool year) {
    return [report, year](Opened& opened) {
        QueryReportRequest request{report, {}, {}, 15.0};
        QueryReportSmartDialog::open(g_window, app(), request);
        opened.window = openedWindow<ExpenseSmartReportDialog>();
        auto* dialog = qobject_cast<ExpenseSmartReportDialog*>(opened.window.data());
        if (!dialog) {
            throw std::runtime_error("the expense report window did not open");
        }
        dialog->setAccountPickerForTesting(
            [](QWidget*, const std::vector<ExpenseAccountTotal>&, const QString&,
               std::function<void(const std::optional<QString>&)> chosen) { chosen(g_expenseTitle); });
        if (year) {
            dialog->applyPeriod(ExpenseSmartReportDialog::Period::Year);
        }
        opened.whole = [&opened] {
            auto* shown = qobject_cast<ExpenseSmartReportDialog*>(opened.window.data());
            return shown && shown->isVisible() && !shown->loading() && shown->appliedLoads() > 0 &&
                   shown->linesShown();
        };
    };
}

void BM_ScreenHold(benchmark::State& state, std::string name, Start start) {
    CallTimes opened, gaps, idleGaps;
    std::vector<std::pair<qint64, QString>> traces, idleTraces;
    Heartbeat heartbeat;
    const QString loadBefore = loadLine();
    for (auto _ : state) {
        ProcessMemoryPolicy::giveBack();
        Opened opening;
        QElapsedTimer spent;
        heartbeat.start();
        spent.start();
        start(opening);
        waitUntil([&] { return opening.whole(); });
        waitUntilQuiet();
        const qint64 ns = spent.nsecsElapsed();
        const qint64 gap = heartbeat.stop();
        opened.add(ns);
        gaps.add(gap);
        traces.emplace_back(gap, describeGap(gap, heartbeat.longestGapEvents(), heartbeat.longestGapOutsideEvents()));
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        // Closing is not part of the next opening.
        opening.view.reset();
        if (opening.window) {
            opening.window->close();
            delete opening.window.data();
        }
        waitUntilQuiet();
        idleBeside(heartbeat, ns, idleGaps, idleTraces);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    std::fprintf(stderr, "load before %s, after %s\n", qPrintable(loadBefore), qPrintable(loadLine()));
    printLongestHolds(name, std::move(traces), std::move(idleTraces));
    state.counters["heartbeat_gap_median_ms"] = gaps.medianMs();
    state.counters["heartbeat_gap_p99_ms"] = gaps.percentileMs(99);
    state.counters["heartbeat_gap_max_ms"] = gaps.maxMs();
    state.counters["idle_gap_median_ms"] = idleGaps.medianMs();
    state.counters["idle_gap_max_ms"] = idleGaps.maxMs();
    state.counters["hold_ratio"] = gaps.medianMs() / std::max(idleGaps.medianMs(), 0.001);
    state.counters["median_ms"] = opened.medianMs();
    state.counters["p99_ms"] = opened.percentileMs(99);
}

// Openings per title: 8, or RUZIDOV_BENCH_HOLD_ITERATIONS for a p99 that
// is not just the longest of a few.
int iterations() {
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("RUZIDOV_BENCH_HOLD_ITERATIONS", &ok);
    return ok && asked > 0 ? asked : 8;
}

void add(const std::string& name, Start start) {
    benchmark::RegisterBenchmark(("screenHold/" + name).c_str(), BM_ScreenHold, name, std::move(start))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations());
}

// The bench's choices for what the program asks: the first warehouse, the
// product with the most movements, the expense account with the most
// entries.
void chooseAnswers(QSqlDatabase d) {
    const std::vector<WarehouseRow> warehouses = app().inventory().listWarehouses();
    if (warehouses.empty()) {
        throw std::runtime_error("the seeded database has no warehouse");
    }
    g_warehouseId = warehouses.front().id;
    g_warehouseName = warehouses.front().name;
    QSqlQuery product = Sql::exec(d, "SELECT m.productId, p.name FROM stockMovements m JOIN products p ON p.id = "
                                     "m.productId GROUP BY m.productId ORDER BY COUNT(*) DESC LIMIT 1");
    if (product.next()) {
        g_products.push_back({product.value(0).toString(), product.value(1).toString()});
    }
    QSqlQuery title = Sql::exec(d, "SELECT title FROM expenses GROUP BY title ORDER BY COUNT(*) DESC "
                                   "LIMIT 1");
    if (title.next()) {
        g_expenseTitle = title.value(0).toString();
    }
    QueryInventoryReportScreen::productPicker() =
        [](QWidget*, AccountingService&, const QStringList&,
           std::function<void(const std::vector<InventoryReportOpening::Picked>& picked)> picked) {
            picked(g_products);
        };
}
} // namespace

int main(int argc, char** argv) {
    return runHoldBenchmarks(
        argc, argv, "bench_report_screen_holds",
        [](SeededBenchDatabase& database, QWidget& window, const QDate& last) {
            g_db = &database;
            g_window = &window;
            g_last = last;
            QSqlDatabase d = app().context().database();
            chooseAnswers(d);
            std::fprintf(
                stderr, "database: %s\nsales %lld, cheques %lld, expenses %lld, periods end %s, load %s\n",
                qPrintable(database.source()), Sql::count(d, "SELECT COUNT(*) FROM salesInvoices"),
                Sql::count(d, "SELECT COUNT(*) FROM cheques"), Sql::count(d, "SELECT COUNT(*) FROM expenses"),
                qPrintable(g_last.toString(Qt::ISODate)), qPrintable(loadLine()));
            const QDate month(g_last.year(), g_last.month(), 1);
            const QDate year = g_last.addDays(-364);
            struct Titled {
                const char* name;
                ReportId report;
                bool period;
            };
            const Titled titles[] = {
                {"cheques", ReportId::Cheques, false},
                {"capital", ReportId::Capital, false},
                {"storeMovementChart", ReportId::StoreMovementChart, true},
                {"salesInvoices", ReportId::SalesInvoices, true},
                {"purchaseInvoices", ReportId::PurchaseInvoices, true},
                {"profit", ReportId::Profit, true},
                {"stockCount", ReportId::StockCount, false},
                {"stockCountByCategory", ReportId::StockCountByCategory, false},
                {"stockCountForProduct", ReportId::StockCountForProduct, false},
                {"expiry", ReportId::Expiry, false},
                {"productMovement", ReportId::ProductMovement, true},
                {"damaged", ReportId::Damaged, true},
            };
            for (const Titled& t : titles) {
                if (t.period) {
                    add(std::string(t.name) + "/month", dispatched(t.report, month, g_last));
                    add(std::string(t.name) + "/year", dispatched(t.report, year, g_last));
                } else {
                    add(t.name, dispatched(t.report, month, g_last));
                }
            }
            add("cashMovement/month", cashMovement(false));
            add("cashMovement/year", cashMovement(true));
            add("expenses/month", expenseReport(ReportId::Expenses, false));
            add("expenses/year", expenseReport(ReportId::Expenses, true));
            add("expensesByAccount/month", expenseReport(ReportId::ExpensesByAccount, false));
            add("expensesByAccount/year", expenseReport(ReportId::ExpensesByAccount, true));
            add("expensesForAccount/all", expenseReport(ReportId::ExpensesForAccount, false));
        });
}
