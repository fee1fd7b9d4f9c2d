// The report queries and the store-movement summary on the seeded store
// (RUZIDOV_BENCH_DATA_DIR names a folder built with ruzidov-seed, copied
// first). Each benchmark runs one query of the reports service for the last
// calendar month of full trading or the 365 days that end with it and, in the same iteration on
// the same connection, the bare statement that reads the same rows, and
// reports both:
//   median_ms / p99_ms         the program's call
//   bare_median_ms / bare_p99  the bare statement
//   ratio                      program median / bare median
// The floor is the lesser of that bare statement and the program's own
// statements run alone with the values it bound (where the call reads kept
// figures, those are less work than any read of the rows):
//   rows_bare_ms, statements_bare_ms   the two, and statements_in_parts_ms
//   for a report read in parts: the statements each part ran on its own
//   connection, run again all at once on connections of their own (for a
//   call of many statements on one connection, those shared out over the
//   machine's threads); floor_is_statements
//   tells which is the floor (0 the rows, 1 the statements, 2 in parts).
// The query plans of the statements the slowest calls run go to standard
// error first.
#include "platform/process_memory_policy.h"
#include "foundation/local_timestamp.h"
#include "support/bench_call_report.h"
#include "support/bench_periods.h"
#include "support/bare_statement.h"
#include "support/kept_product_sums.h"
#include "support/program_parts.h"
#include "support/seeded_bench_database.h"
#include "support/statement_profile.h"
#include "support/summary_parts.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "partners/partner_service.h"
#include "reports/report_period.h"
#include "reports/reports_service.h"
#include "storage/concurrent_reads.h"
#include "storage/kept_read_connections.h"
#include "storage/direct_statement.h"
#include "storage/sql.h"
#include "storage/text_set_function.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <unordered_map>

#include <algorithm>
#include <sys/resource.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
SeededBenchDatabase* g_db = nullptr;
AppUserSession g_session;
QString g_customer;
QString g_supplier;
QStringList g_products;
QDate g_last;

AccountingService& app() { return g_db->service(); }
ReportsService& reports() { return app().reports(); }
QSqlDatabase db() { return app().context().database(); }

struct Span {
    const char* name;
    QDate from;
    QDate to;
};

struct Case {
    QString name;
    std::function<void(const QDate&, const QDate&)> program;
    QString bare;
    // The bare statement's values: the scope pair, then the period's start
    // and end, then these.
    std::function<QVariantList()> extra;
    bool periodFirst = true;
    // The bare statement's values in full, from the period's start and end,
    // where it needs the scope more than once (in place of the above).
    std::function<QVariantList(const QString&, const QString&)> values = {};
    // The bare statement gives the same rows, in the same order, as the one
    // statement the call runs: checked before it is timed.
    bool sameAnswer = false;
};

// The ten listed products as values of a statement, `times` over.
QVariantList listedProducts(int times = 1) {
    QVariantList v;
    for (int k = 0; k < times; ++k) {
        for (const QString& p : g_products) {
            v << p;
        }
    }
    return v;
}

const QString kSale = QStringLiteral("COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote')");
const QString kPurchase = QStringLiteral("COALESCE(i.invoiceStatus, 'posted') <> 'voided'");

