#include "reports/store_movement_summary_reader.h"

#include "foundation/zorv_payment_types.h"
#include "l10n/app_localizations.h"
#include "partners/partner_balances.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "reports/customer_sales_reader.h"
#include "reports/kept_day_edges.h"
#include "reports/period_figures_reader.h"
#include "reports/period_payment_totals.h"
#include "reports/period_product_figures.h"
#include "reports/product_sum_list.h"
#include "reports/product_sum_reads.h"
#include "reports/report_sql.h"
#include "storage/concurrent_reads.h"
#include "storage/counted_documents.h"
#include "storage/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace {
const QStringList& amountKeys() {
    static const QStringList keys{
        "cashBalance",       "cashBalancePeriod",         "totalSales",               "netSales",
        "cashSales",         "deferredSales",             "cardSales",                "checkSales",
        "salesReturns",      "salesDiscounts",            "salesTax",                 "customerRemainingInvoices",
        "customerRemainingOpening", "customerPayments",   "grossProfit",              "netProfitAfterExpenses",
        "totalPurchases",    "cashPurchases",             "deferredPurchases",        "cardPurchases",
        "checkPurchases",    "purchaseReturns",           "supplierRemainingInvoices", "supplierRemainingOpening",
        "supplierPayments",  "totalExpenses"};
    return keys;
}

const QStringList& countKeys() {
    static const QStringList keys{"salesInvoices", "purchaseInvoices", "cashSales",        "deferredSales",
                                  "cardSales",     "checkSales",       "salesReturns",     "cashPurchases",
                                  "deferredPurchases", "cardPurchases", "checkPurchases",  "purchaseReturns",
                                  "customerPayments",  "supplierPayments", "totalExpenses"};
    return keys;
}

// The bucket of a stored payment type: cash, deferred, check, or card for
// wallet and bank; none for a split.
QString bucketOf(const QString& storedType) {
    const QString n = ZorvPaymentTypes::normalize(storedType);
    if (n == ZorvPaymentTypes::wallet || n == ZorvPaymentTypes::bank) {
        return QStringLiteral("card");
    }
    if (n == ZorvPaymentTypes::cash || n == ZorvPaymentTypes::deferred || n == ZorvPaymentTypes::check) {
        return n;
    }
    return {};
}

QString bucketKey(const QString& bucket, bool sales) {
    return bucket + (sales ? QStringLiteral("Sales") : QStringLiteral("Purchases"));
}

constexpr int kTopProducts = 5;

// How many ranges of ids the catalogue's pass is cut into: the machine's
// threads the other three reads leave, at most three (each range costs a
// connection of its own).
int cataloguePasses() { return std::clamp(ConcurrentReads::usefulParts() - 3, 1, 3); }

struct PeriodBundle {
    StoreMovementAmounts amounts;
    StoreMovementCounts counts;
};

// The item lines of a period: their sum (every product), their gross profit
// (frozen products left out) and, when asked, the five unfrozen products
// with the most revenue.
struct PeriodItems {
    double lines = 0.0;
    double grossProfit = 0.0;
    QList<StoreMovementRankRow> topProducts;
};

// A period's cash in less cash out.
double cashNetOf(QSqlDatabase& db, const QString& org, const QString& branch, const ReportPeriod& period) {
    if (!period.from().isValid() || !period.to().isValid() || period.to() < period.from()) {
        return 0.0;
    }
    const KeptDayEdges kept(period);
    double net = ReportSql::number(db,
                                   QStringLiteral("SELECT SUM(cashInCents - cashOutCents) / 100.0 FROM branchDailyTotals "
                                                  "WHERE organizationId = ? AND branchId = ? AND day > ? AND day < ?"),
                                   QVariantList{org, branch} + kept.innerBinds);
    for (int i = 0; i < kept.edges.size(); ++i) {
        net += ReportSql::number(
            db,
            QStringLiteral("SELECT SUM(CASE transactionType WHEN 'in' THEN amount WHEN 'out' THEN -amount ELSE 0 END) "
                           "FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND ") +
                kept.edge(i, QStringLiteral("transactionDate")),
            {org, branch, kept.edges[i].first, kept.edges[i].second});
    }
    return net;
}

