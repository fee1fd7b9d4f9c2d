// The operations that hand out a number, on a store with years of history:
// a customer payment in cash (voucher number), adding a customer (customer
// number) and createSale of 20 lines paid in cash, on account and split
// (invoice number). RUZIDOV_BENCH_DATA_DIR names a seeded folder (copied
// first); else a store is written straight into the tables here: 100,000
// products with stock, 10,000 customers, 200,000 numbered sales and 20,000
// numbered receipts. Each benchmark runs the program's operation and, in
// the same iteration on the same connection, one bare transaction writing
// the rows the operation stores, and reports
//   median_ms / p99_ms         the program's call
//   bare_median_ms / bare_p99  the bare transaction
//   ratio                      program median / bare median
// RUZIDOV_BENCH_PROFILE=1 prints the heaviest statements of each program run.
#include "platform/process_memory_policy.h"
#include "support/bench_call_report.h"
#include "support/bare_statement.h"
#include "support/plain_bench_catalogue.h"
#include "support/bench_store.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {
// Times operations of the program that issue numbers against hand-written SQL storing comparable
// rows on the same connection. main opens or fills the store, then leaves a warehouse, stocked
// products and a customer in globals that the benchmarks read. In each iteration program() times
// the service call, which becomes the benchmark's manual time, and bareTransaction() then writes
// the bare rows; both samples end up in report(). All these rows stay in the store, so later
// benchmarks run on slightly larger tables, and the bare numbers must keep clear of those the
// program hands out.
constexpr int kLines = 20;
AccountingService* g_service = nullptr;
// Holds fixed ids while a new store is filled, then the session the opened store reports. The bare
// rows are written under it, so they land in the same organization and branch as the program's.
AppUserSession g_session;
QString g_warehouse;
// Products with more than 100 in stock in g_warehouse; sales walk through them in turn.
QStringList g_products;
QString g_customer;
// Source of unique numbers for the bare rows, raised before each use.
qint64 g_serial = 0;

// Asks the service each time instead of keeping a handle, so no global copy of the connection
// outlives the store.
QSqlDatabase db() { return g_service->context().database(); }

// The bare side: a statement prepared once on the benchmark's connection.
class Bare : public BareStatement {
public:
    // Prepares on db(), so g_service has to be set first. The benchmarks hold these as locals,
    // which releases the statements before main closes the store.
    explicit Bare(const QString& sql) : BareStatement(db(), sql, 1) {}
};

// The commit is reached when f returns normally; an exception from a statement leaves before it.
// One commit for all rows is what makes this comparable to an operation that stores its document
// as a whole.
void bareTransaction(const std::function<void()>& f) {
    QSqlDatabase d = db();
    SqlTransaction tx(d);
    f();
    tx.commit();
}

// The rows every such operation stores beside its document: its audit row and
// its outbox rows (a payload of the size the program writes).
class BareBookkeeping {
public:
    BareBookkeeping()
        : _audit(QStringLiteral("INSERT INTO auditLogs (id, organizationId, branchId, userId, action, entityType, entityId, "
                                "details, createdAt) VALUES (?, ?, ?, ?, 'create', 'bare', ?, 'bare', ?)")),
          _outbox(QStringLiteral("INSERT INTO sync_outbox (id, organization_id, branch_id, entity_type, entity_id, "
                                 "operation, sync_state, payload_json, client_row_version, idempotency_key, "
                                 "installation_id, created_at, updated_at) VALUES (?, ?, ?, 'bare', ?, ?, 'pending', ?, "
                                 "1, ?, 'bare', ?, ?)")) {}
    // Writes one audit row and the given number of outbox rows, all pointing at entityId. The
    // payload is that many x characters plus 8 of JSON around them, so 600 gives 608. It is built
    // once and bound to each outbox row.
    void run(const QString& entityId, int outboxRows, int payloadBytes) {
        const QString now = LocalTimestamp::now();
        _audit.run({UuidText::v4(), g_session.organizationId, g_session.branchId, g_session.userId, entityId, now});
        const QString payload = QStringLiteral("{\"p\":\"%1\"}").arg(QString(payloadBytes, QLatin1Char('x')));
        for (int i = 0; i < outboxRows; ++i) {
            // The first row is a "create" and a following one a "post", so a document that is
            // created and posted passes 2 and a customer, which is just created, passes 1. Ids and
            // idempotency keys are new for each row.
            _outbox.run({UuidText::v4(), g_session.organizationId, g_session.branchId, entityId,
                         i == 0 ? QStringLiteral("create") : QStringLiteral("post"), payload, UuidText::v4(), now, now});
        }
    }

private:
    Bare _audit;
    Bare _outbox;
};

