// The expense screen and the expense reports at scale. On the folder named
// by RUZIDOV_BENCH_DATA_DIR (a copy of a store seeded with ruzidov-seed
// --expenses), else on a folder seeded here with RUZIDOV_BENCH_EXPENSES
// expenses (20,000 by default). Before timing it checks what the seeding
// wrote: the screen's figure of a month equals the bare sum of its
// expenses, and every expense cash row belongs to a live expense with its
// amount. Each benchmark runs the program's call and, in the same iteration
// on the same connection, the bare statements of the same rows:
//   median_ms / p99_ms         the program's call
//   bare_median_ms / bare_p99  the bare statements
//   ratio                      program median / bare median
#include "support/bare_statement.h"
#include "support/bench_call_report.h"
#include "support/seeded_bench_database.h"

#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/expense_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "seed/seed_database.h"
#include "seed/seed_kinds.h"
#include "seed/seed_run.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {
// Points into the store object that main owns, so it is usable only from main's assignment until
// it is reset after the benchmarks end.
AccountingService* g_app = nullptr;
AppUserSession g_session;

// Dereferences g_app without a check. Benchmarks are registered before main runs, but their bodies
// start only in RunSpecifiedBenchmarks, when the pointer is set.
QSqlDatabase db() { return g_app->context().database(); }
ExpenseService& expenses() { return g_app->cash().expenses(); }

// Construct it inside a benchmark body and not at namespace scope, because its constructor calls
// db(), which needs g_app.
class Bare : public BareStatement {
public:
    explicit Bare(const QString& sql, int columns) : BareStatement(db(), sql, columns) {}
};

