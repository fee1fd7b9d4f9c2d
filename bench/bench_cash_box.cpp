// The cash box on the seeded database (see ruzidov-seed; RUZIDOV_BENCH_DATA_DIR
// names a seeded folder, which is copied first). Each benchmark runs the
// program's operation and, in the same iteration on the same connection,
// the bare SQLite work of the same answer, and reports both:
//   median_ms / p99_ms         the program's call
//   bare_median_ms / bare_p99  the bare statements
//   ratio                      program median / bare median
//   history_bare_ms            (screen open) the bare sums over the whole
//                              history the screen read before it had kept
//                              totals
//   shown_median_ms            (screen open) up to its first paint
//   shown_bare_ms, ratio_shown (screen open) the same visible widgets built
//                              out of plain Qt and painted once, and the
//                              open up to its first paint against the bare
//                              reads plus them
//   build_ms, load_ms, paint_ms (screen open) the program's parts
// The operations: opening the cash screen (its window, every read until its
// figures are shown, and its first paint), the screen's reload alone, and the movement
// dialog's month (opening balance and the month's sums from the kept
// totals, the first page of its rows with their running balances, the
// current balance).
#include "support/bench_call_report.h"
#include "support/bare_statement.h"
#include "support/bare_widget_copy.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"

#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/ui/cash_movement_dialog.h"
#include "cash/ui/cash_screen.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