// The program's call, with its statements printed when asked.
qint64 program(const char* name, const std::function<void()>& f) {
    // Any non-empty value turns profiling on, "0" included.
    if (qEnvironmentVariableIsEmpty("RUZIDOV_BENCH_PROFILE")) {
        return timed(f);
    }
    StatementProfile profile(db());
    // The time is taken before the report is put together and printed, so that work stays out of
    // the sample. With profiling on, one report is printed per iteration.
    const qint64 ns = timed(f);
    std::fprintf(stderr, "--- %s %.2f ms\n%s\n", name, double(ns) / 1e6, qPrintable(profile.report(12)));
    return ns;
}

void BM_CustomerPaymentCash(benchmark::State& state) {
    CallTimes times, bare;
    Bare payment(QStringLiteral("INSERT INTO customerPayments (id, organizationId, branchId, customerId, amount, "
                                "paymentDate, paymentMethod, voucherNumber, paymentStatus, createdBy, transactionVersion, "
                                "rowVersion, postedAt) VALUES (?, ?, ?, ?, 1, ?, 'cash', ?, 'posted', ?, 1, 2, ?)"));
    Bare ledger(QStringLiteral("INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, entryType, "
                               "referenceType, referenceId, amountSigned, voucherNumber, entryDate, createdBy) VALUES "
                               "(?, ?, ?, 'customer', ?, 'customer_payment', 'customer_payment', ?, -1, ?, ?, ?)"));
    Bare cash(QStringLiteral("INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, "
                             "description, referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, 'in', "
                             "1, 'd', 'customer_payment', ?, ?, ?)"));
    // Sets the number to itself: the row is written, as handing out a number would require, but
    // the program's sequence does not move and its next voucher follows on.
    Bare counter(QStringLiteral("UPDATE partnerVoucherSequences SET lastNumber = lastNumber WHERE organizationId = ? AND "
                                "branchId = ? AND partnerKind = 'customer'"));
    BareBookkeeping bookkeeping;
    for (auto _ : state) {
        // The payment is of 1, and the bare rows mirror it: 1 on the payment, -1 on the customer's
        // ledger and 1 into cash.
        const qint64 ns = program("customer payment", [&] {
            g_service->partners().settlements().recordCustomerPayment(
                g_customer, {}, QDateTime::currentDateTime(), PaymentKind::Cash, {}, 1);
        });
        times.add(ns);
        // Just the program's call counts as the iteration's time; the bare transaction below is
        // reported through its own samples.
        state.SetIterationTime(double(ns) / 1e9);
        const QString id = UuidText::v4();
        const QString now = LocalTimestamp::now();
        // The prefix and the serial keep this voucher different from the other bare ones.
        const QString voucher = QStringLiteral("Bare-%1").arg(++g_serial);
        bare.add(timed([&] {
            bareTransaction([&] {
                payment.run({id, g_session.organizationId, g_session.branchId, g_customer, now, voucher,
                             g_session.userId, now});
                ledger.run({UuidText::v4(), g_session.organizationId, g_session.branchId, g_customer, id, voucher, now,
                            g_session.userId});
                cash.run({UuidText::v4(), g_session.organizationId, g_session.branchId, id, now, g_session.userId});
                counter.run({g_session.organizationId, g_session.branchId});
                bookkeeping.run(id, 2, 600);
            });
        }));
    }
    report(state, times, bare);
}
// Manual time makes the library use the value from SetIterationTime. The fixed count gives 200
// samples and spares the trial runs with which it would otherwise look for an iteration count,
// each of which would add rows to the store.
BENCHMARK(BM_CustomerPaymentCash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_AddCustomer(benchmark::State& state) {
    CallTimes times, bare;
    Bare customer(QStringLiteral("INSERT INTO customers (id, organizationId, branchId, name, customerNumber, creditLimit, "
                                 "createdAt) VALUES (?, ?, ?, ?, ?, 0, ?)"));
    BareBookkeeping bookkeeping;
    for (auto _ : state) {
        const qint64 n = ++g_serial;
        // No customer number is set here; assigning one is part of what is being timed.
        MasterEntity e;
        e.id = UuidText::v4();
        e.name = QStringLiteral("عميل قياس %1").arg(n);
        const qint64 ns = program(
            "add customer", [&] { g_service->partners().records().addMaster(PartnerKind::Customer, e); });
        times.add(ns);
        state.SetIterationTime(double(ns) / 1e9);
        // The same n goes into both customers of an iteration, with the bare one told apart by its
        // name and its "B-" number.
        bare.add(timed([&] {
            bareTransaction([&] {
                const QString id = UuidText::v4();
                customer.run({id, g_session.organizationId, g_session.branchId, QStringLiteral("bare %1").arg(n),
                              QStringLiteral("B-%1").arg(n), LocalTimestamp::now()});
                bookkeeping.run(id, 1, 300);
            });
        }));
    }
    report(state, times, bare);
}
BENCHMARK(BM_AddCustomer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Builds a sale of 20 lines at quantity 1 and price 10, so 200 in total; the amounts written in
// createSale and the split below rely on that. "first" is the position in g_products where the
// lines start.
InvoiceCreateInput saleOf(const QString& type, int first) {
    InvoiceCreateInput in;
    in.invoiceDate = QDateTime::currentDateTime();
    // A split sale is passed as cash with its parts listed separately; other types are converted
    // from their stored name.
    in.paymentKind = type == QLatin1String("split") ? PaymentKind::Cash : PaymentKinds::fromStored(type);
    in.warehouseId = g_warehouse;
    // Whatever is not fully paid in cash needs a customer to owe the rest. The override lets the
    // debt keep growing: 200 deferred sales add 40,000 to one account.
    if (type != QLatin1String("cash")) {
        in.partnerId = g_customer;
        in.allowCreditLimitOverride = true;
    }
    for (int l = 0; l < kLines; ++l) {
        InvoiceLineInput line;
        // Sale n starts at n * 20 and wraps at the end of the list. With 2,000 products, 100 sales
        // pass before one is reused. main requires at least 20, so the lines of a sale have
        // different products.
        line.productId = g_products.at((first + l) % g_products.size());
        line.quantity = 1;
        line.unitPrice = 10;
        in.lines.push_back(line);
    }
    if (type == QLatin1String("split")) {
        // The parts must add up to the total: 150 + 50 = 200.
        in.paymentSplits =
            QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, 150}, {PaymentKind::Deferred, 50}};
    }
    return in;
}