QList<Case> cases() {
    const auto none = [] { return QVariantList{}; };
    const auto customer = [] { return QVariantList{g_customer}; };
    const auto supplier = [] { return QVariantList{g_supplier}; };
    const QString sales = QStringLiteral(" FROM salesInvoices i WHERE i.organizationId = ? AND i.branchId = ? AND "
                                         "i.invoiceDate >= ? AND i.invoiceDate <= ? AND ") + kSale;
    const QString purchases = QStringLiteral(" FROM purchaseInvoices i WHERE i.organizationId = ? AND i.branchId = ? "
                                             "AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND ") + kPurchase;
    const QString items = QStringLiteral(" FROM salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId = i.id WHERE "
                                         "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
                                         "i.invoiceDate <= ? AND ") + kSale;
    return {
        {"salesInvoicesBetween page", [](auto f, auto t) { benchmark::DoNotOptimize(reports().salesInvoicesBetween(f, t, {}, 80, 0)); },
         "SELECT i.id, i.invoiceNumber, i.invoiceDate, i.total, i.paymentType, i.customerId" + sales +
             " ORDER BY i.invoiceDate DESC, i.id DESC LIMIT 80", none},
        {"salesInvoicesBetween card page", [](auto f, auto t) { benchmark::DoNotOptimize(reports().salesInvoicesBetween(f, t, "card", 80, 0)); },
         "SELECT i.id, i.invoiceNumber, i.invoiceDate, i.total, i.paymentType, i.customerId" + sales +
             " AND i.paymentType IN ('wallet', 'bank', 'card') ORDER BY i.invoiceDate DESC, i.id DESC LIMIT 80", none},
        {"purchaseInvoicesBetween cash", [](auto f, auto t) { benchmark::DoNotOptimize(reports().purchaseInvoicesBetween(f, t, "cash")); },
         "SELECT i.id, i.invoiceNumber, i.invoiceDate, i.total, i.paymentType, i.supplierId" + purchases +
             " AND i.paymentType IN ('cash', 'split') ORDER BY i.invoiceDate DESC, i.id DESC", none},
        {"purchaseInvoicesBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().purchaseInvoicesBetween(f, t)); },
         "SELECT i.id, i.invoiceNumber, i.invoiceDate, i.total, i.paymentType, i.supplierId" + purchases +
             " ORDER BY i.invoiceDate DESC, i.id DESC", none},
        {"salesDeferredBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().salesDeferredBetween(f, t)); },
         "SELECT i.id, i.invoiceDate, i.total, i.paidAmount" + sales + " AND i.paymentType = 'deferred'", none},
        {"salesOpeningBalancesBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().salesOpeningBalancesBetween(f, t)); },
         "SELECT i.id" + sales + " AND NOT EXISTS (SELECT 1 FROM salesInvoiceItems x WHERE x.invoiceId = i.id)", none},
        {"purchaseOpeningBalancesBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().purchaseOpeningBalancesBetween(f, t)); },
         "SELECT i.id" + purchases + " AND NOT EXISTS (SELECT 1 FROM purchaseInvoiceItems x WHERE x.invoiceId = i.id)", none},
        {"salesInvoicesBetweenSummary", [](auto f, auto t) { benchmark::DoNotOptimize(reports().salesInvoicesBetweenSummary(f, t)); },
         "SELECT COUNT(*), SUM(i.total)" + sales, none},
        {"purchaseInvoicesBetweenSummary", [](auto f, auto t) { benchmark::DoNotOptimize(reports().purchaseInvoicesBetweenSummary(f, t)); },
         "SELECT COUNT(*), SUM(i.total)" + purchases, none},
        {"salesSummaryBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().salesSummaryBetween(f, t)); },
         "SELECT COUNT(*), SUM(i.total), AVG(i.total)" + sales, none},
        {"purchasesSummaryBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().purchasesSummaryBetween(f, t)); },
         "SELECT COUNT(*), SUM(i.total), AVG(i.total)" + purchases, none},
        {"salesTotalsByPaymentTypeBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().salesTotalsByPaymentTypeBetween(f, t)); },
         "SELECT i.paymentType, COUNT(*), SUM(i.total)" + sales + " GROUP BY i.paymentType", none},
        {"purchaseTotalsByPaymentTypeBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().purchaseTotalsByPaymentTypeBetween(f, t)); },
         "SELECT i.paymentType, COUNT(*), SUM(i.total)" + purchases + " GROUP BY i.paymentType", none},
        {"deferredSalesTotalsByCustomerBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().deferredSalesTotalsByCustomerBetween(f, t)); },
         "SELECT i.customerId, COUNT(*), SUM(i.total)" + sales + " AND i.paymentType = 'deferred' GROUP BY i.customerId", none},
        {"deferredPurchasesTotalsBySupplierBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().deferredPurchasesTotalsBySupplierBetween(f, t)); },
         "SELECT i.supplierId, COUNT(*), SUM(i.total)" + purchases + " AND i.paymentType = 'deferred' GROUP BY i.supplierId", none},
        {"customerInvoiceTotalsBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().customerInvoiceTotalsBetween(g_customer, f, t)); },
         "SELECT COUNT(*), SUM(i.total)" + sales + " AND i.customerId = ?", customer},
        {"supplierInvoiceTotalsBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().supplierInvoiceTotalsBetween(g_supplier, f, t)); },
         "SELECT COUNT(*), SUM(i.total)" + purchases + " AND i.supplierId = ?", supplier},
        {"customerProductTotalsBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().customerProductTotalsBetween(g_customer, f, t)); },
         "SELECT it.productId, SUM(it.quantity), SUM(it.lineTotal)" + items + " AND i.customerId = ? GROUP BY it.productId", customer},
        {"cashReceiptsFromCustomerSalesBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().cashReceiptsFromCustomerSalesBetween(g_customer, f, t)); },
         "SELECT c.transactionDate, c.amount FROM cashTransactions c JOIN salesInvoices i ON i.id = c.referenceId WHERE "
         "c.organizationId = ? AND c.branchId = ? AND c.transactionDate >= ? AND c.transactionDate <= ? AND "
         "c.referenceType = 'sale' AND c.transactionType = 'in' AND i.customerId = ?", customer},
        {"cashPaymentsToSupplierPurchasesBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().cashPaymentsToSupplierPurchasesBetween(g_supplier, f, t)); },
         "SELECT c.transactionDate, c.amount FROM cashTransactions c JOIN purchaseInvoices i ON i.id = c.referenceId WHERE "
         "c.organizationId = ? AND c.branchId = ? AND c.transactionDate >= ? AND c.transactionDate <= ? AND "
         "c.referenceType = 'purchase' AND c.transactionType = 'out' AND i.supplierId = ?", supplier},
        {"estimatedSalesTaxByCustomerBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().estimatedSalesTaxByCustomerBetween(f, t, 15)); },
         "SELECT i.customerId, SUM(it.lineTotal)" + items + " GROUP BY i.customerId", none},
        {"estimatedSalesTaxByProductBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().estimatedSalesTaxByProductBetween(f, t, 15)); },
         "SELECT it.productId, SUM(it.lineTotal)" + items + " GROUP BY it.productId", none},
        {"profitByProductBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().profitByProductBetween(f, t)); },
         "SELECT it.productId, SUM(it.quantity), SUM(it.lineTotal)" + items + " GROUP BY it.productId", none},
        {"stockMovementsBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().stockMovementsBetween(f, t)); },
         "SELECT m.movementDate, m.movementType, m.quantity, m.referenceType, m.referenceId, m.productId FROM "
         "stockMovements m WHERE m.organizationId = ? AND m.branchId = ? AND m.movementDate >= ? AND m.movementDate <= ? "
         "ORDER BY m.movementDate DESC, m.id DESC", none},
        // The listed products' movements of the period found by product and
        // date, with the names the report shows.
        {"stockMovementsForProductsBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().stockMovementsForProductsBetween(g_products, f, t)); },
         "SELECT m.movementDate, m.movementType, m.quantity, m.referenceType, m.referenceId, COALESCE(p.name, '?'), "
         "COALESCE(w.name, '') FROM stockMovements m LEFT JOIN products p ON p.id = m.productId LEFT JOIN "
         "warehouses w ON w.id = m.warehouseId WHERE +m.organizationId = ? AND +m.branchId = ? AND m.movementDate "
         ">= ? AND m.movementDate <= ? AND m.productId IN (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ORDER BY m.movementDate DESC, "
         "m.id DESC",
         [] { return listedProducts(); }, true, {}, true},
        {"inventoryExpiryBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().inventoryExpiryBetween(f, t)); },
         "SELECT p.id, s.qty FROM products p JOIN product_stock s ON s.productId = p.id WHERE p.organizationId = ? AND "
         "p.branchId = ? AND p.expiryDate IS NOT NULL AND date(p.expiryDate) >= date(?) AND date(p.expiryDate) <= date(?) "
         "AND s.qty > 0", none},
        // The listed products with their kept stock totals, the period's
        // sold quantities read from their lines (found by product) and the
        // returned ones.
        {"inventoryProductCountBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().inventoryProductCountBetween(f, t, g_products, {})); },
         "SELECT p.id, p.name, COALESCE(c.name, '-'), COALESCE(p.stockQty, 0), COALESCE(so.q, 0), COALESCE(re.q, 0), "
         "COALESCE(p.stockQty, 0) + COALESCE(so.q, 0) - COALESCE(re.q, 0), COALESCE(p.stockQty, 0) * "
         "COALESCE(p.costPrice, 0) FROM products p LEFT JOIN (SELECT it.productId AS productId, SUM(it.quantity) AS q "
         "FROM salesInvoiceItems it CROSS JOIN salesInvoices i ON i.id = it.invoiceId WHERE it.productId IN (?, ?, ?, "
         "?, ?, ?, ?, ?, ?, ?) AND i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate "
         "<= ? AND " + kSale + " GROUP BY it.productId) so ON so.productId = p.id LEFT JOIN (SELECT ri.productId AS "
         "productId, SUM(ri.quantity) AS q FROM salesReturnItems ri CROSS JOIN salesReturns r ON r.id = ri.returnId "
         "WHERE ri.productId IN (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) AND r.organizationId = ? AND r.branchId = ? AND "
         "r.returnDate >= ? AND r.returnDate <= ? AND COALESCE(r.returnStatus, 'posted') <> 'voided' GROUP BY "
         "ri.productId) re ON re.productId = p.id LEFT JOIN product_categories c ON c.id = p.categoryId WHERE p.id IN "
         "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) AND +p.organizationId = ? AND +p.branchId = ? AND COALESCE(p.isFrozen, 0) = 0 "
         "ORDER BY p.name COLLATE NOCASE, p.id",
         none, true,
         [](const QString& start, const QString& end) {
             const QVariantList period{g_session.organizationId, g_session.branchId, start, end};
             return listedProducts() + period + listedProducts() + period + listedProducts() +
                    QVariantList{g_session.organizationId, g_session.branchId};
         },
         true},
        {"inventoryCategoryCountBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().inventoryCategoryCountBetween(f, t, {})); },
         "SELECT it.productId, SUM(it.quantity)" + items + " GROUP BY it.productId", none},
        {"damagedStockBetween", [](auto f, auto t) { benchmark::DoNotOptimize(reports().damagedStockBetween(f, t)); },
         "SELECT m.movementDate, m.quantity FROM stockMovements m WHERE m.organizationId = ? AND m.branchId = ? AND "
         "m.movementDate >= ? AND m.movementDate <= ? AND m.referenceType = 'damage'", none},
    };
}

