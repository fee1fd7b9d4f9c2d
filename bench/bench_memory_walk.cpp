// The program's resident memory (VmRSS) on the seeded store
// (RUZIDOV_BENCH_DATA_DIR, copied first, or opened in place with
// RUZIDOV_BENCH_IN_PLACE=1) while a shopkeeper walks every report of the
// reports hub for a year: the session ready, the hub shown on the year, then
// every title the catalogue opens (the table reports, the invoice browsers,
// profit by product, the six inventory reports, the dashboard and its chart,
// cheques and the capital window), each built by the program's dispatcher as
// the hub builds it, shown until its first rows are on screen, then closed;
// then the classic reports in the hub's body, the hub closed, a new hub
// opened on the classic reports and closed again. After every step the
// resident size; the peak (VmHWM, reset when the walk starts) over the walk.
// Titles that ask for a partner get the busiest one (most invoices), those
// that ask for products the best-selling product, the expense title the
// largest one. The five titles the program answers with a notice open no
// screen and are left out.
//
// Targets: idle at most 120 MB; after the walk at most 250 MB and within
// 50 MB of the level before it; the peak at most 400 MB. A step's line goes
// to standard output as `step<TAB>rss MB<TAB>page cache MB` (the
// interface connection's); a missed target
// makes the program exit 1.
#include "platform/process_memory_policy.h"
#include "storage/database_service.h"
#include "support/bench_periods.h"
#include "platform/process_memory_status.h"
#include "support/seeded_bench_database.h"

#include "cash/expense_service.h"
#include "cash/cash_service.h"
#include "cash/ui/capital_screen.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "reports/ui/classic_reports_screen.h"
#include "reports/ui/queries_screen.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/ui/query_sales_invoices_screen.h"
#include "reports/report_catalogue.h"
#include "reports/ui/report_parameter_pickers.h"
#include "reports/ui/store_movement_chart_page.h"
#include "reports/ui/store_movement_summary_page.h"
#include "banking/ui/cheques_screen.h"
#include "cash/ui/capital_snapshot_page.h"
#include "storage/sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <memory>
#include <stdexcept>

namespace {
double rssMb() { return double(processMemoryKb("VmRSS:")) / 1024.0; }
double peakMb() { return double(processMemoryKb("VmHWM:")) / 1024.0; }

// The page cache of the interface connection (the program turns SQLite's
// process-wide count off; the workers' connections are closed with their
// work).
double cacheMb(QSqlDatabase db) {
    sqlite3* handle = Sql::sqliteHandle(db);
    int current = 0, high = 0;
    if (!handle || sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_USED, &current, &high, 0) != SQLITE_OK) {
        return 0;
    }
    return double(current) / (1024.0 * 1024.0);
}

bool loading(QWidget* view) {
    if (auto* v = dynamic_cast<StoreMovementSummaryPage*>(view)) {
        return v->isLoading();
    }
    if (auto* v = dynamic_cast<StoreMovementChartPage*>(view)) {
        return v->isLoading();
    }
    if (auto* v = dynamic_cast<QuerySalesInvoicesScreen*>(view)) {
        return v->isLoading();
    }
    if (auto* v = dynamic_cast<QueryInventoryReportScreen*>(view)) {
        return v->isLoading();
    }
    if (auto* v = dynamic_cast<ChequesScreen*>(view)) {
        return v->isLoading();
    }
    if (auto* v = dynamic_cast<ClassicReportsScreen*>(view)) {
        return v->isLoading();
    }
    if (auto* v = dynamic_cast<CapitalScreen*>(view)) {
        return v->page() && v->page()->isLoading();
    }
    return false;
}

// Turns the event loop until the view (if any) has its rows and nothing has
// happened for a while: no worker of the pool busy, no event for 150 ms.
void settle(const std::function<bool()>& busy = {}) {
    QElapsedTimer all;
    all.start();
    QElapsedTimer quiet;
    quiet.start();
    while (all.elapsed() < 300000) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if ((busy && busy()) || QThreadPool::globalInstance()->activeThreadCount() > 0) {
            quiet.restart();
            continue;
        }
        if (quiet.elapsed() >= 150) {
            return;
        }
    }
    throw std::runtime_error("a screen did not finish loading in five minutes");
}