void createSale(benchmark::State& state, const QString& type) {
    CallTimes times, bare;
    // Inserted as a draft and set to posted by a later statement, so the header is written twice
    // within the transaction.
    Bare header(QStringLiteral("INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, "
                               "paymentType, invoiceStatus, createdBy, lineSubtotal, paidAmount, invoiceNumber, "
                               "warehouseId) VALUES (?, ?, ?, ?, ?, 200, ?, 'draft', ?, 200, ?, ?, ?)"));
    Bare item(QStringLiteral("INSERT INTO salesInvoiceItems (id, invoiceId, productId, quantity, unitPrice, lineTotal) "
                             "VALUES (?, ?, ?, 1, 10, 10)"));
    Bare stock(QStringLiteral("UPDATE product_stock SET qty = qty - 1 WHERE productId = ? AND warehouseId = ?"));
    Bare total(QStringLiteral("UPDATE products SET stockQty = stockQty - 1 WHERE id = ?"));
    Bare movement(QStringLiteral("INSERT INTO stockMovements (id, organizationId, branchId, productId, warehouseId, "
                                 "movementType, quantity, referenceType, referenceId, movementDate, createdBy) VALUES "
                                 "(?, ?, ?, ?, ?, 'out', 1, 'sale', ?, ?, ?)"));
    Bare ledger(QStringLiteral("INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, entryType, "
                               "referenceType, referenceId, amountSigned, entryDate, createdBy) VALUES (?, ?, ?, "
                               "'customer', ?, 'sale_ar', 'sale', ?, ?, ?, ?)"));
    Bare cash(QStringLiteral("INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, "
                             "description, referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, 'in', "
                             "?, 'd', 'sale', ?, ?, ?)"));
    Bare posted(QStringLiteral("UPDATE salesInvoices SET invoiceStatus = 'posted' WHERE id = ?"));
    BareBookkeeping bookkeeping;
    const std::string name = ("createSale " + type).toStdString();
    // What the sale leaves on the customer's account, as the program books
    // it (so the books checker finds the bare rows in order too).
    const double owed = type == QLatin1String("deferred") ? 200 : type == QLatin1String("split") ? 50 : 0;
    int n = 0;
    for (auto _ : state) {
        // Built before the clock starts, and its lines are reused for the bare rows, so both sides
        // take the same products.
        const InvoiceCreateInput in = saleOf(type, n * kLines);
        const qint64 ns = program(
            name.c_str(), [&] { benchmark::DoNotOptimize(g_service->invoicing().createSale(in).invoiceId); });
        times.add(ns);
        state.SetIterationTime(double(ns) / 1e9);
        const QString id = UuidText::v4();
        const QString now = LocalTimestamp::now();
        bare.add(timed([&] {
            // For a cash sale this runs 86 statements: 20 items, the header, three for each of the
            // 20 lines, one cash row, the posting and three bookkeeping rows. A deferred sale has
            // a ledger row in place of the cash row; a split sale has both and comes to 87.
            bareTransaction([&] {
                // The items before their header, as the program writes them.
                for (const InvoiceLineInput& line : in.lines) {
                    item.run({UuidText::v4(), id, line.productId});
                }
                // The invoice number is negative, so it cannot meet the positive ones of the
                // history.
                header.run({id, g_session.organizationId, g_session.branchId, g_customer, now, type, g_session.userId,
                            200 - owed, -(++g_serial), g_warehouse});
                // Stock is kept in two places, per warehouse and as a total on the product, and
                // both drop by one together with a movement row that explains it.
                for (const InvoiceLineInput& line : in.lines) {
                    stock.run({line.productId, g_warehouse});
                    total.run({line.productId});
                    movement.run({UuidText::v4(), g_session.organizationId, g_session.branchId, line.productId,
                                  g_warehouse, id, now, g_session.userId});
                }
                if (type != QLatin1String("cash")) {
                    ledger.run({UuidText::v4(), g_session.organizationId, g_session.branchId, g_customer, id, owed,
                                now, g_session.userId});
                }
                if (type != QLatin1String("deferred")) {
                    cash.run({UuidText::v4(), g_session.organizationId, g_session.branchId, 200 - owed, id, now,
                              g_session.userId});
                }
                posted.run({id});
                bookkeeping.run(id, 2, 6000);
            });
        }));
        ++n;
    }
    report(state, times, bare);
}

