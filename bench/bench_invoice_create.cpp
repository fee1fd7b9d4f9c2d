// createSale of 1, 20 and 100 lines through the whole road (amounts, number,
// draft, walk-in check, posting stages, stock writer, ledger, cash, splits
// hook, outbox rows, audit) on a catalogue of 100,000 products, against the
// least work that leaves the same final rows, run in the same iteration on
// the same file with the program's checkpointer running: the rows the sale
// left (its header as posted, items, movements, ledger and cash rows) read
// back and written again under new ids with plain prepared INSERTs, each row
// once, and the kept stock rows moved, the kept figures following by the
// schema's triggers (FinalSaleRows; floor_*, x_floor_median). Below it, the
// same rows without the kept figures, on a connection of the bench's own
// where no trigger fires (bare_rows_*, x_bare_rows_median): no sale can
// cost less than that.
// A second line replays the statements a sale ran before its stock moved
// together (replay_*, x_replay_median): items, a draft header, a stock row,
// a product total and a movement per line, the ledger rows, the cash row and
// the header's update to posted. Each side prints its median, 99th
// percentile and slowest call in milliseconds. An edit of one line of a sale
// of 20 lines is timed beside the bare rows that edit changes.
// RUZIDOV_BENCH_PROFILE=1 first prints, for one sale of each size and its
// floor, the statements run, the triggers fired and the pages read and
// written (the page cache's hits and misses, the frames the commit wrote).
// RUZIDOV_BENCH_DATA_DIR names a seeded folder (copied first, opened with the
// program's own settings): the sales then sell its products with the most
// stock in the default warehouse (at least ten pieces each), taken in a
// shuffled order over the whole catalogue, on a store with its history.
// RUZIDOV_BENCH_CUSTOMER names a customer id the sales are made to (the
// walk-in customer without it).
#include "cloud/outbox/outbox_upkeep.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "platform/process_memory_policy.h"
#include "storage/sql.h"
#include "storage/database_service.h"
#include "storage/sql_transaction.h"
#include "storage/wal_checkpointer.h"
#include "support/plain_bench_catalogue.h"
#include "support/bare_statement.h"
#include "support/bench_store.h"
#include "support/final_sale_rows.h"
#include "support/statement_profile.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int kProducts = 100000;
constexpr int kLines = 20;
QString kOrg = QStringLiteral("org-bench");
QString kBranch = QStringLiteral("br-bench");
AccountingService* g_service = nullptr;
QString g_warehouse;
QStringList g_products;
// The bare headers' numbers: below zero, where the program never numbers,
// and apart from an earlier run's on the same copy (a run writes fewer than
// a thousand a second), one count for the replayed and the floor's sales.
qint64 g_firstBareNumber = 0;
qint64 g_bareNumbers = 0;
qint64 g_lastBareNumber = 0;
qint64 nextBareNumber() { return g_lastBareNumber = -(g_firstBareNumber + g_bareNumbers++); }

// The calling thread's processor time in milliseconds: what a call spent
// off the processor (waiting on a lock or the disk) is its time less this.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The i-th product of the shuffled list: neighbours in it are apart in the
// catalogue.
const QString& productAt(int i) { return g_products.at(i % g_products.size()); }

void report(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        return;
    }
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