// The expense screen's five period reads, as one load does them.
void BM_ExpenseScreenLoad(benchmark::State& state) {
    CallTimes program, bare;
    // The last argument equals the number of selected columns: 2 here, 8 for the expense rows, 3
    // for the grouped report. Change it together with the SELECT list.
    Bare sum(QStringLiteral("SELECT COALESCE(SUM(amount), 0), COUNT(*) FROM expenses WHERE organizationId = ? AND "
                            "branchId = ? AND expenseDate >= ? AND expenseDate < ?"),
             2);
    Bare recent(QStringLiteral("SELECT id, organizationId, branchId, title, amount, expenseDate, notes, createdBy FROM "
                               "expenses WHERE organizationId = ? AND branchId = ? AND expenseDate >= ? AND "
                               "expenseDate < ? ORDER BY expenseDate DESC, id DESC LIMIT ?"),
                8);
    const QDate today = LocalTimestamp::currentDateTime().date();
    // The end is exclusive, at midnight of the next day, so an expense entered late today still
    // counts. On the 15th it is the 16th at 00:00, matched by expenseDate < ? in the bare
    // statements.
    const QDateTime end(today.addDays(1), QTime(0, 0));
    // Five starts share one end. Today counts as a day, so addDays(-6) covers seven calendar days
    // and addDays(-90) covers 91. The order matters: the loops below treat index 0, the range from
    // 2020, differently.
    const std::vector<std::pair<QDateTime, QDateTime>> ranges{
        {QDateTime(QDate(2020, 1, 1), QTime(0, 0)), end},
        {QDateTime(today, QTime(0, 0)), end},
        {QDateTime(today.addDays(-6), QTime(0, 0)), end},
        {QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)), end},
        {QDateTime(today.addDays(-90), QTime(0, 0)), end}};
    for (auto _ : state) {
        const qint64 ns = timed([&] {
            for (size_t i = 0; i < ranges.size(); ++i) {
                // The first range asks with 5 and the others with 1. The bare side binds the same
                // numbers to its LIMIT, so both must change together or the ratio compares
                // different work.
                benchmark::DoNotOptimize(expenses().expensePeriodSummary(ranges[i].first, i == 0 ? 5 : 1, ranges[i].second));
            }
        });
        program.add(ns);
        // Manual time is given in seconds: 2,500,000 ns becomes 0.0025, shown as 2.5 ms. The bare
        // statements run after this and stay out of the benchmark's own time.
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            for (size_t i = 0; i < ranges.size(); ++i) {
                // Bound by position: organization, branch, start, end. The second statement takes
                // the same four and then the limit.
                const QVariantList b{g_session.organizationId, g_session.branchId,
                                     LocalTimestamp::format(ranges[i].first), LocalTimestamp::format(ranges[i].second)};
                sum.run(b);
                recent.run(b + QVariantList{i == 0 ? 5 : 1});
            }
        }));
    }
    report(state, program, bare);
}
// The count is fixed, so each side collects 50 samples, one sample being all five ranges together.
BENCHMARK(BM_ExpenseScreenLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The by-account report over the last year.
void BM_ExpensesByAccountYear(benchmark::State& state) {
    CallTimes program, bare;
    // Both ends are inclusive here, unlike the screen's statements, so the upper bound must be the
    // end of the day and not the next midnight.
    Bare grouped(QStringLiteral("SELECT title, COUNT(*), COALESCE(SUM(amount), 0) AS t FROM expenses WHERE "
                                "organizationId = ? AND branchId = ? AND expenseDate >= ? AND expenseDate <= ? GROUP BY "
                                "title ORDER BY t DESC"),
                 3);
    const QDate today = LocalTimestamp::currentDateTime().date();
    // Starts on the same calendar day a year ago and includes both ends, so an ordinary year gives
    // 366 days. QDate moves 29 February to the 28th.
    const QDate from = today.addYears(-1);
    for (auto _ : state) {
        const qint64 ns = timed([&] { benchmark::DoNotOptimize(expenses().expensesGroupedByTitleBetween(from, today)); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            grouped.run({g_session.organizationId, g_session.branchId, LocalTimestamp::dayStart(from),
                         LocalTimestamp::dayEnd(today)});
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_ExpensesByAccountYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The expense log of the current month.
void BM_ExpenseLogMonth(benchmark::State& state) {
    CallTimes program, bare;
    // There is no LIMIT, so the cost grows with the month's expenses. The id breaks ties between
    // expenses of the same moment and keeps the order fixed.
    Bare rows(QStringLiteral("SELECT id, organizationId, branchId, title, amount, expenseDate, notes, createdBy FROM "
                             "expenses WHERE organizationId = ? AND branchId = ? AND expenseDate >= ? AND expenseDate "
                             "<= ? ORDER BY expenseDate DESC, id DESC"),
              8);
    const QDate today = LocalTimestamp::currentDateTime().date();
    // On the first of a month this equals today and the range is a single day.
    const QDate from(today.year(), today.month(), 1);
    for (auto _ : state) {
        const qint64 ns = timed([&] { benchmark::DoNotOptimize(expenses().expensesBetween(from, today)); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            rows.run({g_session.organizationId, g_session.branchId, LocalTimestamp::dayStart(from),
                      LocalTimestamp::dayEnd(today)});
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_ExpenseLogMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// What the seeding wrote agrees with what the screen shows.
void checkSeededExpenses() {
    // Needs g_app and g_session to be set. A mismatch throws to main, which prints it and returns
    // 1 before anything is timed.
    QSqlDatabase d = db();
    const QDate today = LocalTimestamp::currentDateTime().date();
    const QDateTime from(QDate(today.year(), today.month(), 1), QTime(0, 0));
    const QDateTime to(today.addDays(1), QTime(0, 0));
    const double screen = expenses().expensePeriodSummary(from, 1, to).total;
    // An aggregate without GROUP BY yields one row even for an empty month, and COALESCE turns its
    // NULL sum into 0.
    const double bare = Sql::scalar(d,
                                    "SELECT COALESCE(SUM(amount), 0) FROM expenses WHERE organizationId = ? AND "
                                    "branchId = ? AND expenseDate >= ? AND expenseDate < ?",
                                    {g_session.organizationId, g_session.branchId, LocalTimestamp::format(from),
                                     LocalTimestamp::format(to)})
                            ->toDouble();
    const qint64 total = Sql::count(d, "SELECT COUNT(*) FROM expenses");
    // Starts from the cash rows of the whole store, not just the session's branch. The LEFT JOIN
    // keeps a row whose expense is gone, with e.id NULL, so it is counted. The small tolerance on
    // amounts absorbs floating-point noise.
    const qint64 orphans = Sql::count(d,
                                      "SELECT COUNT(*) FROM cashTransactions c LEFT JOIN expenses e ON e.id = "
                                      "c.referenceId WHERE c.referenceType = 'expense' AND (e.id IS NULL OR "
                                      "ABS(e.amount - c.amount) > 0.000001 OR c.transactionType != 'out' OR "
                                      "c.description != e.title)");
    std::fprintf(stderr, "expenses: %lld; this month: screen %.2f, bare %.2f; cash rows without their expense: %lld\n",
                 static_cast<long long>(total), screen, bare, static_cast<long long>(orphans));
    // The bare sum is rounded to cents first: 0.1 + 0.2 sums to 0.30000000000000004, becomes 30
    // after scaling and rounding, then 0.3. Half a cent of difference is tolerated. An empty store
    // is refused, since two zero sums would agree and prove nothing.
    if (std::fabs(screen - std::round(bare * 100) / 100) > 0.005 || orphans != 0 || total == 0) {
        throw std::runtime_error("the seeded expenses disagree with the screen's figures or the cash book");
    }
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    try {
        // The owners live outside the branches because g_app points into one of them. Locals are
        // destroyed in reverse order, so the local database goes before the temporary folder that
        // holds it is removed.
        std::unique_ptr<SeededBenchDatabase> seeded;
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<SeedDatabase> local;
        // Being set is enough, even to an empty value, and RUZIDOV_BENCH_EXPENSES is then not
        // read.
        if (qEnvironmentVariableIsSet("RUZIDOV_BENCH_DATA_DIR")) {
            seeded = std::make_unique<SeededBenchDatabase>();
            g_app = &seeded->service();
        } else {
            bool ok = false;
            qint64 count = qEnvironmentVariableIntValue("RUZIDOV_BENCH_EXPENSES", &ok);
            // Unset, non-numeric, zero and negative values fall back to the default: "abc" and
            // "-5" both give 20000, "500" gives 500.
            if (!ok || count <= 0) {
                count = 20000;
            }
            dir = std::make_unique<QTemporaryDir>();
            local = std::make_unique<SeedDatabase>(dir->path());
            g_app = &local->service();
            SeedRun run(*g_app, 7);
            SeedKinds::find(QStringLiteral("expenses"))->build(run, count);
        }
        // Read once the store is ready and before the check, since the check and the benchmarks
        // bind its organization and branch.
        g_session = g_app->context().requireSession();
        checkSeededExpenses();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Cleared while the owners still exist, so the pointer does not outlive the store it
        // refers to.
        g_app = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_expenses: %s\n", e.what());
        return 1;
    }
    return 0;
}