// A period's counted sales per day ("yyyy-MM-dd").
QHash<QString, double> salesByDayOf(QSqlDatabase& db, const QString& org, const QString& branch,
                                    const ReportPeriod& period) {
    QHash<QString, double> byDay;
    if (!period.from().isValid() || !period.to().isValid() || period.to() < period.from()) {
        return byDay;
    }
    const KeptDayEdges kept(period);
    Sql::read(db,
              QStringLiteral("SELECT day, salesCents FROM branchDailyTotals WHERE organizationId = ? AND branchId = ? "
                             "AND day > ? AND day < ?"),
              QVariantList{org, branch} + kept.innerBinds, [&byDay](QSqlQuery& q) {
                  while (q.next()) {
                      byDay[q.value(0).toString()] += double(q.value(1).toLongLong()) / 100.0;
                  }
              });
    for (int i = 0; i < kept.edges.size(); ++i) {
        Sql::read(db,
                  QStringLiteral("SELECT substr(i.invoiceDate, 1, 10), COALESCE(SUM(i.total), 0) FROM salesInvoices i "
                                 "WHERE i.organizationId = ? AND i.branchId = ? AND ") +
                      kept.edge(i, QStringLiteral("i.invoiceDate")) + QStringLiteral(" AND ") +
                      PeriodFiguresReader::reportableSale(QStringLiteral("i")) + QStringLiteral(" GROUP BY 1"),
                  {org, branch, kept.edges[i].first, kept.edges[i].second}, [&byDay](QSqlQuery& q) {
                      while (q.next()) {
                          byDay[q.value(0).toString()] += q.value(1).toDouble();
                      }
                  });
    }
    return byDay;
}

