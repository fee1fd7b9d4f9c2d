// Returns at scale, on a database seeded here through the seeding tool's
// kinds (2,000 products, 3,000 sales, 300 purchases, 600 returns). Each
// benchmark runs the program's operation and, in the same iteration on the
// same connection, the bare statements of the same work, and reports both:
//   median_ms / p99_ms         the program's call
//   bare_median_ms / bare_p99  the bare statements
//   ratio                      program median / bare median
// The operations: what a customer may still return (every line of their
// invoices with the quantities their posted returns took), and a one-line
// sales return created and voided again (stock, ledger, refund cash and
// status, twice).
#include "support/bench_call_report.h"
#include "support/bare_statement.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "returns/returns_service.h"
#include "seed/seed_database.h"
#include "seed/seed_kinds.h"
#include "seed/seed_run.h"
#include "storage/sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {
// Seeds a throwaway database, picks one busy customer with one invoice line, and times two return
// operations against hand-written SQL. main fills the globals below before the library runs the
// benchmarks, which reach the database through app() and db(). In a benchmark loop timed()
// measures the program's call, that time alone becomes the iteration time, and the bare SQL is
// timed after it into its own CallTimes. report() gets both series once the loop is over. g_db
// points at a local of main, so app() and db() work only between the moment it is set and the
// moment it is cleared.
SeedDatabase* g_db = nullptr;
AppUserSession g_session;
QString g_customer;
QString g_invoice;
QString g_product;

AccountingService& app() { return g_db->service(); }
// Copies of a QSqlDatabase share one connection, so a transaction begun on one copy also covers
// statements prepared through another.
QSqlDatabase db() { return app().context().database(); }

// The bare side: a statement prepared once on the benchmark's connection.
class Bare : public BareStatement {
public:
    // Calls db() while it is being built, so g_db must already be set; keep these objects local to
    // a benchmark rather than global.
    explicit Bare(const QString& sql) : BareStatement(db(), sql, 4) {}
};