// The text selects the branches in saleOf and createSale and is also stored as the bare header's
// payment type.
void BM_CreateSale20LinesCash(benchmark::State& state) { createSale(state, QStringLiteral("cash")); }
void BM_CreateSale20LinesDeferred(benchmark::State& state) { createSale(state, QStringLiteral("deferred")); }
void BM_CreateSale20LinesSplit(benchmark::State& state) { createSale(state, QStringLiteral("split")); }
BENCHMARK(BM_CreateSale20LinesCash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_CreateSale20LinesDeferred)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_CreateSale20LinesSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Binds by position and throws on a failed insert, so a history with gaps is not measured
// unnoticed. The exception also leaves writeHistory before its commit.
void exec(QSqlQuery& q, const QVariantList& binds) {
    for (int i = 0; i < binds.size(); ++i) {
        q.bindValue(i, binds.at(i));
    }
    if (!q.exec()) {
        throw std::runtime_error(q.lastError().text().toStdString());
    }
}

// The history of a store that has sold for years, written straight into the
// tables: customers, numbered sales of the first customers and numbered
// receipts in the ledger.
void writeHistory(QSqlDatabase& d, int customers, int invoices, int receipts) {
    // One transaction for all the history; 230,000 separate commits would dominate the set-up.
    SqlTransaction tx(d);
    const QString org = g_session.organizationId;
    const QString branch = g_session.branchId;
    QSqlQuery customer(d), sale(d), ledger(d);
    customer.prepare("INSERT INTO customers (id, organizationId, branchId, customerNumber, name, createdAt) VALUES "
                     "(?, ?, ?, ?, ?, '2024-01-01T09:00:00.000')");
    sale.prepare("INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, paymentType, "
                 "invoiceStatus, createdBy, paidAmount, invoiceNumber, warehouseId) VALUES (?, ?, ?, ?, ?, 30, 'cash', "
                 "'posted', 'seed', 30, ?, ?)");
    ledger.prepare("INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, entryType, "
                   "referenceType, referenceId, amountSigned, voucherNumber, entryDate, createdBy) VALUES (?, ?, ?, "
                   "'customer', ?, 'customer_payment', 'customer_payment', ?, -5, ?, '2024-06-01T09:00:00.000', 'seed')");
    for (int i = 1; i <= customers; ++i) {
        // Numbers are padded to five digits: 1 becomes C-00001 and 10000 becomes C-10000.
        exec(customer, {QStringLiteral("hc-%1").arg(i), org, branch, QStringLiteral("C-%1").arg(i, 5, 10, QLatin1Char('0')),
                        QStringLiteral("عميل %1").arg(i)});
    }
    for (int i = 1; i <= invoices; ++i) {
        // Customers are dealt out in turn, 20 invoices each with 200,000 over 10,000, so
        // "customers" must not be 0. Days stop at 28 to be valid in any month; i = 13 gives
        // 2024-02-14. The invoice number is i itself.
        exec(sale, {QStringLiteral("hs-%1").arg(i), org, branch, QStringLiteral("hc-%1").arg(1 + i % customers),
                    QStringLiteral("2024-%1-%2T10:00:00.000").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                    i, g_warehouse});
    }
    for (int i = 1; i <= receipts; ++i) {
        // Two receipts per customer with 20,000 over 10,000, each lowering the account by 5 and
        // carrying a voucher number.
        exec(ledger, {QStringLiteral("hl-%1").arg(i), org, branch, QStringLiteral("hc-%1").arg(1 + i % customers),
                      QStringLiteral("hp-%1").arg(i), QStringLiteral("Zorv-%1").arg(i)});
    }
    tx.commit();
    // Run after the commit, so the query planner's statistics describe the filled tables.
    Sql::exec(d, QStringLiteral("ANALYZE"));
}
} // namespace