// The amounts and counts of a period but those of its item lines
// (addItems). `split` asks for the payment buckets' split amounts too (the
// previous period shows no buckets).
PeriodBundle periodBundle(QSqlDatabase& db, const QString& org, const QString& branch, const ReportPeriod& period,
                          bool split) {
    PeriodBundle b;
    for (const QString& k : amountKeys()) {
        b.amounts.set(k, 0.0);
    }
    for (const QString& k : countKeys()) {
        b.counts.set(k, 0);
    }
    const QVariantList binds{org, branch, period.start(), period.end()};
    const auto addPay = [&](bool sales, const QString& storedType, double amount, qint64 count) {
        const QString bucket = bucketOf(storedType);
        if (!bucket.isEmpty()) {
            b.amounts.add(bucketKey(bucket, sales), amount);
            b.counts.add(bucketKey(bucket, sales), count);
        }
    };
    for (const bool sales : {true, false}) {
        const PeriodPaymentTotals::Totals totals = PeriodPaymentTotals::read(db, org, branch, period, sales, split);
        for (const PeriodPaymentTotals::Group& g : totals.invoices) {
            b.counts.add(sales ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices"), g.invoices);
            b.amounts.add(sales ? QStringLiteral("totalSales") : QStringLiteral("totalPurchases"), g.total);
            if (sales) {
                b.amounts.add(QStringLiteral("salesDiscounts"), g.discount);
            }
            if (!ZorvPaymentTypes::isSplit(g.paymentType)) {
                addPay(sales, g.paymentType, g.total, g.invoices);
            }
        }
        // An invoice paid by splits adds only its split amounts to the
        // buckets, and no bucket count.
        for (const PeriodPaymentTotals::Group& s : totals.splits) {
            addPay(sales, s.paymentType, s.total, 0);
        }
    }
    const auto sumAndCount = [&](const QString& from, const QString& sumOf, const QString& where,
                                 const QVariantList& extra, const QString& amountKey, const QString& countKey) {
        const QList<ReportRow> r =
            ReportSql::rows(db, QStringLiteral("SELECT COALESCE(SUM(%1), 0) AS s, COUNT(*) AS n FROM %2 WHERE %3")
                                    .arg(sumOf, from, where),
                            binds + extra);
        b.amounts.set(amountKey, r.isEmpty() ? 0.0 : ReportSql::value(r.first(), QStringLiteral("s")).toDouble());
        b.counts.set(countKey,
                     r.isEmpty() ? 0 : qRound64(ReportSql::value(r.first(), QStringLiteral("n")).toDouble()));
    };
    const QString returnsWhere =
        QStringLiteral("organizationId = ? AND branchId = ? AND returnDate >= ? AND returnDate <= ? AND ") +
        CountedDocuments::salesReturn();
    sumAndCount(QStringLiteral("salesReturns"), QStringLiteral("total"), returnsWhere, {},
                QStringLiteral("salesReturns"), QStringLiteral("salesReturns"));
    sumAndCount(QStringLiteral("purchaseReturns"), QStringLiteral("total"), returnsWhere, {},
                QStringLiteral("purchaseReturns"), QStringLiteral("purchaseReturns"));
    sumAndCount(QStringLiteral("expenses"), QStringLiteral("amount"),
                QStringLiteral("organizationId = ? AND branchId = ? AND expenseDate >= ? AND expenseDate <= ?"), {},
                QStringLiteral("totalExpenses"), QStringLiteral("totalExpenses"));
    const QString ledgerWhere = QStringLiteral(
        "organizationId = ? AND branchId = ? AND entryDate >= ? AND entryDate <= ? AND partnerKind = ? AND entryType "
        "= ?");
    sumAndCount(QStringLiteral("partnerLedger"), QStringLiteral("ABS(amountSigned)"), ledgerWhere,
                {QStringLiteral("customer"), QStringLiteral("customer_payment")}, QStringLiteral("customerPayments"),
                QStringLiteral("customerPayments"));
    sumAndCount(QStringLiteral("partnerLedger"), QStringLiteral("ABS(amountSigned)"), ledgerWhere,
                {QStringLiteral("supplier"), QStringLiteral("supplier_payment")}, QStringLiteral("supplierPayments"),
                QStringLiteral("supplierPayments"));
    b.amounts.set(QStringLiteral("cashBalancePeriod"), cashNetOf(db, org, branch, period));
    b.amounts.set(QStringLiteral("netSales"), b.amounts.value(QStringLiteral("totalSales")) -
                                                  b.amounts.value(QStringLiteral("salesReturns")) -
                                                  b.amounts.value(QStringLiteral("salesDiscounts")));
    return b;
}

// The figures of a period's item lines: the tax counts every item, the
// gross profit leaves frozen products out.
void addItems(PeriodBundle& b, const PeriodItems& items, double taxPercent) {
    if (taxPercent > 0) {
        b.amounts.set(QStringLiteral("salesTax"), items.lines * taxPercent / 100.0);
    }
    b.amounts.set(QStringLiteral("grossProfit"), items.grossProfit);
    b.amounts.set(QStringLiteral("netProfitAfterExpenses"),
                  items.grossProfit - b.amounts.value(QStringLiteral("totalExpenses")));
}

// The balances of today, not of the period: the partners' and the cash box.
void setTodays(PeriodBundle& b, const StoreMovementAmounts& balances, double cashBalance) {
    for (const auto& [k, v] : balances.entries()) {
        b.amounts.set(k, v);
    }
    b.amounts.set(QStringLiteral("cashBalance"), cashBalance);
}

// The products sold in a period; none when its days are not there or its
// last day lies before its first (no stored stamp lies within them).
PeriodProductFigures::Sold soldIn(QSqlDatabase& db, const QString& org, const QString& branch,
                                  const ReportPeriod& period) {
    if (!period.from().isValid() || !period.to().isValid() || period.to() < period.from()) {
        return {};
    }
    return PeriodProductFigures::soldIn(db, org, branch, period);
}

PeriodItems itemsOf(const PeriodProductFigures::Result& figures) {
    return {figures.lines, figures.grossProfit, figures.topProducts};
}

// Today's balances: the customers' as the partner service keeps them,
// each supplier's from its kept figures.
StoreMovementAmounts partnerBalances(QSqlDatabase& db, const QString& org, const QString& branch) {
    StoreMovementAmounts out;
    const ReceivablesSplitTotals customers = PartnerBalances::customersReceivablesDebtsSplitTotalsOn(db, org, branch);
    out.set(QStringLiteral("customerRemainingInvoices"), customers.deferredInvoices);
    out.set(QStringLiteral("customerRemainingOpening"), customers.openingCash);
    // Each supplier but the walk-in one that is owed money: its balance t
    // split between deferred invoices with items (d) and item-less opening
    // invoices (o), payments and other entries shared in proportion; all
    // three kept with the supplier's figures.
    const QList<ReportRow> rows = ReportSql::rows(
        db,
        QStringLiteral("SELECT t.due AS t, t.deferredInvoices AS d, t.deferredOpening AS o FROM suppliers s JOIN "
                       "partnerTotals t ON t.organizationId = s.organizationId AND t.branchId = s.branchId AND "
                       "t.partnerKind = 'supplier' AND t.partnerId = s.id WHERE s.organizationId = ? AND s.branchId = "
                       "? AND s.id <> ? AND TRIM(COALESCE(s.name, '')) <> ? AND t.due > 0.0001"),
        {org, branch, TransactionWalkInPartners::walkInSupplierId(org), TransactionWalkInPartners::walkInSupplierName()});
    double sInvoices = 0.0, sOpening = 0.0;
    for (const ReportRow& r : rows) {
        const double t = ReportSql::value(r, QStringLiteral("t")).toDouble();
        const double d = ReportSql::value(r, QStringLiteral("d")).toDouble();
        const double o = ReportSql::value(r, QStringLiteral("o")).toDouble();
        if (std::abs(d + o) < 0.0001) {
            sOpening += t;
        } else {
            const double rest = t - d - o;
            sInvoices += d + rest * d / (d + o);
            sOpening += o + rest * o / (d + o);
        }
    }
    out.set(QStringLiteral("supplierRemainingInvoices"), sInvoices);
    out.set(QStringLiteral("supplierRemainingOpening"), sOpening);
    return out;
}

} // namespace

