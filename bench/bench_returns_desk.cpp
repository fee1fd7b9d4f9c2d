// The returns desk on a seeded store with history (RUZIDOV_BENCH_DATA_DIR
// names a folder built with ruzidov-seed, else one is seeded here), shown
// offscreen at 1600 x 1000:
// - opening the customer with the most returnable lines in the desk: the
//   returnable lines read, the model filled and the products panel drawn;
//   beside it, on the same connection, the bare grouped statement of the
//   same lines and a plain list filled with as many rows;
// - one scan with the customer open: the code matched among the open
//   lines, one unit in the cart, the products panel and the lines table
//   drawn again; beside it the bare match over the same lines and one
//   plain table row.
//   median_ms / p99_ms         the desk
//   bare_median_ms / bare_p99  the bare work
//   ratio                      program median / bare median
// Targets: opening under 100 ms, a scan under 16 ms (one frame).
#include "support/bench_call_report.h"
#include "support/bare_statement.h"
#include "support/seeded_bench_database.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_desk_dialog.h"
#include "storage/sql.h"

#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {
SeededBenchDatabase* g_db = nullptr;
ReturnsDeskDialog* g_desk = nullptr;
AppUserSession g_session;
QString g_customer;
QString g_customerName;
QStringList g_codes;
int g_lines = 0;

AccountingService& app() { return g_db->service(); }
QSqlDatabase db() { return app().context().database(); }

const char* kBareLines =
    "SELECT s.invoiceId, s.productId, s.sold, COALESCE(r.returned, 0), p.name, p.barcode FROM (SELECT i.id AS "
    "invoiceId, it.productId, SUM(it.quantity) AS sold, MAX(i.invoiceDate) AS d FROM salesInvoices i JOIN "
    "salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = ? AND i.customerId = ? "
    "AND i.invoiceStatus = 'posted' GROUP BY i.id, it.productId) s LEFT JOIN (SELECT r.originalInvoiceId AS "
    "invoiceId, ri.productId, SUM(ri.quantity) AS returned FROM salesReturns r JOIN salesReturnItems ri ON "
    "ri.returnId = r.id WHERE r.customerId = ? AND r.returnStatus = 'posted' GROUP BY r.originalInvoiceId, "
    "ri.productId) r ON r.invoiceId = s.invoiceId AND r.productId = s.productId LEFT JOIN products p ON p.id = "
    "s.productId WHERE s.sold - COALESCE(r.returned, 0) > 0.0001 ORDER BY s.d DESC, p.name";

void BM_OpenBusiestCustomer(benchmark::State& state) {
    CallTimes program, bare;
    BareStatement lines(db(), QString::fromLatin1(kBareLines), 6);
    QListWidget plain;
    plain.resize(500, 700);
    plain.show();
    for (auto _ : state) {
        const qint64 ns = timed([] {
            g_desk->openPartner(g_customer, g_customerName);
            QCoreApplication::processEvents();
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            lines.run({g_session.organizationId, g_session.branchId, g_customer, g_customer});
            plain.clear();
            for (int i = 0; i < g_lines; ++i) {
                new QListWidgetItem(QStringLiteral("product %1\nremaining 1.00").arg(i), &plain);
            }
            QCoreApplication::processEvents();
        }));
    }
    state.counters["lines"] = g_lines;
    report(state, program, bare);
}
BENCHMARK(BM_OpenBusiestCustomer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ScanToCartLine(benchmark::State& state) {
    CallTimes program, bare;
    g_desk->openPartner(g_customer, g_customerName);
    QTableWidget plain(0, 9);
    plain.resize(700, 500);
    plain.show();
    int at = 0;
    for (auto _ : state) {
        if (g_desk->model().cart().lines().size() > 30) {
            g_desk->emptyCart();
        }
        const QString code = g_codes[at++ % g_codes.size()];
        const qint64 ns = timed([&] {
            g_desk->onHardwareScan(code);
            QCoreApplication::processEvents();
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        bare.add(timed([&] {
            int found = 0;
            for (const ReturnableLine& l : g_desk->model().returnableLines()) {
                if (l.barcode.endsWith(code)) {
                    ++found;
                }
            }
            benchmark::DoNotOptimize(found);
            plain.insertRow(plain.rowCount());
            plain.setItem(plain.rowCount() - 1, 1, new QTableWidgetItem(code));
            QCoreApplication::processEvents();
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_ScanToCartLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    try {
        SeededBenchDatabase database;
        g_db = &database;
        g_session = app().context().requireSession();
        QSqlDatabase d = db();
        // The customer with the most invoices is the busiest at the desk.
        g_customer = Sql::scalar(d, "SELECT customerId FROM salesInvoices WHERE invoiceStatus = 'posted' AND "
                                    "customerId IS NOT NULL AND customerId <> '' AND customerId NOT IN (SELECT id FROM "
                                    "customers WHERE name = 'عميل نقدي') GROUP BY customerId ORDER BY COUNT(*) DESC "
                                    "LIMIT 1")
                         ->toString();
        g_customerName = Sql::scalar(d, "SELECT name FROM customers WHERE id = ?", {g_customer})->toString();
        const std::vector<ReturnableLine> lines =
            app().returns().listReturnableLinesForPartner(DocumentSide::Sale, g_customer);
        g_lines = static_cast<int>(lines.size());
        for (const ReturnableLine& l : lines) {
            // Codes that name one line each, so every scan adds one unit.
            if (!l.barcode.isEmpty() && l.barcode.size() >= 3) {
                int same = 0;
                for (const ReturnableLine& o : lines) {
                    same += o.barcode.endsWith(l.barcode) ? 1 : 0;
                }
                if (same == 1) {
                    g_codes << l.barcode;
                }
            }
        }
        std::fprintf(stderr, "bench_returns_desk: %s (%s), customer %s with %d returnable lines, %lld scan codes\n",
                     qPrintable(database.source()), qPrintable(database.localAppData()), qPrintable(g_customer),
                     g_lines, static_cast<long long>(g_codes.size()));
        if (g_codes.isEmpty()) {
            throw std::runtime_error("the busiest customer has no line with a barcode of its own");
        }
        QWidget window;
        window.resize(1600, 1000);
        window.show();
        ReturnsDeskDialog::Setup setup;
        setup.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        ReturnsDeskDialog desk(app(), setup, &window);
        desk.show();
        QCoreApplication::processEvents();
        g_desk = &desk;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_desk = nullptr;
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_returns_desk: %s\n", e.what());
        return 1;
    }
    return 0;
}