int main(int argc, char** argv) {
    ProcessMemoryPolicy::apply();
    QCoreApplication app(argc, argv);
    // Set before the store is created, because the callback below already reads it.
    g_session = AppUserSession{QStringLiteral("org-bench"), QStringLiteral("br-bench"), QStringLiteral("bench-user"),
                               QStringLiteral("owner"), QStringLiteral("owner")};
    BenchStore store(g_session, [](AccountingService& service, QSqlDatabase& d) {
        // The callback runs before "store" can be used, so the service it is given is put in the
        // global here; db() and the warehouse lookup depend on it.
        g_service = &service;
        PlainBenchCatalogue::build(d, g_session.organizationId, g_session.branchId, 100000);
        g_warehouse = g_service->inventory().getDefaultWarehouseId();
        // One stock row of 1000 per product, selected from the products just built. The product
        // totals are then set to the same 1000, so the two agree before the first sale.
        Sql::exec(d, QStringLiteral("INSERT INTO product_stock (id, organizationId, branchId, productId, warehouseId, qty) "
                                    "SELECT 'ps-' || id, organizationId, branchId, id, ?, 1000 FROM products"),
                  {g_warehouse});
        Sql::exec(d, QStringLiteral("UPDATE products SET stockQty = 1000"));
        writeHistory(d, 10000, 200000, 20000);
    });
    g_service = &store.service();
    // From here on the store's own session counts, which need not be the one passed in when the
    // folder was seeded.
    g_session = g_service->context().requireSession();
    QSqlDatabase d = db();
    // RUZIDOV_BENCH_CACHE_SIZE: the page cache the runs use (a PRAGMA
    // cache_size value), to compare a setting with the program's own.
    if (const QByteArray cache = qgetenv("RUZIDOV_BENCH_CACHE_SIZE"); !cache.isEmpty()) {
        Sql::exec(d, QStringLiteral("PRAGMA cache_size=") + QString::number(cache.toLongLong()));
    }
    // Still empty when the callback did not run.
    if (g_warehouse.isEmpty()) {
        g_warehouse = g_service->inventory().getDefaultWarehouseId();
    }
    // A lambda because the list is read again after stock has been added.
    const auto stocked = [&] {
        QStringList ids;
        for (const QVariantMap& r : Sql::rows(
                 d, QStringLiteral("SELECT productId FROM product_stock WHERE warehouseId = ? AND qty > 100 LIMIT 2000"),
                 {g_warehouse})) {
            ids << r.value(QStringLiteral("productId")).toString();
        }
        return ids;
    };
    g_products = stocked();
    // On a store after years of sales most stock is gone (or below zero):
    // the products the sales take get it first, through stock gains, as a
    // shop would book a delivery.
    constexpr int kStocked = 300;
    // 300 products carry a default run: each sale benchmark takes 4,000 pieces through the program
    // and 4,000 through the bare rows, at most 28 from one product, so 84 over the three. That
    // stays below the 100 that stocked() asks for.
    if (g_products.size() < kStocked) {
        const std::vector<QVariantMap> products =
            Sql::rows(d, QStringLiteral("SELECT p.id, COALESCE(s.qty, 0) AS qty FROM products p LEFT JOIN product_stock s "
                                        "ON s.productId = p.id AND s.warehouseId = ? WHERE p.organizationId = ? AND "
                                        "p.branchId = ? AND COALESCE(p.isService, 0) = 0 ORDER BY p.rowid LIMIT ?"),
                      {g_warehouse, g_session.organizationId, g_session.branchId, kStocked});
        for (const QVariantMap& r : products) {
            const double qty = r.value(QStringLiteral("qty")).toDouble();
            // Tops up to 1000 from whatever is there: a stock of -20 gets a gain of 1020, and a
            // product without a stock row counts as 0. Those above 100 are left alone, the same
            // limit as in stocked().
            if (qty <= 100) {
                g_service->inventory().createInventoryAdjustment(
                    QStringLiteral("gain"), r.value(QStringLiteral("id")).toString(), g_warehouse, 1000 - qty);
            }
        }
        g_products = stocked();
        std::fprintf(stderr, "stocked %lld products for the sales\n", static_cast<long long>(products.size()));
    }
    // The numbered customer added last, which in the generated store is C-10000.
    const auto customer = Sql::scalar(d, QStringLiteral("SELECT id FROM customers WHERE organizationId = ? AND branchId = ? "
                                                         "AND customerNumber IS NOT NULL ORDER BY rowid DESC LIMIT 1"),
                                      {g_session.organizationId, g_session.branchId});
    // With fewer than 20 products a sale would repeat one, and an empty list would make the modulo
    // in saleOf divide by zero.
    if (g_products.size() < kLines || !customer) {
        std::fprintf(stderr, "the store needs %d stocked products and a numbered customer\n", kLines);
        return 1;
    }
    g_customer = customer->toString();
    // The bare rows' numbers differ from an earlier run's on the same copy:
    // a run hands out fewer than a thousand a second.
    g_serial = QDateTime::currentSecsSinceEpoch() * 1000;
    std::fprintf(stderr, "store: %lld invoices, %lld customers, %lld numbered ledger rows\n",
                 static_cast<long long>(Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM salesInvoices"))),
                 static_cast<long long>(Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM customers"))),
                 static_cast<long long>(Sql::count(
                     d, QStringLiteral("SELECT COUNT(*) FROM partnerLedger WHERE voucherNumber IS NOT NULL"))));
    // Drops main's handle, so that it does not keep the connection in use when the store closes
    // it. db() is used from here on.
    d = QSqlDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_service = nullptr;
    return 0;
}