StoreMovementDashboard StoreMovementSummaryReader::readOn(QSqlDatabase& db, const Request& request) {
    const QString& org = request.organizationId;
    const QString& branch = request.branchId;
    const ReportPeriod period(request.from, request.to);
    const ReportPeriod previous = period.previous();
    // The products sold in each period, with one pass over the catalogue
    // beside them when so many sold that it is cheaper than looking them up
    // (the pass stops once both know it is not); the other figures of both
    // periods, the balances of today and the lists; all at once, each part
    // on a connection of its own, or one after the other here when that
    // cannot be (a database in memory) or a commit came between them.
    PeriodProductFigures::Sold sold, soldBefore;
    PeriodProductFigures::Catalogue catalogue;
    std::atomic<bool> catalogueWanted{true};
    std::atomic<int> soldLeft{2};
    const auto soldRead = [&] {
        if (soldLeft.fetch_sub(1, std::memory_order_acq_rel) == 1 &&
            !PeriodProductFigures::worthAPass(std::max(sold.sums.size(), soldBefore.sums.size()),
                                              std::max(sold.branchProducts, soldBefore.branchProducts))) {
            catalogueWanted = false;
        }
    };
    // A period of few products sold looks them up on its own connection at
    // once; the others wait for the catalogue.
    std::optional<PeriodItems> items, itemsBefore;
    const auto itemsAlone = [&](QSqlDatabase& on, const PeriodProductFigures::Sold& of, int top) {
        return PeriodProductFigures::worthAPass(of.sums.size(), of.branchProducts)
                   ? std::nullopt
                   : std::optional<PeriodItems>(
                         itemsOf(PeriodProductFigures::figuresOf(on, org, branch, of, PeriodProductFigures::Catalogue{}, top)));
    };
    PeriodBundle current, before;
    StoreMovementAmounts balances;
    double cash = 0.0;
    QHash<QString, double> byDay;
    QList<ReportRow> customers;
    std::vector<LowStockRow> low;
    qint64 customersAtRisk = 0;
    qint64 supplierReminders = 0;
    std::vector<ConcurrentReads::Work> reads{
        [&](QSqlDatabase& on) {
            sold = soldIn(on, org, branch, period);
            soldRead();
            items = itemsAlone(on, sold, kTopProducts);
            current = periodBundle(on, org, branch, period, true);
            // Each day's sales from the branch's kept day totals.
            byDay = salesByDayOf(on, org, branch, period);
        },
        [&](QSqlDatabase& on) {
            soldBefore = soldIn(on, org, branch, previous);
            soldRead();
            itemsBefore = itemsAlone(on, soldBefore, 0);
            before = periodBundle(on, org, branch, previous, false);
        },
        // Beside the periods' product sums, which take the longest: the
        // lists and today's balances.
        [&](QSqlDatabase& on) {
            customersAtRisk = qint64(PartnerBalances::customerIdsWithCreditOrOverdueRiskOn(on, org, branch).size());
            supplierReminders =
                qint64(PartnerBalances::supplierDeferredPaymentRemindersOn(on, org, branch, kSupplierReminders).size());
            customers = CustomerSalesReader::topBySales(on, org, branch, period, 5);
            balances = partnerBalances(on, org, branch);
            PeriodFiguresReader figures(on, org, branch);
            cash = figures.cashBalance();
            low = figures.lowStock(request.defaultWarehouseId, 5, 5.0);
        },
    };
    // The catalogue's pass in ranges of ids, each on a connection of its
    // own beside the periods' reads, appended in id order after.
    const std::vector<ProductIdRange> ranges = ProductIdRange::cut(cataloguePasses());
    std::vector<PeriodProductFigures::Catalogue> catalogueParts(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& on) {
            // Room for its share of the branch's products (the ranges cut
            // the ids' first hex digit): grown step by step, each range was
            // copied again and again into fresh memory the system hands out
            // page by page.
            const std::size_t digits = (16 + ranges.size() - 1) / ranges.size();
            const std::size_t products = ProductSumReads::branchProducts(on, org, branch);
            catalogueParts[i].read(on, org, branch, PeriodProductFigures::Catalogue::Order::byId, catalogueWanted,
                                   products * digits / 16 + 64, ranges[i]);
        });
    }
    if (!ConcurrentReads::possible(db) ||
        !ConcurrentReads::runKept(db, StoreMovementSummaryReader::kKeptGroup, StoreMovementSummaryReader::kPartCacheKiB,
                                  reads)) {
        soldLeft = 2;
        catalogueWanted = true;
        // The catalogue's pass stops at its first row when it is not wanted.
        for (const ConcurrentReads::Work& read : reads) {
            read(db);
        }
    }
    catalogue = std::move(catalogueParts.front());
    for (std::size_t i = 1; i < catalogueParts.size(); ++i) {
        catalogue.append(std::move(catalogueParts[i]));
    }
    // The current period's items give both its gross profit and its top
    // products; the previous one's only their sums.
    if (!items) {
        items = itemsOf(PeriodProductFigures::figuresOf(db, org, branch, sold, catalogue, kTopProducts));
    }
    if (!itemsBefore) {
        itemsBefore = itemsOf(PeriodProductFigures::figuresOf(db, org, branch, soldBefore, catalogue, 0));
    }
    addItems(current, *items, request.taxPercent);
    addItems(before, *itemsBefore, request.taxPercent);
    setTodays(current, balances, cash);
    setTodays(before, balances, cash);

    StoreMovementDashboard out;
    out.amounts = current.amounts;
    out.counts = current.counts;
    for (const QString& k : StoreMovementDashboard::previousKeys()) {
        out.previousAmounts.set(k, before.amounts.value(k));
    }
    for (const QDate& day : period.days()) {
        out.dailySales.append({day.startOfDay(), byDay.value(day.toString(QStringLiteral("yyyy-MM-dd")))});
    }
    out.topProducts = items->topProducts;
    for (const ReportRow& r : customers) {
        const QVariant name = ReportSql::value(r, QStringLiteral("customerName"));
        out.topCustomers.append({name.isNull() ? QStringLiteral("—") : name.toString(),
                                 ReportSql::value(r, QStringLiteral("totalSales")).toDouble(),
                                 ReportSql::value(r, QStringLiteral("invoicesCount")).toLongLong()});
    }
    // The alerts, in this order.
    const double sales = out.amount(QStringLiteral("totalSales"));
    if (sales > 0.0001 && out.amount(QStringLiteral("salesReturns")) / sales >= 0.15) {
        const double pct = out.amount(QStringLiteral("salesReturns")) / sales * 100.0;
        out.alerts.append({AppLocalizations::reportsAlertHighReturns(QString::number(pct, 'f', 1)),
                           StoreMovementAlertSeverity::warning, ReportId::SaleReturns});
    }
    if (!low.empty()) {
        out.alerts.append({AppLocalizations::reportsAlertLowStock(qint64(low.size())),
                           StoreMovementAlertSeverity::danger, std::nullopt});
    }
    if (supplierReminders > 0) {
        out.alerts.append({AppLocalizations::reportsAlertSupplierDebts(supplierReminders),
                           StoreMovementAlertSeverity::warning, ReportId::SuppliersOutstanding});
    }
    if (customersAtRisk > 0) {
        out.alerts.append({AppLocalizations::reportsAlertCustomerRisk(customersAtRisk),
                           StoreMovementAlertSeverity::info, std::nullopt});
    }
    if (out.amount(QStringLiteral("netProfitAfterExpenses")) < 0) {
        out.alerts.append({AppLocalizations::reportsAlertNegativeNet(), StoreMovementAlertSeverity::danger,
                           ReportId::Profit});
    }
    return out;
}
