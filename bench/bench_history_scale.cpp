// A store with years of history, on the seeded database (RUZIDOV_BENCH_DATA_DIR
// names a folder built with ruzidov-seed, copied first). Each benchmark runs
// the program's reads and, in the same iteration on the same connection, the
// bare statements that read the same rows, and reports both:
//   median_ms / p99_ms         the program's call
//   bare_median_ms / bare_p99  the bare statements
//   ratio                      program median / bare median
// The reads: the customer directory (every customer with its balance, its
// posted invoices and the date of the last one, from the kept figures;
// history_bare_ms is the grouped pass over the whole history that the
// figures cost read fresh) and the statement of the
// busiest customer over its whole history (opening balance, movements, the
// invoices they point to and their lines), and one customer found by id.
// The query plans of the
// statements the program ran go to standard error first.
#include "platform/process_memory_policy.h"
#include "foundation/local_timestamp.h"
#include "support/bench_call_report.h"
#include "support/bare_statement.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "partners/partner_statement_table.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {
SeededBenchDatabase* g_db = nullptr;
AppUserSession g_session;
QString g_busiest;
const QDate kFrom(2000, 1, 1);
const QDate kTo(2099, 12, 31);

AccountingService& app() { return g_db->service(); }
QSqlDatabase db() { return app().context().database(); }

// What the customer directory loads.
void directory() {
    benchmark::DoNotOptimize(app().partners().balances().customerBalancesCheckReport());
}

// What a statement of a customer reads before it is laid out.
void statement(const QString& customerId) {
    PartnerService& partners = app().partners();
    benchmark::DoNotOptimize(
        partners.statements().partnerLedgerSumBeforePeriodStart(PartnerKind::Customer, customerId, kFrom));
    const auto movements =
        partners.statements().settlementMovementBetween(PartnerKind::Customer, customerId, kFrom, kTo);
    const QStringList ids = PartnerStatementTable::invoiceIdsOf(PartnerKind::Customer, movements);
    benchmark::DoNotOptimize(partners.statements().invoiceHeadersForStatement(PartnerKind::Customer, ids));
    benchmark::DoNotOptimize(partners.statements().invoiceItemsForStatement(PartnerKind::Customer, ids));
}