// The queries without a period, read once per run beside their bare form.
QList<Case> periodless() {
    const auto customer = [] { return QVariantList{QStringLiteral("customer")}; };
    const auto supplier = [] { return QVariantList{QStringLiteral("supplier")}; };
    // A partner list reads each partner's kept figures by key.
    const QString kept = QStringLiteral(" LEFT JOIN partnerTotals t ON t.organizationId = c.organizationId AND "
                                        "t.branchId = c.branchId AND t.partnerKind = ? AND t.partnerId = c.id WHERE "
                                        "c.organizationId = ? AND c.branchId = ?");
    return {
        {"customerBalancesReport",
         [](auto, auto) { benchmark::DoNotOptimize(app().partners().balances().customerBalancesReport()); },
         "SELECT c.id, c.name, t.due FROM customers c" + kept + " ORDER BY c.name", customer, false},
        {"supplierBalancesReport",
         [](auto, auto) { benchmark::DoNotOptimize(app().partners().balances().supplierBalancesReport()); },
         "SELECT c.id, c.name, t.due FROM suppliers c" + kept + " ORDER BY c.name", supplier, false},
        {"customersOutstandingReport",
         [](auto, auto) {
             benchmark::DoNotOptimize(app().partners().balances().customersOutstandingReport());
         },
         "SELECT c.id, c.name, c.phone, t.due, t.invoices, t.lastInvoiceDate FROM customers c" + kept +
             " AND t.due > 0.0001 ORDER BY t.due DESC",
         customer, false},
        {"suppliersOutstandingReport",
         [](auto, auto) {
             benchmark::DoNotOptimize(app().partners().balances().suppliersOutstandingReport());
         },
         "SELECT c.id, c.name, c.phone, t.due, t.invoices, t.lastInvoiceDate FROM suppliers c" + kept +
             " AND t.due > 0.0001 ORDER BY t.due DESC",
         supplier, false},
        {"customersReceivablesDebtsSplitReport",
         [](auto, auto) {
             benchmark::DoNotOptimize(app().partners().balances().customersReceivablesDebtsSplitReport());
         },
         "SELECT c.id, c.name, t.due, t.deferredInvoices, t.deferredOpening FROM customers c" + kept +
             " AND t.due > 0.0001 ORDER BY t.due DESC",
         customer, false},
        {"inventoryReport", [](auto, auto) { benchmark::DoNotOptimize(reports().inventoryReport()); },
         "SELECT name, stockQty, costPrice, salePrice FROM products WHERE organizationId = ? AND branchId = "
         "? ORDER BY name",
         [] { return QVariantList{}; }, false},
        {"listWarehouseStockReport",
         [](auto, auto) { benchmark::DoNotOptimize(reports().listWarehouseStockReport({})); },
         "SELECT p.id, p.name, s.qty FROM products p LEFT JOIN product_stock s ON s.productId = p.id AND "
         "s.warehouseId = ? "
         "WHERE p.organizationId = ? AND p.branchId = ? ORDER BY p.name COLLATE NOCASE",
         [] { return QVariantList{app().inventory().getDefaultWarehouseId()}; }, false},
    };
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The program's own statements of the call, each run again alone with the
// values it bound and as many of its rows as it read, through SQLite's
// interface alone (RawStatement): where the call reads kept figures (whole years and
// months, the days around them) that is less work than any grouped read of
// the rows, and it is the floor. None when the call wrote or made anything
// (a temporary table), which the statements alone would not do again.
// A report read in parts on several threads has them run one after the
// other here.
// The call is recorded inside a read transaction of the benchmark's
// connection: a report that reads in parts on connections of their own then
// reads on this one alone, so every statement it needs is seen.
struct ProgramStatement {
    std::unique_ptr<RawStatement> statement;
    QVariantList values;
    qint64 rows = -1;
};

std::vector<ProgramStatement> programStatements(const std::function<void()>& call,
                                               std::vector<StatementProfile::Ran>* texts) {
    std::vector<ProgramStatement> out;
    QSqlDatabase d = db();
    if (!d.transaction()) {
        return out;
    }
    std::vector<StatementProfile::Ran> ran;
    try {
        ran = StatementProfile::statementsRun(d, call);
    } catch (...) {
        d.rollback();
        throw;
    }
    d.rollback();
    std::vector<StatementProfile::Ran> reads;
    for (const StatementProfile::Ran& r : ran) {
        const QString head = r.sql.trimmed().left(6).toUpper();
        if (head == QLatin1String("PRAGMA")) {
            continue; // the statement cache's check of the schema
        }
        if (head != QLatin1String("SELECT") && !head.startsWith(QLatin1String("WITH"))) {
            std::fprintf(stderr, "the call also ran %s: its floor is the read of the rows\n",
                         qPrintable(r.sql.simplified().left(80)));
            return {};
        }
        reads.push_back(r);
    }
    for (const StatementProfile::Ran& r : reads) {
        out.push_back({std::make_unique<RawStatement>(d, r.sql), r.values, r.rowsToRead()});
        texts->push_back(r);
    }
    return out;
}

// Every row of a statement in the order it gives them, each value as text
// (a number with six decimals, whether stored whole or not).
std::vector<QStringList> answerOf(const QString& sql, const QVariantList& values) {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        throw std::runtime_error(("cannot prepare " + sql).toStdString());
    }
    for (int i = 0; i < values.size(); ++i) {
        q.bindValue(i, values.at(i));
    }
    if (!q.exec()) {
        throw std::runtime_error(("cannot run " + sql).toStdString());
    }
    std::vector<QStringList> out;
    const int columns = q.record().count();
    while (q.next()) {
        QStringList row;
        for (int col = 0; col < columns; ++col) {
            const QVariant v = q.value(col);
            bool number = false;
            const double d = v.toDouble(&number);
            row << (number && v.typeId() != QMetaType::QString ? QString::number(d, 'f', 6) : v.toString());
        }
        out.push_back(row);
    }
    return out;
}