class BenchPickers : public ReportParameterPickers {
public:
    explicit BenchPickers(AccountingService& service) {
        QSqlDatabase db = service.context().database();
        _customer = Sql::scalar(db, "SELECT customerId FROM salesInvoices WHERE customerId IS NOT NULL AND "
                                    "customerId <> '' GROUP BY customerId ORDER BY COUNT(*) DESC LIMIT 1")
                        .value_or(QVariant())
                        .toString();
        _supplier = Sql::scalar(db, "SELECT supplierId FROM purchaseInvoices WHERE supplierId IS NOT NULL AND "
                                    "supplierId <> '' GROUP BY supplierId ORDER BY COUNT(*) DESC LIMIT 1")
                        .value_or(QVariant())
                        .toString();
    }
    // Each answers at once (or not at all when there is nothing to pick).
    void pickCustomer(QWidget*, AccountingService&, Picked picked) override { answer(orNone(_customer), picked); }
    void pickSupplier(QWidget*, AccountingService&, Picked picked) override { answer(orNone(_supplier), picked); }
    void pickExpenseTitle(QWidget*, AccountingService& service, Picked picked) override {
        const QDate today = QDate::currentDate();
        const auto rows = service.cash().expenses().expensesGroupedByTitleBetween(today.addYears(-10), today);
        if (!rows.empty()) {
            picked(rows.front().expenseTitle);
        }
    }
    void pickWarehouseScope(QWidget*, AccountingService&, const std::optional<QString>&, bool,
                            ScopePicked picked) override {
        picked(ReportWarehouseScope{QStringLiteral("all"), std::nullopt});
    }

private:
    static void answer(const std::optional<QString>& given, const Picked& picked) {
        if (given) {
            picked(*given);
        }
    }
    static std::optional<QString> orNone(const QString& id) {
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    }
    QString _customer;
    QString _supplier;
};

struct Step {
    QString name;
    double rss;
    double sqlite;
};

class Walk {
public:
    explicit Walk(QSqlDatabase db) : _db(std::move(db)) {}
    void record(const QString& name) {
        const Step step{name, rssMb(), cacheMb(_db)};
        _steps.push_back(step);
        std::printf("%s\t%.0f\t%.1f\n", qPrintable(name), step.rss, step.sqlite);
        std::fflush(stdout);
    }
    double last() const { return _steps.back().rss; }
    double highest() const {
        double out = 0;
        for (const Step& s : _steps) {
            out = std::max(out, s.rss);
        }
        return out;
    }

private:
    QSqlDatabase _db;
    std::vector<Step> _steps;
};
} // namespace