void BM_CustomerDirectory(benchmark::State& state) {
    CallTimes program, bare, history;
    // The same rows: every customer with its kept figures.
    BareStatement kept(db(), QStringLiteral(
        "SELECT c.id, c.customerNumber, c.name, c.phone, c.address, c.creditLimit, c.overdueAlertDays, c.notes, "
        "c.createdAt, t.due, t.debit, t.credit, t.invoices, t.lastInvoiceDate FROM customers c LEFT JOIN partnerTotals "
        "t ON t.organizationId = c.organizationId AND t.branchId = c.branchId AND t.partnerKind = 'customer' AND "
        "t.partnerId = c.id WHERE c.organizationId = ? AND c.branchId = ? ORDER BY c.name COLLATE NOCASE"),
                      14);
    // What the figures cost read fresh: one grouped pass over the customers,
    // their ledger and their invoices.
    BareStatement pass(db(), QStringLiteral(
        "SELECT c.id, c.customerNumber, c.name, c.phone, c.creditLimit, g.due, v.n, v.last FROM customers c LEFT JOIN "
        "(SELECT partnerId, SUM(amountSigned) AS due FROM partnerLedger WHERE organizationId = ? AND branchId = ? AND "
        "partnerKind = 'customer' GROUP BY partnerId) g ON g.partnerId = c.id LEFT JOIN (SELECT customerId, COUNT(*) AS "
        "n, MAX(invoiceDate) AS last FROM salesInvoices WHERE +organizationId = ? AND +branchId = ? AND customerId >= '' "
        "AND IFNULL(invoiceStatus, 'posted') <> 'voided' GROUP BY customerId) v ON v.customerId = c.id WHERE "
        "c.organizationId = ? AND c.branchId = ?"));
    const QString& o = g_session.organizationId;
    const QString& b = g_session.branchId;
    for (auto _ : state) {
        const qint64 ns = timed(directory);
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { kept.run({o, b}); }));
        history.add(timed([&] { pass.run({o, b, o, b, o, b}); }));
    }
    report(state, program, bare);
    state.counters["history_bare_ms"] = history.medianMs();
}
BENCHMARK(BM_CustomerDirectory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_BusiestCustomerStatement(benchmark::State& state) {
    CallTimes program, bare;
    const QString& o = g_session.organizationId;
    const QString& b = g_session.branchId;
    BareStatement opening(db(), QStringLiteral("SELECT SUM(amountSigned) FROM partnerLedger WHERE organizationId = ? AND "
                                               "branchId = ? AND partnerKind = 'customer' AND partnerId = ? AND entryDate < ?"));
    BareStatement rows(db(), QStringLiteral("SELECT entryDate, entryType, referenceType, referenceId, amountSigned, notes, "
                                            "voucherNumber FROM partnerLedger WHERE organizationId = ? AND branchId = ? AND "
                                            "partnerKind = 'customer' AND partnerId = ? AND entryDate >= ? AND entryDate <= ? "
                                            "ORDER BY entryDate DESC"));
    BareStatement headers(db(), QStringLiteral("SELECT * FROM salesInvoices WHERE organizationId = ? AND branchId = ? AND "
                                               "customerId = ?"));
    BareStatement items(db(), QStringLiteral("SELECT it.invoiceId, it.productId, p.name, it.quantity, it.unitPrice, "
                                             "it.lineTotal FROM salesInvoices h JOIN salesInvoiceItems it ON it.invoiceId = "
                                             "h.id LEFT JOIN products p ON p.id = it.productId WHERE h.organizationId = ? "
                                             "AND h.branchId = ? AND h.customerId = ?"));
    const QString from = LocalTimestamp::dayStart(kFrom);
    const QString to = LocalTimestamp::dayEnd(kTo);
    for (auto _ : state) {
        const qint64 ns = timed([] { statement(g_busiest); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            opening.run({o, b, g_busiest, from});
            rows.run({o, b, g_busiest, from, to});
            headers.run({o, b, g_busiest});
            items.run({o, b, g_busiest});
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_BusiestCustomerStatement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// One customer found by id, as a sale to a named customer, a saved
// invoice's share and the directory's edit action find it; beside it the
// row read by its key. The same time with 1,000 customers as with 10,000.
void BM_PartnerById(benchmark::State& state) {
    CallTimes program, bare;
    QSqlDatabase d = db();
    BareStatement row(d, QStringLiteral("SELECT * FROM customers WHERE id = ? AND organizationId = ? AND branchId = ?"),
                      -1);
    std::vector<QString> ids;
    for (const QVariantMap& r : Sql::rows(d, QStringLiteral("SELECT id FROM customers WHERE organizationId = ? AND "
                                                             "branchId = ? ORDER BY rowid DESC LIMIT 500"),
                                          {g_session.organizationId, g_session.branchId})) {
        ids.push_back(r.value(QStringLiteral("id")).toString());
    }
    if (ids.empty()) {
        state.SkipWithError("no customers");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const QString& id = ids[i++ % ids.size()];
        const qint64 ns = timed([&] { benchmark::DoNotOptimize(app().partners().records().partnerById(PartnerKind::Customer, id)); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] { row.run({id, g_session.organizationId, g_session.branchId}); }));
    }
    report(state, program, bare);
    state.counters["customers"] = double(Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM customers")));
}
BENCHMARK(BM_PartnerById)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

void printPlans(const char* title, const std::function<void()>& call) {
    StatementProfile::printPlans(db(), title, call);
}

void loadFixtures() {
    QSqlDatabase d = db();
    g_session = app().context().requireSession();
    // The walk-in customer's few ledger rows (what its split sales left on
    // account) sit beside tens of thousands of cash sales that its
    // statement never lists: the busiest customer is another one.
    const QString walkIn = PartnerKindInfo::of(PartnerKind::Customer).walkInId(g_session.organizationId);
    const auto busiest = Sql::row(d,
                                  QStringLiteral("SELECT partnerId, COUNT(*) AS n FROM partnerLedger WHERE organizationId = ? "
                                                 "AND branchId = ? AND partnerKind = 'customer' AND partnerId <> ? GROUP BY "
                                                 "partnerId ORDER BY n DESC LIMIT 1"),
                                  {g_session.organizationId, g_session.branchId, walkIn});
    if (!busiest) {
        throw std::runtime_error("the seeded database has no customer ledger: seed --customers and --sales");
    }
    g_busiest = busiest->value(QStringLiteral("partnerId")).toString();
    std::fprintf(stderr, "customers %lld, sales %lld, ledger rows %lld, busiest customer's rows %lld\n",
                 Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM customers")),
                 Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM salesInvoices")),
                 Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM partnerLedger")),
                 busiest->value(QStringLiteral("n")).toLongLong());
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
        printPlans("customer directory", directory);
        printPlans("statement of the busiest customer", [] { statement(g_busiest); });
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_history_scale: %s\n", e.what());
        return 1;
    }
    return 0;
}