// The left join keeps invoice lines without any return, and COALESCE counts those as 0 returned.
// With 5 sold and 2 returned, 3 remain and the row is kept; with 5 returned the difference is 0,
// which is not above 0.0001, so the row drops out. The small limit keeps rounding leftovers of
// summed quantities from passing as something returnable.
void BM_ReturnableLinesForCustomer(benchmark::State& state) {
    CallTimes program, bare;
    // The same rows from one grouped pass over the customer's items and
    // one over the returns of those invoices.
    Bare lines(QStringLiteral(
        "SELECT s.invoiceId, s.productId, s.sold, COALESCE(r.returned, 0) FROM (SELECT i.id AS invoiceId, "
        "it.productId, SUM(it.quantity) AS sold, MAX(i.invoiceDate) AS d FROM salesInvoices i JOIN salesInvoiceItems "
        "it ON it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = ? AND i.customerId = ? AND "
        "i.invoiceStatus = 'posted' GROUP BY i.id, it.productId) s LEFT JOIN (SELECT r.originalInvoiceId AS invoiceId, "
        "ri.productId, SUM(ri.quantity) AS returned FROM salesReturns r JOIN salesReturnItems ri ON ri.returnId = r.id "
        "WHERE r.customerId = ? AND r.returnStatus = 'posted' GROUP BY r.originalInvoiceId, ri.productId) r ON "
        "r.invoiceId = s.invoiceId AND r.productId = s.productId WHERE s.sold - COALESCE(r.returned, 0) > 0.0001 "
        "ORDER BY s.d DESC"));
    for (auto _ : state) {
        // Declared outside the timed lambda, so the result is freed at the end of the iteration
        // and its destruction is not measured.
        std::vector<ReturnableLine> got;
        const qint64 ns = timed(
            [&] { got = app().returns().listReturnableLinesForPartner(DocumentSide::Sale, g_customer); });
        benchmark::DoNotOptimize(got);
        program.add(ns);
        // The library wants seconds, and UseManualTime makes it take this value instead of its own
        // clock: 2,500,000 ns becomes 0.0025 s, shown as 2.5 ms. The bare run below therefore adds
        // nothing to the iteration time.
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        // The customer is bound twice because the statement filters invoices and returns
        // separately.
        bare.add(timed([&] {
            lines.run({g_session.organizationId, g_session.branchId, g_customer, g_customer});
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_ReturnableLinesForCustomer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// Both sides undo their own stock change, so the same product and invoice serve every iteration.
// Rows do stay behind: one pass of the bare side leaves a voided return with its item, two
// movements, four ledger rows and two cash rows.
void BM_SaleReturnCreatedAndVoided(benchmark::State& state) {
    CallTimes program, bare;
    Bare header(QStringLiteral(
        "INSERT INTO salesReturns (id, organizationId, branchId, customerId, originalInvoiceId, returnDate, total, "
        "refundPaymentType, returnStatus, createdBy, lineSubtotal, paidAmount, transactionVersion, rowVersion) VALUES "
        "(?, ?, ?, ?, ?, ?, 1, 'cash', 'posted', ?, 1, 1, 1, 2)"));
    Bare item(QStringLiteral("INSERT INTO salesReturnItems (id, returnId, productId, quantity, unitPrice, lineTotal) "
                             "VALUES (?, ?, ?, 1, 1, 1)"));
    // The product is bound twice, once for the row to change and once to choose a warehouse. The
    // subquery settles on a single warehouse, so a product stocked in several is changed in one of
    // them only.
    Bare stock(QStringLiteral("UPDATE product_stock SET qty = qty + ? WHERE productId = ? AND warehouseId = "
                              "(SELECT warehouseId FROM product_stock WHERE productId = ? LIMIT 1)"));
    Bare total(QStringLiteral("UPDATE products SET stockQty = stockQty + ? WHERE id = ?"));
    Bare movement(QStringLiteral("INSERT INTO stockMovements (id, organizationId, branchId, productId, movementType, "
                                 "quantity, referenceType, referenceId, movementDate, createdBy) VALUES (?, ?, ?, ?, ?, "
                                 "1, 'bare_return', ?, ?, ?)"));
    // The partner is the fixed text 'bare', so these rows do not carry the id of the benchmark's
    // customer.
    Bare ledger(QStringLiteral("INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, "
                               "entryType, referenceType, referenceId, amountSigned, entryDate, createdBy) VALUES (?, ?, "
                               "?, 'supplier', 'bare', 'bare', 'bare_return', ?, ?, ?, ?)"));
    Bare cash(QStringLiteral("INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, "
                             "description, referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, ?, "
                             "1, 'bare', 'bare_return', ?, ?, ?)"));
    Bare status(QStringLiteral("UPDATE salesReturns SET returnStatus = 'voided' WHERE id = ?"));
    for (auto _ : state) {
        // One sample covers the create and the void together, since the void needs the id that the
        // create returns.
        const qint64 ns = timed([&] {
            InvoiceLineInput line;
            line.productId = g_product;
            line.quantity = 1;
            line.unitPrice = 1;
            const QString id =
                app().returns().createSaleReturn(std::nullopt, {line}, g_invoice, RefundKind::Cash, {});
            app().returns().voidSaleReturn(id);
        });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        const QString org = g_session.organizationId;
        const QString branch = g_session.branchId;
        // Two transactions, one for the return and one for its void, so the bare time includes two
        // commits.
        bare.add(timed([&] {
            const QString id = UuidText::v4();
            const QString now = LocalTimestamp::now();
            QSqlDatabase d = db();
            d.transaction();
            header.run({id, org, branch, g_customer, g_invoice, now, g_session.userId});
            item.run({UuidText::v4(), id, g_product});
            stock.run({1.0, g_product, g_product});
            total.run({1.0, g_product});
            movement.run({UuidText::v4(), org, branch, g_product, QStringLiteral("in"), id, now, g_session.userId});
            // The pair sums to 0, and the void below writes it again in the opposite order, so the
            // four rows of an iteration leave no balance.
            for (const double amount : {1.0, -1.0}) {
                ledger.run({UuidText::v4(), org, branch, id, amount, now, g_session.userId});
            }
            cash.run({UuidText::v4(), org, branch, QStringLiteral("out"), id, now, g_session.userId});
            d.commit();
            d.transaction();
            stock.run({-1.0, g_product, g_product});
            total.run({-1.0, g_product});
            movement.run({UuidText::v4(), org, branch, g_product, QStringLiteral("out"), id, now, g_session.userId});
            for (const double amount : {-1.0, 1.0}) {
                ledger.run({UuidText::v4(), org, branch, id, amount, now, g_session.userId});
            }
            cash.run({UuidText::v4(), org, branch, QStringLiteral("in"), id, now, g_session.userId});
            // Once voided, the row no longer matches the returnStatus = 'posted' filter of the
            // returnable lines statement, so the bare returns do not use up the invoice's quantity
            // there.
            status.run({id});
            d.commit();
        }));
    }
    report(state, program, bare);
}
BENCHMARK(BM_SaleReturnCreatedAndVoided)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void seed(SeedDatabase& database) {
    SeedRun run(database.service(), 7);
    // The order matters: sales need products and customers to refer to, and returns need sales to
    // take goods back from, so keep returns last.
    const std::vector<std::pair<QString, qint64>> kinds{{QStringLiteral("products"), 2000},
                                                        {QStringLiteral("customers"), 40},
                                                        {QStringLiteral("sales"), 3000},
                                                        {QStringLiteral("purchases"), 300},
                                                        {QStringLiteral("returns"), 600}};
    for (const auto& [option, count] : kinds) {
        SeedKinds::find(option)->build(run, count);
    }
}
} // namespace

int main(int argc, char** argv) {
    // Qt's SQL drivers are plugins and need an application object before a database is opened.
    QCoreApplication application(argc, argv);
    try {
        // Declared before the database so that it is destroyed after it: the folder is removed
        // only when the database object is gone.
        QTemporaryDir dir;
        SeedDatabase database(dir.path());
        g_db = &database;
        seed(database);
        g_session = app().context().requireSession();
        QSqlDatabase d = db();
        // The customer with the most invoices, and an invoice of theirs with
        // room for many more returns of its first product.
        g_customer = Sql::scalar(d, "SELECT customerId FROM salesInvoices WHERE invoiceStatus = 'posted' GROUP BY "
                                    "customerId ORDER BY COUNT(*) DESC LIMIT 1")
                         ->toString();
        // Invoice and product come from the same item row, so the pair is known to exist as a sold
        // line. The customer was chosen among posted invoices, and this query keeps to posted ones
        // too.
        const auto pick = Sql::row(d, "SELECT it.invoiceId, it.productId FROM salesInvoiceItems it JOIN salesInvoices i "
                                      "ON i.id = it.invoiceId WHERE i.invoiceStatus = 'posted' AND i.customerId = ? "
                                      "LIMIT 1",
                                   {g_customer});
        g_invoice = pick->value(QStringLiteral("invoiceId")).toString();
        g_product = pick->value(QStringLiteral("productId")).toString();
        // Enough sold that 200 returns of one unit each, all voided, fit.
        Sql::exec(d, "UPDATE salesInvoiceItems SET quantity = 1000000 WHERE invoiceId = ? AND productId = ?",
                  {g_invoice, g_product});
        // Only the presence of the variable counts; an empty value also turns the profile on.
        if (qEnvironmentVariableIsSet("RUZIDOV_BENCH_PROFILE")) {
            // Where one return and its void spend their time.
            StatementProfile profile(d);
            InvoiceLineInput line;
            line.productId = g_product;
            line.quantity = 1;
            line.unitPrice = 1;
            const QString id =
                app().returns().createSaleReturn(std::nullopt, {line}, g_invoice, RefundKind::Cash, {});
            // Voided before the benchmarks start, so the profiled return does not stay posted
            // against the invoice they use.
            app().returns().voidSaleReturn(id);
            std::fputs("-- one return created and voided\n", stderr);
            std::fputs(profile.report(40).toUtf8().constData(), stderr);
        }
        // Takes the library's own flags out of argc and argv. Seeding and fixture work are
        // finished by now, so they fall outside the benchmarks.
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Cleared while the database still exists, because it is destroyed when the try block
        // ends.
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_returns: %s\n", e.what());
        return 1;
    }
    return 0;
}