// Empty when the bare statement gives the rows the program's statement gave
// (as many, in the same order, the same values), else the first that differs.
QString differentAnswer(const QString& bare, const QVariantList& values, const StatementProfile::Ran& program) {
    const std::vector<QStringList> floor = answerOf(bare, values);
    const std::vector<QStringList> call = answerOf(program.sql, program.values);
    if (floor.size() != call.size()) {
        return QStringLiteral("%1 rows against %2").arg(floor.size()).arg(call.size());
    }
    for (std::size_t i = 0; i < floor.size(); ++i) {
        if (floor[i] != call[i]) {
            return QStringLiteral("row %1: %2 against %3")
                .arg(i)
                .arg(floor[i].join(QStringLiteral(" | ")), call[i].join(QStringLiteral(" | ")));
        }
    }
    if (floor.empty()) {
        std::fprintf(stderr, "the floor and the call both give no rows\n");
    }
    return {};
}

// The same statements shared out over the machine's threads, each part on a
// read-only connection of its own, as a report read in parts runs them.
void runInParts(const std::vector<StatementProfile::Ran>& texts) {
    const int parts = std::min<int>(ConcurrentReads::usefulParts(), int(texts.size()));
    std::vector<ConcurrentReads::Work> works;
    for (int k = 0; k < parts; ++k) {
        works.push_back([&texts, k, parts](QSqlDatabase& c) {
            for (std::size_t i = std::size_t(k); i < texts.size(); i += std::size_t(parts)) {
                QSqlQuery q(c);
                q.setForwardOnly(true);
                q.prepare(texts[i].sql);
                for (int v = 0; v < texts[i].values.size(); ++v) {
                    q.bindValue(v, texts[i].values.at(v));
                }
                q.exec();
                const int columns = q.record().count();
                while (q.next()) {
                    for (int col = 0; col < columns; ++col) {
                        benchmark::DoNotOptimize(q.value(col));
                    }
                }
            }
        });
    }
    QSqlDatabase d = db();
    ConcurrentReads::run(d, works);
}