int main(int argc, char** argv) {
    ProcessMemoryPolicy::apply();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    int failures = 0;
    try {
        SeededBenchDatabase database;
        AccountingService& service = database.service();
        const AppUserSession session = service.context().requireSession();
        QSqlDatabase db = service.context().database();
        QDate last = BenchPeriods::lastFullMonthEnd(db, {session.organizationId, session.branchId});
        if (!last.isValid()) {
            throw std::runtime_error("the seeded database has no sales: seed --sales");
        }
        const QDate from = last.addDays(-364);
        std::fprintf(stderr, "database: %s\nsales %lld, products %lld, year %s to %s\n", qPrintable(database.source()),
                     Sql::count(db, "SELECT COUNT(*) FROM salesInvoices"), Sql::count(db, "SELECT COUNT(*) FROM products"),
                     qPrintable(from.toString(Qt::ISODate)), qPrintable(last.toString(Qt::ISODate)));
        BenchPickers pickers(service);
        const QString product =
            Sql::scalar(db, "SELECT productId FROM salesInvoiceItems GROUP BY productId ORDER BY COUNT(*) DESC LIMIT 1")
                .value_or(QVariant())
                .toString();
        QueryInventoryReportScreen::productPicker() = [product](QWidget*, AccountingService&, const QStringList&,
                                                                const auto& picked) {
            picked(std::vector<InventoryReportOpening::Picked>{{product, QString()}});
        };
        // The seeding tool's connection settings give the interface
        // connection a 64 MB cache; the program keeps its own.
        {
            Sql::exec(db, QStringLiteral("PRAGMA cache_size = -%1").arg(DatabaseService::kSharedCacheKiB));
            // What the larger cache held (read while the copy was opened and
            // upgraded) is not the program's: gone with it.
            ProcessMemoryPolicy::giveBack();
        }
        Walk walk(db);
        settle();
        walk.record(QStringLiteral("store open, session ready"));
        const double idle = walk.last();

        QueriesScreen::Inputs inputs;
        inputs.taxPercent = 15;
        inputs.currencyCode = QStringLiteral("SAR");
        auto hub = std::make_unique<QueriesScreen>(service, inputs);
        hub->resize(1400, 900);
        hub->show();
        hub->setFromDay(from);
        hub->setToDay(last);
        const auto hubBusy = [&hub] { return hub->dashboardPage() && hub->dashboardPage()->isLoading(); };
        settle(hubBusy);
        walk.record(QStringLiteral("reports hub shown on the year"));
        const double before = walk.last();
        processMemoryResetPeak();

        QList<ReportId> reports;
        for (const ReportId report : ReportCatalogue::allReports()) {
            if (ReportCatalogue::kindOf(report) != ReportCatalogue::Kind::Unsupported) {
                reports << report;
            }
        }
        for (const ReportId report : reports) {
            const QString title = ReportCatalogue::titleOf(report);
            QueryReportRequest request{report, from, last, 15, QStringLiteral("SAR")};
            QPointer<QWidget> view;
            std::unique_ptr<QWidget> window;
            if (report == ReportId::Capital) {
                view = new CapitalScreen(service, hub.get());
                view->show();
            } else {
                // A table or the profit is read on a worker and comes later,
                // once read: the walk waits for the reads over the hub to end.
                auto late = std::make_shared<QPointer<QWidget>>();
                QWidget* built = QueryReportsDispatcher::buildQueryReportWidget(
                    hub.get(), service, request, pickers, [late](QWidget* made) { *late = made; });
                if (built) {
                    view = built;
                } else {
                    auto ended = std::make_shared<bool>(false);
                    QueryReportsDispatcher::whenReadsEnd(hub.get(), [ended] { *ended = true; });
                    settle([ended] { return !*ended; });
                    view = *late;
                }
                if (view) {
                    window = std::make_unique<QWidget>();
                    window->resize(1400, 900);
                    auto* column = new QVBoxLayout(window.get());
                    column->addWidget(view);
                    window->show();
                }
            }
            if (!view) {
                std::fprintf(stderr, "%s: no screen\n", qPrintable(title));
                continue;
            }
            settle([&view] { return view && loading(view); });
            walk.record(QStringLiteral("open: ") + title);
            window.reset();
            delete view.data();
            settle();
            walk.record(QStringLiteral("closed: ") + title);
        }
        hub->showClassicReports();
        settle([&hub] { return loading(hub->bodyView()); });
        walk.record(QStringLiteral("classic reports in the hub"));
        hub.reset();
        settle();
        walk.record(QStringLiteral("hub closed"));
        inputs.openClassicReportsOnStart = true;
        hub = std::make_unique<QueriesScreen>(service, inputs);
        hub->resize(1400, 900);
        hub->show();
        settle([&hub] { return loading(hub->bodyView()); });
        walk.record(QStringLiteral("hub opened on the classic reports"));
        hub.reset();
        settle();
        walk.record(QStringLiteral("closed again"));
        const double after = walk.last();
        // The peak since the walk began, or the highest step if higher (the
        // kernel's count of the peak lags the resident count a little).
        const double peak = std::max(peakMb(), walk.highest());
        std::printf("idle\t%.0f\nbefore the walk\t%.0f\nafter the walk\t%.0f\npeak\t%.0f\n", idle, before, after, peak);
        const auto check = [&failures](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "missed: %s\n", what);
                ++failures;
            }
        };
        check(idle <= 120, "idle at most 120 MB");
        check(after <= 250, "after the walk at most 250 MB");
        check(after - before <= 50, "after the walk within 50 MB of the level before it");
        check(peak <= 400, "peak at most 400 MB");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_memory_walk: %s\n", e.what());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