namespace {
SeededBenchDatabase* g_db = nullptr;
AppUserSession g_session;

AccountingService& app() { return g_db->service(); }
QSqlDatabase db() { return app().context().database(); }

class Bare : public BareStatement {
public:
    explicit Bare(const QString& sql, int columns = 1) : BareStatement(db(), sql, columns) {}
};

// What the screen read before the kept totals: the home's all-time figures
// summed over the whole history (reported as history_bare_ms).
const char* const kHistoryFigures[] = {
    "SELECT COALESCE(SUM(total), 0) FROM salesInvoices WHERE organizationId = ? AND branchId = ? "
    "AND COALESCE(invoiceStatus, 'posted') NOT IN ('voided', 'quote')",
    "SELECT COALESCE(SUM(total), 0) FROM purchaseInvoices WHERE organizationId = ? AND branchId = ? "
    "AND COALESCE(invoiceStatus, 'posted') <> 'voided'",
    "SELECT COALESCE(SUM(amount), 0) FROM expenses WHERE organizationId = ? AND branchId = ?",
    "SELECT COALESCE(SUM(COALESCE(stockQty, 0) * COALESCE(costPrice, 0)), 0) FROM products "
    "WHERE organizationId = ? AND branchId = ? AND COALESCE(isFrozen, 0) = 0",
    "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE 0 END), 0) - "
    "COALESCE(SUM(CASE WHEN transactionType = 'out' THEN amount ELSE 0 END), 0) "
    "FROM cashTransactions WHERE organizationId = ? AND branchId = ?",
};
// The same figures from the kept totals, as the program reads them now.
const QString kKeptAllTime = QStringLiteral(
    "SELECT salesCents, purchasesCents, expensesCents, cashInCents, cashOutCents, cashMoves, stockValue FROM branchTotals "
    "WHERE organizationId = ? AND branchId = ?");
const QString kKeptFrom = QStringLiteral(
    "SELECT COALESCE(SUM(cashInCents), 0), COALESCE(SUM(cashOutCents), 0), COALESCE(SUM(cashMoves), 0) FROM "
    "branchDailyTotals WHERE organizationId = ? AND branchId = ? AND day >= ?");
const QString kKeptBefore = QStringLiteral(
    "SELECT COALESCE(SUM(cashInCents), 0), COALESCE(SUM(cashOutCents), 0), COALESCE(SUM(cashMoves), 0) FROM "
    "branchDailyTotals WHERE organizationId = ? AND branchId = ? AND day < ?");
const QString kKeptRange = QStringLiteral(
    "SELECT COALESCE(SUM(cashInCents), 0), COALESCE(SUM(cashOutCents), 0), COALESCE(SUM(cashMoves), 0) FROM "
    "branchDailyTotals WHERE organizationId = ? AND branchId = ? AND day >= ? AND day < ?");
// A day's rows stamped before its midnight (none in a store the program wrote).
const QString kEarlyRows = QStringLiteral(
    "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount END), 0), "
    "COALESCE(SUM(CASE WHEN transactionType = 'out' THEN amount END), 0), "
    "COUNT(CASE WHEN transactionType IN ('in', 'out') THEN 1 END) FROM cashTransactions "
    "WHERE organizationId = ? AND branchId = ? AND transactionDate >= ? AND transactionDate < ?");
const QString kPeriodRecent = QStringLiteral(
    "SELECT id, organizationId, branchId, transactionType, amount, description, referenceType, referenceId, "
    "transactionDate, createdBy FROM cashTransactions WHERE organizationId = ? AND branchId = ? "
    "AND transactionDate >= ? AND transactionDate < ? ORDER BY transactionDate DESC LIMIT ?");
// The dialog's first page of the period, newest first.
const QString kFirstPage = QStringLiteral(
    "SELECT id, transactionType, amount, description, referenceType, referenceId, transactionDate, createdBy "
    "FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND transactionDate >= ? "
    "AND transactionDate <= ? ORDER BY transactionDate DESC, id DESC LIMIT ?");

QString dayKey(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

struct KeptBare {
    Bare allTime{kKeptAllTime, 7};
    Bare before{kKeptBefore, 3};
    Bare from{kKeptFrom, 3};
    Bare range{kKeptRange, 3};
    Bare early{kEarlyRows, 3};
    QVariantList scope() const { return {g_session.organizationId, g_session.branchId}; }
    void earlyOf(const QDate& day) {
        early.run(scope() + QVariantList{dayKey(day), LocalTimestamp::dayStart(day)});
    }
    // As the program reads them: a day more than a year back from the
    // start of the history, a later one back from the all-time row.
    static bool old(const QDate& day) { return day <= LocalTimestamp::currentDateTime().date().addDays(-400); }
    void cashBefore(const QDate& day) {
        if (old(day)) {
            before.run(scope() + QVariantList{dayKey(day)});
        } else {
            allTime.run(scope());
            from.run(scope() + QVariantList{dayKey(day)});
        }
        earlyOf(day);
    }
    void cashBetween(const QDate& a, const QDate& end) {
        if (old(a) && !old(end)) {
            allTime.run(scope());
            before.run(scope() + QVariantList{dayKey(a)});
            from.run(scope() + QVariantList{dayKey(end)});
        } else {
            range.run(scope() + QVariantList{dayKey(a), dayKey(end)});
        }
        earlyOf(end);
        earlyOf(a);
    }
};

struct HistoryBare {
    std::vector<std::unique_ptr<Bare>> figures;
    HistoryBare() {
        for (const char* sql : kHistoryFigures) {
            figures.push_back(std::make_unique<Bare>(QString::fromLatin1(sql)));
        }
    }
    void run() {
        for (auto& f : figures) {
            f->run({g_session.organizationId, g_session.branchId});
        }
    }
};

struct ScreenBare {
    KeptBare kept;
    Bare recent{kPeriodRecent, 10};
    void run() {
        kept.allTime.run(kept.scope());
        const QDate today = LocalTimestamp::currentDateTime().date();
        const QDate from(today.year(), today.month(), 1);
        for (int i = 0; i < 5; ++i) {
            const auto [a, b] = CashScreen::periodRange(CashScreen::Period(i), today, from, today);
            kept.cashBetween(a.date(), b.date());
            recent.run(kept.scope() + QVariantList{LocalTimestamp::format(a), LocalTimestamp::format(b),
                                                   i == 0 ? 5 : 1});
        }
    }
};

void waitFor(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Opening the screen: built, its figures read and shown (median_ms, beside
// the bare reads), then painted once as the user sees it (shown_median_ms,
// beside the bare reads and the bare copy of the same widgets; grab lays a
// window out at its size and paints every widget, the same work for both).
void BM_CashScreenOpen(benchmark::State& state) {
    CallTimes program, programShown, bare, history, shownBare, shownBareBuild, building, loading, painting;
    ScreenBare floor;
    HistoryBare before;
    // What the screen shows, once, for its bare copy.
    const BareWidgetCopy shown = [] {
        CashScreen screen(app(), std::nullopt, nullptr);
        waitFor([&] { return !screen.isLoading(); });
        (void)screen.grab();
        return BareWidgetCopy::take(&screen);
    }();
    for (auto _ : state) {
        std::unique_ptr<CashScreen> screen;
        qint64 built = 0, loaded = 0;
        QElapsedTimer clock;
        const qint64 shownNs = timed([&] {
            clock.start();
            screen = std::make_unique<CashScreen>(app(), std::nullopt, nullptr);
            built = clock.nsecsElapsed();
            waitFor([&] { return !screen->isLoading(); });
            loaded = clock.nsecsElapsed();
            benchmark::DoNotOptimize(screen->grab());
        });
        const qint64 ns = loaded;
        if (!screen->errorText().isEmpty()) {
            throw std::runtime_error(screen->errorText().toStdString());
        }
        screen.reset();
        program.add(ns);
        programShown.add(shownNs);
        building.add(built);
        loading.add(loaded - built);
        painting.add(shownNs - loaded);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { floor.run(); }));
        std::unique_ptr<QWidget> copy;
        qint64 copyBuilt = 0;
        shownBare.add(timed([&] {
            clock.start();
            copy = shown.build();
            copyBuilt = clock.nsecsElapsed();
            benchmark::DoNotOptimize(copy->grab());
        }));
        shownBareBuild.add(copyBuilt);
        copy.reset();
        history.add(timed([&] { before.run(); }));
    }
    report(state, program, bare);
    state.counters["history_bare_ms"] = history.medianMs();
    // The program's parts: the window built and fitted, the reads and their
    // showing, the first paint.
    state.counters["build_ms"] = building.medianMs();
    state.counters["load_ms"] = loading.medianMs();
    state.counters["paint_ms"] = painting.medianMs();
    // Up to the first paint, against the floor of everything it does: the
    // bare reads and the same visible widgets built out of plain Qt and
    // painted once.
    const double shownFloor = bare.medianMs() + shownBare.medianMs();
    state.counters["shown_median_ms"] = programShown.medianMs();
    state.counters["shown_bare_ms"] = shownBare.medianMs();
    state.counters["shown_bare_build_ms"] = shownBareBuild.medianMs();
    state.counters["shown_widgets"] = shown.widgetCount();
    state.counters["ratio_shown"] = shownFloor > 0 ? programShown.medianMs() / shownFloor : 0.0;
}
BENCHMARK(BM_CashScreenOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CashScreenReload(benchmark::State& state) {
    CallTimes program, bare, reads;
    ScreenBare floor;
    CashScreen screen(app(), std::nullopt, nullptr);
    waitFor([&] { return !screen.isLoading(); });
    // The reads alone: from the start of the load to the moment its figures
    // are in hand, before they are drawn.
    QElapsedTimer clock;
    qint64 readNs = 0;
    screen.setAfterReadHook([&] { readNs = clock.nsecsElapsed(); });
    for (auto _ : state) {
        const qint64 ns = timed([&] {
            screen.reload();
            clock.start();
            waitFor([&] { return !screen.isLoading(); });
        });
        program.add(ns);
        reads.add(readNs);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { floor.run(); }));
    }
    report(state, program, bare);
    state.counters["reads_median_ms"] = reads.medianMs();
    state.counters["reads_ratio"] = reads.medianMs() / bare.medianMs();
}
BENCHMARK(BM_CashScreenReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void dialogPeriod(benchmark::State& state, CashMovementDialog::Preset preset) {
    CallTimes program, bare;
    KeptBare kept;
    Bare between(kFirstPage, 8);
    CashMovementDialog dialog(app(), FinanceMoneyFormat(QStringLiteral("USD"), 2), nullptr);
    waitFor([&] { return !dialog.isLoading(); });
    const QDate today = LocalTimestamp::currentDateTime().date();
    const auto days = CashMovementDialog::presetDays(preset, today, app().cash().book().cashFirstEntryDay());
    size_t rows = 0;
    for (auto _ : state) {
        const qint64 ns = timed([&] {
            dialog.applyPreset(preset);
            waitFor([&] { return !dialog.isLoading(); });
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            kept.cashBefore(days.first);
            kept.cashBetween(days.first, days.second.addDays(1));
            between.run(QVariantList{g_session.organizationId, g_session.branchId, LocalTimestamp::dayStart(days.first),
                                     LocalTimestamp::dayEnd(days.second), CashMovementDialog::kPageRows});
            kept.allTime.run(kept.scope());
        }));
    }
    rows = dialog.filtered().size(); // the whole period, read once after the timing
    state.counters["rows"] = double(rows);
    report(state, program, bare);
}
void BM_CashDialogMonth(benchmark::State& state) { dialogPeriod(state, CashMovementDialog::Preset::Month); }
BENCHMARK(BM_CashDialogMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_CashDialogLastMonth(benchmark::State& state) { dialogPeriod(state, CashMovementDialog::Preset::LastMonth); }
BENCHMARK(BM_CashDialogLastMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char** argv) {
    // One 1600×1000 screen, where the cash screen opens at its preferred size.
    QTemporaryFile screenConfig(QDir::tempPath() + QStringLiteral("/bench_screen_XXXXXX.json"));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && screenConfig.open()) {
        screenConfig.write(R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1600, "height": 1000,
                               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screenConfig.flush();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenConfig.fileName()).toUtf8());
    }
    QApplication application(argc, argv);
    try {
        SeededBenchDatabase database;
        g_db = &database;
        std::fprintf(stderr, "database: %s\n", qPrintable(database.source()));
        g_session = app().context().requireSession();
        if (qEnvironmentVariableIsSet("RUZIDOV_BENCH_PROFILE")) {
            StatementProfile profile(db());
            {
                CashScreen screen(app(), std::nullopt, nullptr);
                waitFor([&] { return !screen.isLoading(); });
            }
            std::fputs("-- cash screen\n", stderr);
            std::fputs(profile.report(20).toUtf8().constData(), stderr);
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_cash_box: %s\n", e.what());
        return 1;
    }
    return 0;
}