// Each call's line of the closing table: the call beside its own statements
// on one warm connection.
struct Line {
    std::string name;
    double median = 0;
    double p99 = 0;
    double max = 0;
    double floorMedian = 0;
    double floorP99 = 0;
};
std::vector<Line> g_lines;

void run(benchmark::State& state, const Case& c, const QDate& from, const QDate& to, const std::string& title) {
    CallTimes program, rows, kept, fresh, inParts, onOne;
    // A bare statement that gives the call's answer reads all of it.
    BareStatement statement(db(), c.bare, c.sameAnswer ? -1 : 2);
    QVariantList binds;
    if (c.values) {
        binds = c.values(LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to));
    } else if (c.periodFirst) {
        binds = {g_session.organizationId, g_session.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)};
        binds += c.extra();
    } else {
        binds = c.extra();
        binds += QVariantList{g_session.organizationId, g_session.branchId};
    }
    std::vector<StatementProfile::Ran> texts;
    const auto statements = programStatements([&] { c.program(from, to); }, &texts);
    if (c.sameAnswer) {
        if (texts.size() != 1) {
            state.SkipWithError("the call no longer reads in one statement: its floor gives another answer");
            return;
        }
        if (const QString differs = differentAnswer(c.bare, binds, texts.front()); !differs.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("the floor's rows are not the call's: ") + differs));
            return;
        }
    }
    // A call that reads in parts has its parts' statements as they ran;
    // else a call of many statements has them shared out over the threads.
    auto parts = partsRun(db(), [&] { c.program(from, to); });
    if (!parts.empty()) {
        try {
            runParts(db(), parts); // once, and a part that cannot run again alone is left out
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the parts' statements do not run alone (%s): shared out instead\n", e.what());
            parts.clear();
        }
    }
    const bool parallel = !parts.empty() || (int(texts.size()) >= ConcurrentReads::usefulParts() &&
                                             ConcurrentReads::usefulParts() >= 2);
    long faults = 0;
    // The floors run after the program in one iteration and before it in
    // the next, so neither side is always the one that finds the pages warm.
    // The two floors swap places every other round, so the statements
    // alone do not always come right after a bare read that has just filled
    // the page cache with other pages (the program's is 2 MB).
    bool rowsFirst = true;
    const auto floors = [&] {
        const auto rowsFloor = [&] { rows.add(timed([&] { statement.run(binds); })); };
        if (rowsFirst) {
            rowsFloor();
        }
        if (!statements.empty()) {
            kept.add(timed([&] {
                for (const ProgramStatement& s : statements) {
                    s.statement->run(s.values, s.rows);
                }
            }));
            // Prepared again for each run, as the program's driver prepares
            // its statements per call: a statement kept prepared is not
            // always the faster one.
            fresh.add(timed([&] {
                for (std::size_t i = 0; i < statements.size(); ++i) {
                    RawStatement(db(), texts[i].sql).run(statements[i].values, statements[i].rows);
                }
            }));
        }
        if (!rowsFirst) {
            rowsFloor();
        }
        if (!parts.empty()) {
            onOne.add(timed([&] { runPartsOnOne(db(), parts); }));
        }
        if (parallel) {
            inParts.add(timed([&] {
                if (parts.empty()) {
                    runInParts(texts);
                } else {
                    runParts(db(), parts);
                }
            }));
        }
    };
    bool floorsFirst = false;
    for (auto _ : state) {
        if (floorsFirst) {
            floors();
        }
        const long before = minorFaults();
        const qint64 ns = timed([&] { c.program(from, to); });
        faults += minorFaults() - before;
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        if (!floorsFirst) {
            floors();
        }
        floorsFirst = !floorsFirst;
        if (floorsFirst) {
            rowsFirst = !rowsFirst;
        }
    }
    // The floor is the lesser work of the two that give the answer: the
    // plain read of the rows, or the program's statements alone.
    const double rowsMs = rows.medianMs();
    const double keptMs = kept.empty() ? 0.0 : kept.medianMs();
    const double freshMs = fresh.empty() ? 0.0 : fresh.medianMs();
    const double partsMs = inParts.empty() ? 0.0 : inParts.medianMs();
    CallTimes* floor = &rows;
    if (!kept.empty() && keptMs < floor->medianMs()) {
        floor = &kept;
    }
    if (!fresh.empty() && freshMs < floor->medianMs()) {
        floor = &fresh;
    }
    if (!inParts.empty() && partsMs < floor->medianMs()) {
        floor = &inParts;
    }
    report(state, program, *floor);
    // The call's own statements one after the other on the caller's warm
    // connection: all its parts' for a call read in parts.
    CallTimes& one = parts.empty() ? kept : onOne;
    if (!one.empty()) {
        state.counters["one_connection_median_ms"] = one.medianMs();
        state.counters["one_connection_p99_ms"] = one.percentileMs(99);
        state.counters["x_one_connection"] = program.medianMs() / std::max(one.medianMs(), 1e-6);
    }
    g_lines.push_back({title, program.medianMs(), program.percentileMs(99), program.maxMs(),
                       one.empty() ? floor->medianMs() : one.medianMs(),
                       one.empty() ? floor->percentileMs(99) : one.percentileMs(99)});
    state.counters["statements_in_parts_ms"] = partsMs;
    state.counters["rows_bare_ms"] = rowsMs;
    state.counters["statements_bare_ms"] = keptMs;
    state.counters["statements_prepared_each_ms"] = freshMs;
    state.counters["statements"] = double(statements.size());
    state.counters["floor_is_statements"] = floor == &rows ? 0 : floor == &kept ? 1 : floor == &inParts ? 2 : 3;
    // Pages the call touched for the first time: on a virtual machine each
    // costs tens of microseconds.
    state.counters["faults_per_call"] = double(faults) / double(std::max<qint64>(state.iterations(), 1));
}