// The bare rows of the n-th sale in one commit, each statement prepared once
// (as the program keeps its own); its time in milliseconds.
struct BareSale {
    explicit BareSale(const QSqlDatabase& db)
        : header(db, "INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, "
                     "paymentType, invoiceStatus, createdBy, lineSubtotal, paidAmount, invoiceNumber, warehouseId) "
                     "VALUES (?, ?, ?, 'walk-in', ?, 200, 'cash', 'draft', 'u', 200, 200, ?, ?)"),
          item(db, "INSERT INTO salesInvoiceItems (id, invoiceId, productId, quantity, unitPrice, lineTotal) "
                   "VALUES (?, ?, ?, 1, 10, 10)"),
          stock(db, "UPDATE product_stock SET qty = qty - 1 WHERE productId = ? AND warehouseId = ?"),
          product(db, "UPDATE products SET stockQty = stockQty - 1 WHERE id = ?"),
          movement(db, "INSERT INTO stockMovements (id, organizationId, branchId, productId, warehouseId, "
                       "movementType, quantity, referenceType, referenceId, movementDate, createdBy) VALUES (?, ?, "
                       "?, ?, ?, 'out', 1, 'sale', ?, ?, 'u')"),
          ledger(db, "INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, entryType, "
                     "referenceType, referenceId, amountSigned, entryDate, createdBy) VALUES (?, ?, ?, 'supplier', "
                     "'x', 'e', 'sale', ?, 1, ?, 'u')"),
          cash(db, "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
                   "referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, 'in', 200, 'd', 'sale', "
                   "?, ?, 'u')"),
          post(db, "UPDATE salesInvoices SET invoiceStatus = 'posted' WHERE id = ?") {}
    BareStatement header, item, stock, product, movement, ledger, cash, post;
};
std::unique_ptr<BareSale> g_bare;
int g_bareSales = 0;
// The bare sale of `lines` lines takes the products the sale of as many
// lines took in the same iteration.
double bareSaleMs(int lines = kLines, double* cpuMs = nullptr) {
    QSqlDatabase db = g_service->context().database();
    if (!g_bare) {
        g_bare = std::make_unique<BareSale>(db);
    }
    BareSale& b = *g_bare;
    const int n = g_bareSales++;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    const QString id = UuidText::v4();
    const QString now = LocalTimestamp::now();
    {
        SqlTransaction tx(db);
        // The items before their header, as the program writes them: the
        // header's triggers add them to the kept sales figures at once.
        for (int l = 0; l < lines; ++l) {
            b.item.run({UuidText::v4(), id, productAt(n * lines + l)});
        }
        b.header.run({id, kOrg, kBranch, now, nextBareNumber(), g_warehouse});
        for (int l = 0; l < lines; ++l) {
            const QString p = productAt(n * lines + l);
            b.stock.run({p, g_warehouse});
            b.product.run({p});
            b.movement.run({UuidText::v4(), kOrg, kBranch, p, g_warehouse, id, now});
        }
        for (int r = 0; r < 2; ++r) {
            b.ledger.run({UuidText::v4(), kOrg, kBranch, id, now});
        }
        b.cash.run({UuidText::v4(), kOrg, kBranch, id, now});
        b.post.run({id});
        tx.commit();
    }
    if (cpuMs) {
        *cpuMs = threadCpuMs() - cpuStart;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_BareSaleTransactions(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        ms.push_back(bareSaleMs());
    }
    report(state, ms);
}
BENCHMARK(BM_BareSaleTransactions)->Unit(benchmark::kMillisecond)->Iterations(300);

std::unique_ptr<FinalSaleRows> g_floor;
std::unique_ptr<FinalSaleRows> g_bareRows;
// The floor of a saved sale: its final rows, read back (untimed), written
// again each once under new ids, the kept figures by the schema's triggers
// (or, with `kept` none, not at all: on a connection of its own where no
// trigger fires); its time in milliseconds.
double floorSaleMs(const QString& saleId, double* cpuMs = nullptr,
                   FinalSaleRows::Kept kept = FinalSaleRows::Kept::byTheSchema) {
    std::unique_ptr<FinalSaleRows>& floor = kept == FinalSaleRows::Kept::none ? g_bareRows : g_floor;
    if (!floor) {
        floor = std::make_unique<FinalSaleRows>(g_service->context().database(), kept);
    }
    const FinalSaleRows::Sale rows = floor->read(saleId);
    const qint64 number = nextBareNumber();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    benchmark::DoNotOptimize(floor->write(rows, number));
    if (cpuMs) {
        *cpuMs = threadCpuMs() - cpuStart;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}
double bareRowsMs(const QString& saleId) { return floorSaleMs(saleId, nullptr, FinalSaleRows::Kept::none); }

// A cash sale of one piece of each of `lines` products from the first given
// on.
InvoiceCreateInput cashSaleOf(int firstProduct, int lines = kLines) {
    InvoiceCreateInput in;
    in.invoiceDate = QDateTime::currentDateTime();
    in.paymentKind = PaymentKind::Cash;
    in.warehouseId = g_warehouse;
    if (const QString customer = qEnvironmentVariable("RUZIDOV_BENCH_CUSTOMER"); !customer.isEmpty()) {
        in.partnerId = customer;
    }
    for (int l = 0; l < lines; ++l) {
        InvoiceLineInput line;
        line.productId = productAt(firstProduct + l);
        line.quantity = 1;
        line.unitPrice = 10;
        in.lines.push_back(line);
    }
    return in;
}

// The products of the n-th sale of `lines` lines: apart from the other
// sizes' and from the edited sale's.
int firstProductOf(int lines, int n) { return g_products.size() / 2 + lines * 1000 + n * lines; }

// The median, 99th percentile and slowest of `ms` as counters named
// `prefix` + median_ms, p99_ms, max_ms.
void countersOf(benchmark::State& state, std::vector<double> ms, const char* prefix) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        return;
    }
    const std::string p(prefix);
    state.counters[p + "median_ms"] = ms[ms.size() / 2];
    state.counters[p + "p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters[p + "max_ms"] = ms.back();
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_CreateSale(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::vector<double> ms, floor, bareRows, replay, cpu, floorCpu;
    int n = 0;
    QString last;
    // In the same iteration, on the same file: a sale's own rows written
    // again, without the kept figures, then the replayed statements. They
    // run after the sale in one iteration (its rows) and before it in the
    // next (the last sale's rows), so neither side always meets the
    // checkpointer just woken by the other's commits.
    const auto floors = [&](const QString& sale) {
        double floorCpuMs = 0;
        floor.push_back(floorSaleMs(sale, &floorCpuMs));
        floorCpu.push_back(floorCpuMs);
        bareRows.push_back(bareRowsMs(sale));
        replay.push_back(bareSaleMs(lines));
    };
    for (auto _ : state) {
        const bool floorsFirst = n % 2 == 1;
        if (floorsFirst) {
            floors(last);
        }
        const InvoiceCreateInput in = cashSaleOf(firstProductOf(lines, n), lines);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        last = g_service->invoicing().createSale(in).invoiceId;
        cpu.push_back(threadCpuMs() - cpuStart);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (!floorsFirst) {
            floors(last);
        }
        ++n;
    }
    countersOf(state, ms, "");
    if (!floor.empty()) {
        countersOf(state, floor, "floor_");
        countersOf(state, replay, "replay_");
        countersOf(state, bareRows, "bare_rows_");
        state.counters["x_floor_median"] = medianOf(ms) / medianOf(floor);
        state.counters["x_bare_rows_median"] = medianOf(ms) / medianOf(bareRows);
        state.counters["x_replay_median"] = medianOf(ms) / medianOf(replay);
        // On the processor: the rest of each median was spent waiting.
        state.counters["cpu_median_ms"] = medianOf(cpu);
        state.counters["floor_cpu_median_ms"] = medianOf(floorCpu);
    }
}
BENCHMARK(BM_CreateSale)->ArgName("lines")->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(300);

// One sale of `lines` lines, its floor and its replay, each under a profile.
void profileSale(int lines) {
    QSqlDatabase db = g_service->context().database();
    const auto printRun = [&](const char* title, const std::function<void()>& call) {
        StatementProfile::takePages(db);
        StatementProfile profile(db);
        QElapsedTimer timer;
        timer.start();
        call();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const StatementProfile::Pages pages = StatementProfile::takePages(db);
        std::fprintf(stderr,
                     "--- %s of %d lines: %.2f ms (%.2f ms in its statements), %lld statements, %lld trigger "
                     "programs, pages: %lld from the cache, %lld read, %lld written\n%s%s\n",
                     title, lines, ms, static_cast<double>(profile.statementNs()) / 1e6,
                     static_cast<long long>(profile.statementCalls()),
                     static_cast<long long>(profile.triggerCalls()), static_cast<long long>(pages.hits),
                     static_cast<long long>(pages.misses), static_cast<long long>(pages.writes),
                     qPrintable(profile.report(40)), qPrintable(profile.triggerReport()));
    };
    // Sales before, so the profiled one finds the statements prepared and
    // the page cache as a day of sales leaves it.
    for (int n = 240; n < 250; ++n) {
        floorSaleMs(g_service->invoicing().createSale(cashSaleOf(firstProductOf(lines, n), lines)).invoiceId);
        bareSaleMs(lines);
    }
    QString sale;
    printRun("createSale", [&] { sale = g_service->invoicing().createSale(cashSaleOf(firstProductOf(lines, 250), lines)).invoiceId; });
    const FinalSaleRows::Sale rows = g_floor->read(sale);
    const qint64 number = nextBareNumber();
    printRun("floor (its final rows)", [&] { g_floor->write(rows, number); });
    printRun("replay", [&] { bareSaleMs(lines); });
}

// The bare rows an edit of one line's quantity changes, in one commit, on a
// bare sale of its own: the line, its stock row and product total, one
// movement for the difference, the cash row, the ledger rows and the header.
struct BareEdit {
    explicit BareEdit(const QSqlDatabase& db)
        : line(db, "UPDATE salesInvoiceItems SET quantity = ?, lineTotal = ? * unitPrice WHERE id = ?"),
          stock(db, "UPDATE product_stock SET qty = qty - ? WHERE productId = ? AND warehouseId = ?"),
          product(db, "UPDATE products SET stockQty = stockQty - ? WHERE id = ?"),
          movement(db, "INSERT INTO stockMovements (id, organizationId, branchId, productId, warehouseId, "
                       "movementType, quantity, referenceType, referenceId, movementDate, createdBy) VALUES (?, ?, "
                       "?, ?, ?, ?, ?, 'sale', ?, ?, 'u')"),
          cash(db, "UPDATE cashTransactions SET amount = amount + ? WHERE id = ?"),
          ledger(db, "UPDATE partnerLedger SET amountSigned = amountSigned + ? WHERE referenceType = 'sale' AND "
                     "referenceId = ?"),
          header(db, "UPDATE salesInvoices SET total = total + ?, lineSubtotal = lineSubtotal + ?, paidAmount = "
                     "paidAmount + ? WHERE id = ?") {}
    BareStatement line, stock, product, movement, cash, ledger, header;
};

// Editing a saved sale of 20 lines: one line's quantity goes up or down by
// one, so one movement, the cash row and the sale's ledger rows change and
// the rest stays; beside it, in the same iteration, the bare rows of the
// same edit (bare_median_ms, x_bare_median).
void BM_EditSale20Lines(benchmark::State& state) {
    InvoiceCreateInput in = cashSaleOf(g_products.size() * 9 / 10);
    const QString id = g_service->invoicing().createSale(in).invoiceId;
    QSqlDatabase db = g_service->context().database();
    // The bare sale the bare edits change: made as the sales' floor makes
    // them, its lines and cash row then found by the sale.
    bareSaleMs();
    const QString bareSale = Sql::scalar(db, QStringLiteral("SELECT id FROM salesInvoices WHERE invoiceNumber = ?"),
                                         {g_lastBareNumber})
                                 .value_or(QVariant())
                                 .toString();
    std::vector<std::pair<QString, QString>> bareLines; // item id, product
    for (const QVariantMap& r :
         Sql::rows(db, QStringLiteral("SELECT id, productId FROM salesInvoiceItems WHERE invoiceId = ? ORDER BY rowid"),
                   {bareSale})) {
        bareLines.emplace_back(r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("productId")).toString());
    }
    const QString bareCash = Sql::scalar(db, QStringLiteral("SELECT id FROM cashTransactions WHERE referenceId = ?"),
                                         {bareSale})
                                 .value_or(QVariant())
                                 .toString();
    if (bareLines.size() != std::size_t(kLines) || bareCash.isEmpty()) {
        state.SkipWithError("the bare sale to edit was not found");
        return;
    }
    BareEdit bare(db);
    std::vector<double> ms, bareMs;
    int n = 0;
    for (auto _ : state) {
        const double quantity = (n / kLines) % 2 == 0 ? 2 : 1;
        in.lines[static_cast<size_t>(n % kLines)].quantity = quantity;
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(g_service->invoicing().updateSaleInvoice(id, in));
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

        const auto& [item, product] = bareLines[static_cast<size_t>(n % kLines)];
        const double more = quantity == 2 ? 1 : -1; // pieces more than before
        const QString now = LocalTimestamp::now();
        timer.restart();
        {
            SqlTransaction tx(db);
            bare.line.run({quantity, quantity, item});
            bare.stock.run({more, product, g_warehouse});
            bare.product.run({more, product});
            bare.movement.run({UuidText::v4(), kOrg, kBranch, product, g_warehouse,
                               more > 0 ? QStringLiteral("out") : QStringLiteral("in"), 1, bareSale, now});
            bare.cash.run({10 * more, bareCash});
            bare.ledger.run({10 * more, bareSale});
            bare.header.run({10 * more, 10 * more, 10 * more, bareSale});
            tx.commit();
        }
        bareMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        ++n;
    }
    report(state, ms);
    std::sort(bareMs.begin(), bareMs.end());
    if (!bareMs.empty()) {
        state.counters["bare_median_ms"] = bareMs[bareMs.size() / 2];
        state.counters["bare_p99_ms"] = bareMs[std::min(bareMs.size() - 1, bareMs.size() * 99 / 100)];
        state.counters["bare_max_ms"] = bareMs.back();
        state.counters["x_bare_median"] = ms[ms.size() / 2] / bareMs[bareMs.size() / 2];
    }
}
BENCHMARK(BM_EditSale20Lines)->Unit(benchmark::kMillisecond)->Iterations(300);

// Whether the connection still holds a read (a transaction, or a statement
// left running), which would keep the log from starting again.
bool readLeftOpen(QSqlDatabase& db) {
    sqlite3* handle = Sql::sqliteHandle(db);
    if (!handle || sqlite3_txn_state(handle, nullptr) != SQLITE_TXN_NONE) {
        return handle != nullptr;
    }
    for (sqlite3_stmt* st = sqlite3_next_stmt(handle, nullptr); st; st = sqlite3_next_stmt(handle, st)) {
        if (sqlite3_stmt_busy(st)) {
            return true;
        }
    }
    return false;
}

// A page of the log: the store's page and the frame's own header.
constexpr double kLogPageBytes = 4096;
constexpr double kLogFrameHeader = 24;

// The size of the write-ahead log file beside the store, in bytes.
qint64 logBytes() {
    return QFileInfo(g_service->context().databaseService().databasePath() + QStringLiteral("-wal")).size();
}

// The pages in use (not on the free list) of the store, in bytes.
qint64 bytesInUse(QSqlDatabase& db) {
    const qint64 page = Sql::scalar(db, QStringLiteral("PRAGMA page_size"))->toLongLong();
    return (Sql::scalar(db, QStringLiteral("PRAGMA page_count"))->toLongLong() -
            Sql::scalar(db, QStringLiteral("PRAGMA freelist_count"))->toLongLong()) *
           page;
}

// 200 sales of 20 lines, back to back (gap 0) or one every 300 ms, with
// the program's own checkpointer; the log file's size is read after every
// sale (it only grows in a commit). Beside them, timed the same way right
// after: each sale's final rows written again (floor_*, x_floor_median and
// x_floor_p99: the least a sale's commit costs on the same file), the same
// rows without the kept figures (bare_rows_*) and the replayed statements
// (replay_*). Targets: p99 at most 30 ms, max at most
// 100 ms, the log never over 64 MB.
void BM_SaleBurst(benchmark::State& state) {
    const int gapMs = static_cast<int>(state.range(0));
    constexpr int kSales = 200;
    const WalCheckpointer& checkpointer = g_service->context().databaseService().checkpointer();
    static int burst = 0;
    for (auto _ : state) {
        const int fullBefore = checkpointer.fullRuns();
        const int runsBefore = checkpointer.backgroundRuns();
        std::vector<double> ms, floor, bareRows, bare;
        QStringList sales;
        QSqlDatabase mainDb = g_service->context().database();
        int readsLeftOpen = 0;
        qint64 peak = logBytes();
        // The log itself, in pages, as each commit left it: its file keeps
        // the length of the longest log since it was last cut.
        int livePeak = 0;
        QElapsedTimer clock;
        clock.start();
        const auto pace = [&](int n) {
            if (gapMs > 0) {
                const qint64 due = qint64(n) * gapMs;
                if (clock.elapsed() < due) {
                    QThread::msleep(static_cast<unsigned long>(due - clock.elapsed()));
                }
            }
        };
        for (int n = 0; n < kSales; ++n) {
            const InvoiceCreateInput in = cashSaleOf(firstProductOf(kLines, 2000 + burst * kSales + n));
            pace(n);
            QElapsedTimer timer;
            timer.start();
            sales << g_service->invoicing().createSale(in).invoiceId;
            ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            readsLeftOpen += readLeftOpen(mainDb) ? 1 : 0;
            peak = std::max(peak, logBytes());
            livePeak = std::max(livePeak, checkpointer.logPages());
        }
        qint64 floorPeak = logBytes();
        clock.restart();
        for (int n = 0; n < kSales; ++n) {
            pace(n);
            floor.push_back(floorSaleMs(sales.at(n)));
            floorPeak = std::max(floorPeak, logBytes());
        }
        qint64 bareRowsPeak = logBytes();
        clock.restart();
        for (int n = 0; n < kSales; ++n) {
            pace(n);
            bareRows.push_back(bareRowsMs(sales.at(n)));
            bareRowsPeak = std::max(bareRowsPeak, logBytes());
        }
        qint64 barePeak = logBytes();
        clock.restart();
        for (int n = 0; n < kSales; ++n) {
            pace(n);
            bare.push_back(bareSaleMs());
            barePeak = std::max(barePeak, logBytes());
        }
        ++burst;
        countersOf(state, ms, "");
        countersOf(state, floor, "floor_");
        countersOf(state, bare, "replay_");
        countersOf(state, bareRows, "bare_rows_");
        state.counters["x_floor_median"] = medianOf(ms) / medianOf(floor);
        state.counters["x_bare_rows_median"] = medianOf(ms) / medianOf(bareRows);
        state.counters["x_floor_p99"] = state.counters["p99_ms"] / state.counters["floor_p99_ms"];
        state.counters["floor_log_peak_mb"] = static_cast<double>(floorPeak) / (1024.0 * 1024.0);
        state.counters["log_peak_mb"] = static_cast<double>(peak) / (1024.0 * 1024.0);
        state.counters["live_log_peak_mb"] = static_cast<double>(livePeak) * (kLogPageBytes + kLogFrameHeader) /
                                             (1024.0 * 1024.0);
        state.counters["replay_log_peak_mb"] = static_cast<double>(barePeak) / (1024.0 * 1024.0);
        state.counters["bare_rows_log_peak_mb"] = static_cast<double>(bareRowsPeak) / (1024.0 * 1024.0);
        state.counters["checkpoints"] = checkpointer.backgroundRuns() - runsBefore;
        state.counters["full_checkpoints"] = checkpointer.fullRuns() - fullBefore;
        state.counters["reads_left_open"] = readsLeftOpen;
    }
}
BENCHMARK(BM_SaleBurst)->ArgName("gap_ms")->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a sale adds to the store. 200 sales of 20 lines, then the outbox's
// upkeep as 30 days later removes their rows; again 200 sales and the
// upkeep: bytes_per_sale is the second round's growth of the pages in use
// per sale (the outbox's space used again, as once the 30 days have passed),
// bytes_per_sale_with_outbox the growth before its upkeep. The floor:
// 200 bare sales of the same lines (the sale's own rows: invoice, items,
// movements, ledger, cash, and the kept totals their triggers write).
void BM_StoreGrowth(benchmark::State& state) {
    constexpr int kSales = 200;
    QSqlDatabase db = g_service->context().database();
    static int round = 0;
    const auto sell = [&]() {
        for (int n = 0; n < kSales; ++n) {
            g_service->invoicing().createSale(cashSaleOf(firstProductOf(kLines, 4000 + round * kSales + n)));
        }
        ++round;
    };
    const auto upkeep = [&]() {
        OutboxUpkeep::removeUnsentBefore(db, QDateTime::currentDateTime().addSecs(60));
    };
    for (auto _ : state) {
        sell();
        upkeep();
        const qint64 start = bytesInUse(db);
        sell();
        const qint64 withOutbox = bytesInUse(db);
        upkeep();
        const qint64 after = bytesInUse(db);
        for (int n = 0; n < kSales; ++n) {
            bareSaleMs();
        }
        const qint64 bareEnd = bytesInUse(db);
        const double perSale = static_cast<double>(after - start) / kSales;
        const double bare = static_cast<double>(bareEnd - after) / kSales;
        state.counters["bytes_per_sale"] = perSale;
        state.counters["bytes_per_sale_with_outbox"] = static_cast<double>(withOutbox - start) / kSales;
        state.counters["bare_bytes_per_sale"] = bare;
        state.counters["x_bare"] = bare > 0 ? perSale / bare : 0;
    }
}
BENCHMARK(BM_StoreGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv) {
    // The program's allocator settings, as its main applies them.
    ProcessMemoryPolicy::apply();
    QCoreApplication app(argc, argv);
    BenchStore store(AppUserSession{kOrg, kBranch, QStringLiteral("bench-user"), QStringLiteral("owner"),
                                    QStringLiteral("owner")},
                     [](AccountingService& service, QSqlDatabase& db) {
                         PlainBenchCatalogue::build(db, kOrg, kBranch, kProducts);
                         // Every product gets its stock row, as a running shop has.
                         Sql::exec(db,
                                   QStringLiteral("INSERT INTO product_stock (id, organizationId, branchId, productId, "
                                                  "warehouseId, qty) SELECT 'ps-' || id, organizationId, branchId, id, "
                                                  "?, 100 FROM products"),
                                   {service.inventory().getDefaultWarehouseId()});
                         Sql::exec(db, QStringLiteral("UPDATE products SET stockQty = 100"));
                     });
    g_service = &store.service();
    g_firstBareNumber = QDateTime::currentSecsSinceEpoch() * 1000;
    const AppUserSession session = g_service->context().requireSession();
    kOrg = session.organizationId;
    kBranch = session.branchId;
    g_warehouse = g_service->inventory().getDefaultWarehouseId();
    QSqlDatabase db = g_service->context().database();
    // RUZIDOV_BENCH_CACHE_SIZE: the page cache the runs use (a PRAGMA
    // cache_size value), to compare a setting with the program's own.
    if (const QByteArray cache = qgetenv("RUZIDOV_BENCH_CACHE_SIZE"); !cache.isEmpty()) {
        Sql::exec(db, QStringLiteral("PRAGMA cache_size=") + QString::number(cache.toLongLong()));
    }
    // Every product with stock there for a few sales, in an order shuffled
    // once (the same every run): a sale's lines are products from all over
    // the catalogue, as a shop's are, not neighbours in the tables.
    for (const QVariantMap& r : Sql::rows(db,
                                          QStringLiteral("SELECT productId FROM product_stock WHERE warehouseId = ? "
                                                         "AND qty >= 10 ORDER BY productId"),
                                          {g_warehouse})) {
        g_products << r.value(QStringLiteral("productId")).toString();
    }
    {
        QRandomGenerator shuffle(102);
        for (qsizetype i = g_products.size() - 1; i > 0; --i) {
            g_products.swapItemsAt(i, qsizetype(shuffle.bounded(quint32(i + 1))));
        }
    }
    std::fprintf(stderr, "store: %s, %lld invoices\n", qPrintable(store.source()),
                 static_cast<long long>(Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM salesInvoices"))));
    db = QSqlDatabase();
    if (g_products.size() < kLines) {
        std::fprintf(stderr, "the store needs %d products with stock in the default warehouse\n", kLines);
        return 1;
    }

    if (!qEnvironmentVariableIsEmpty("RUZIDOV_BENCH_PROFILE")) {
        for (const int lines : {1, kLines, 100}) {
            profileSale(lines);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_bare.reset(); // its statements before the connection
    g_floor.reset();
    g_bareRows.reset();
    benchmark::Shutdown();
    g_service = nullptr;
    return 0;
}