// The summary of a month, the cache emptied before each build; beside it
// the bare sums of the same rows (the invoices, the products' kept sales,
// returns, expenses, ledger and cash rows of both periods) and, apart, the
// grouped read of both periods' item lines the kept sales stand in for.
void BM_StoreMovement(benchmark::State& state, bool month) {
    CallTimes program, serial, inParts;
    const QDate from = month ? QDate(g_last.year(), g_last.month(), 1) : g_last.addDays(-364);
    const ReportPeriod period(from, g_last);
    const ReportPeriod previous = period.previous();
    // A period's figures apart from its products' sales: sales and purchases
    // by payment type, the ledger and the cash box (statement, columns read).
    const SummaryFigures figures{
        {"SELECT i.paymentType, SUM(i.total), COUNT(*) FROM salesInvoices i WHERE i.organizationId = ? AND i.branchId "
         "= ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? GROUP BY i.paymentType", 3},
        {"SELECT paymentType, SUM(total), COUNT(*) FROM purchaseInvoices WHERE organizationId = ? AND branchId = ? AND "
         "invoiceDate >= ? AND invoiceDate <= ? GROUP BY paymentType", 3},
        {"SELECT partnerKind, SUM(amountSigned) FROM partnerLedger WHERE organizationId = ? AND branchId = ? AND "
         "entryDate >= ? AND entryDate <= ? GROUP BY partnerKind", 2},
        {"SELECT transactionType, SUM(amount) FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND "
         "transactionDate >= ? AND transactionDate <= ? GROUP BY transactionType", 2},
    };
    auto figureStatements = preparedFigures(db(), figures);
    // The products' sales of both periods as the summary reads them; beside
    // them, the grouped read of every item line they stand in for.
    KeptProductSums kept(db(), g_session, {period, previous});
    BareStatement grouped(db(), "SELECT it.productId, SUM(it.lineTotal), SUM(it.quantity) FROM salesInvoices i JOIN "
                                "salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = "
                                "? AND i.invoiceDate >= ? AND i.invoiceDate <= ? GROUP BY it.productId", 3);
    CallTimes groupedTimes, keptTimes;
    // Today's balances: each partner's kept figures.
    BareStatement balances(db(), "SELECT partnerKind, partnerId, due, deferredInvoices, deferredOpening FROM partnerTotals "
                                 "WHERE organizationId = ? AND branchId = ?", 5);
    const QString& o = g_session.organizationId;
    const QString& b = g_session.branchId;
    // The summary reads its four parts at once (each period's products'
    // sales, each period's other figures), each on a connection of its own:
    // the floor reads the same in the same four parts.
    const auto readInParts = [&] {
        balances.run({o, b});
        readSummaryParts(db(), g_session, {period, previous}, figures);
    };
    // The summary's own statements run alone in its parts, each on a kept
    // connection as the summary's (recorded with its kept ones closed first
    // and after, so it opens them while recorded and the timed calls do not
    // run on traced ones).
    const QString file = db().databaseName();
    KeptReadConnections::closeFile(file);
    const auto summaryParts = partsRun(db(), [&] {
        reports().invalidateDashboardCaches();
        benchmark::DoNotOptimize(reports().storeMovementSummaryBetween(from, g_last, 15));
    });
    KeptReadConnections::closeFile(file);
    CallTimes statementsInParts;
    // The summary's own statements run next to the summary, after it in one
    // iteration and before it in the next, so both meet the machine in the
    // same state and neither is always the first read after the grouped
    // lines (seconds of other pages); the other floors come after both. On
    // the year they are within a few per cent of the summary, whose longest
    // part is mostly one of them (the kept year's 300,000 rows of product
    // sums), so the two are timed as alike as they can be.
    bool statementsFirst = false;
    const auto statementsAlone = [&] {
        if (!summaryParts.empty()) {
            statementsInParts.add(
                timed([&] { runParts(db(), summaryParts, QStringLiteral("bench: summary statements")); }));
        }
    };
    for (auto _ : state) {
        if (statementsFirst) {
            statementsAlone();
        }
        reports().invalidateDashboardCaches();
        const qint64 ns = timed([&] { benchmark::DoNotOptimize(reports().storeMovementSummaryBetween(from, g_last, 15)); });
        program.add(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        if (!statementsFirst) {
            statementsAlone();
        }
        statementsFirst = !statementsFirst;
        serial.add(timed([&] {
            readFigures(figureStatements, g_session, {period, previous});
            keptTimes.add(timed([&] { kept.run(); }));
            balances.run({o, b});
        }));
        inParts.add(timed(readInParts));
        groupedTimes.add(timed([&] {
            for (const ReportPeriod& p : {period, previous}) {
                grouped.run({o, b, p.start(), p.end()});
            }
        }));
    }
    // The floor: the least of the same reads one after the other, in the
    // summary's parts, and the summary's own statements in its parts.
    CallTimes* floor = inParts.medianMs() < serial.medianMs() ? &inParts : &serial;
    if (!statementsInParts.empty() && statementsInParts.medianMs() < floor->medianMs()) {
        floor = &statementsInParts;
    }
    report(state, program, *floor);
    state.counters["serial_bare_median_ms"] = serial.medianMs();
    state.counters["parts_bare_median_ms"] = inParts.medianMs();
    state.counters["statements_in_parts_median_ms"] = statementsInParts.empty() ? 0.0 : statementsInParts.medianMs();
    state.counters["floor_is"] = floor == &serial ? 0 : floor == &inParts ? 1 : 2;
    state.counters["grouped_lines_median_ms"] = groupedTimes.medianMs();
    state.counters["kept_sums_median_ms"] = keptTimes.medianMs();
}

void printPlans(const char* title, const std::function<void()>& call) {
    StatementProfile::printPlans(db(), title, call, 6);
}

void loadFixtures() {
    QSqlDatabase d = db();
    g_session = app().context().requireSession();
    const QVariantList scope{g_session.organizationId, g_session.branchId};
    const auto last = Sql::scalar(d, "SELECT MAX(invoiceDate) FROM salesInvoices WHERE organizationId = ? AND branchId = ?", scope);
    if (!last || last->isNull()) {
        throw std::runtime_error("the seeded database has no sales: seed --sales");
    }
    g_last = BenchPeriods::lastFullMonthEnd(d, scope);
    if (!g_last.isValid()) {
        g_last = QDate::fromString(last->toString().left(10), Qt::ISODate);
    }
    g_customer = Sql::scalar(d, "SELECT customerId FROM salesInvoices WHERE organizationId = ? AND branchId = ? AND "
                                "customerId IS NOT NULL GROUP BY customerId ORDER BY COUNT(*) DESC LIMIT 1", scope)
                     .value_or(QVariant()).toString();
    g_supplier = Sql::scalar(d, "SELECT supplierId FROM purchaseInvoices WHERE organizationId = ? AND branchId = ? AND "
                                "supplierId IS NOT NULL GROUP BY supplierId ORDER BY COUNT(*) DESC LIMIT 1", scope)
                     .value_or(QVariant()).toString();
    for (const auto& r : Sql::rows(d, "SELECT productId FROM salesInvoiceItems GROUP BY productId ORDER BY COUNT(*) DESC "
                                      "LIMIT 10")) {
        g_products << r.value("productId").toString();
    }
    while (g_products.size() < 10) {
        g_products << QStringLiteral("none");
    }
    std::fprintf(stderr, "customer %s: %lld of %lld sales invoices\n", qPrintable(g_customer),
                 Sql::count(d, "SELECT COUNT(*) FROM salesInvoices WHERE customerId = ?", {g_customer}),
                 Sql::count(d, "SELECT COUNT(*) FROM salesInvoices"));
    std::fprintf(stderr, "sales %lld, items %lld, periods end %s\n",
                 Sql::count(d, "SELECT COUNT(*) FROM salesInvoices"), Sql::count(d, "SELECT COUNT(*) FROM salesInvoiceItems"),
                 qPrintable(g_last.toString(Qt::ISODate)));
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
        const QList<Span> spans{{"month", QDate(g_last.year(), g_last.month(), 1), g_last}, {"year", g_last.addDays(-364), g_last}};
        printPlans("store movement, month", [] {
            reports().invalidateDashboardCaches();
            reports().storeMovementSummaryBetween(QDate(g_last.year(), g_last.month(), 1), g_last, 15);
        });
        printPlans("category count, year", [&] { reports().inventoryCategoryCountBetween(spans[1].from, g_last, {}); });
        printPlans("profit by product, year", [&] { reports().profitByProductBetween(spans[1].from, g_last); });
        printPlans("estimated tax by product, year", [&] { reports().estimatedSalesTaxByProductBetween(spans[1].from, g_last, 15); });
        printPlans("estimated tax by customer, year", [&] { reports().estimatedSalesTaxByCustomerBetween(spans[1].from, g_last, 15); });
        printPlans("customer invoice totals, year", [&] { reports().customerInvoiceTotalsBetween(g_customer, spans[1].from, g_last); });
        printPlans("sales opening balances, year", [&] { reports().salesOpeningBalancesBetween(spans[1].from, g_last); });
        printPlans("customer product totals, year", [&] { reports().customerProductTotalsBetween(g_customer, spans[1].from, g_last); });
        printPlans("cash receipts of a customer, year", [&] { reports().cashReceiptsFromCustomerSalesBetween(g_customer, spans[1].from, g_last); });
        printPlans("deferred sales, year", [&] { reports().salesDeferredBetween(spans[1].from, g_last); });
        static QList<Case> all = cases();
        static QList<Case> fixed = periodless();
        for (const Span& span : spans) {
            for (const Case& c : all) {
                const QDate from = span.from;
                const QDate to = span.to;
                const std::string title = (c.name + "/" + span.name).toStdString();
                benchmark::RegisterBenchmark(title.c_str(),
                                             [&c, from, to, title](benchmark::State& s) { run(s, c, from, to, title); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(span.name == QLatin1String("month") ? 15 : 11);
            }
        }
        for (const Case& c : fixed) {
            benchmark::RegisterBenchmark(qPrintable(c.name), [&c](benchmark::State& s) { run(s, c, {}, {}, c.name.toStdString()); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(7);
        }
        benchmark::RegisterBenchmark("storeMovementSummaryBetween/month", BM_StoreMovement, true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(9);
        benchmark::RegisterBenchmark("storeMovementSummaryBetween/year", BM_StoreMovement, false)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(9);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Every call beside its own statements on one warm connection.
        std::printf("\n%-70s %9s %9s %9s %11s %11s %7s\n", "call", "median", "p99", "max", "own_median",
                    "own_p99", "x_own");
        for (const Line& l : g_lines) {
            std::printf("%-70s %9.2f %9.2f %9.2f %11.2f %11.2f %7.2f\n", l.name.c_str(), l.median, l.p99, l.max,
                        l.floorMedian, l.floorP99, l.floorMedian > 0 ? l.median / l.floorMedian : 0.0);
        }
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report_queries: %s\n", e.what());
        return 1;
    }
    return 0;
}
