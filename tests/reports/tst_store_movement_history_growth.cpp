// The store-movement summary of a month does the same SQLite work whatever
// the length of the store's history: the same month (its sales, purchases,
// returns, payments and expenses) over the same customers, suppliers and
// products, once after 150 and once after 6,000 older documents of every
// kind. Its sales per product come from the kept product sales of the
// month and the one before it. Its all-time figures (the cash balance, the
// customers' and the suppliers' remaining balances split into invoices and
// opening amounts, the supplier reminders and the customers at risk) come
// from kept totals, and the model still gives the figures a grouped read of
// the stored rows gives.
#include "foundation/local_timestamp.h"
#include "partners/partner_service.h"
#include "reports/reports_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/report_test_shop.h"
#include "support/sqlite_work_count.h"
#include "support/work_growth_check.h"

#include <QtTest>
#include <cmath>

namespace {
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

struct Work {
    CountedWork counted;
    StoreMovementDashboard dashboard;
};

struct Shop {
    ReportTestShop shop;
    QStringList products;
    QStringList customers;
    QStringList suppliers;

    Shop() {
        for (int i = 0; i < 6; ++i) {
            products << shop.product(QStringLiteral("Product %1").arg(i), 2 + i, 50 + i);
        }
        for (int i = 0; i < 12; ++i) {
            customers << shop.customer(QStringLiteral("Customer %1").arg(i));
        }
        for (int i = 0; i < 4; ++i) {
            suppliers << shop.supplier(QStringLiteral("Supplier %1").arg(i));
        }
    }

    // Document n of one day: a sale (every third deferred on a customer's
    // account, every seventh an opening amount without lines), a purchase
    // every fourth, a return, a payment, an expense and cash rows.
    void documents(const QDate& day, int n, int count) {
        for (int i = 0; i < count; ++i) {
            const int k = n + i;
            const QString stamp = QDateTime(day, QTime(8 + k % 12, k % 60)).toString("yyyy-MM-ddTHH:mm:ss.zzz");
            const QString customer = customers.at(k % customers.size());
            const QString supplier = suppliers.at(k % suppliers.size());
            const QString product = products.at(k % products.size());
            const bool deferred = k % 3 == 0;
            const bool opening = k % 7 == 0;
            const double total = 10 + k % 40;
            const QString sale =
                shop.sale(stamp, total, deferred ? "deferred" : k % 2 ? "cash" : "wallet", {}, QVariant(customer),
                          opening ? QList<ReportTestShop::Item>{} : QList<ReportTestShop::Item>{{product, 1, total}});
            if (deferred) {
                shop.ledger("customer", customer, "sale_ar", total, stamp, "sale", sale);
            }
            if (k % 5 == 0) {
                shop.ledger("customer", customer, "customer_payment", -total / 2, stamp);
            }
            if (k % 4 == 0) {
                const QString bill = shop.purchase(stamp, 3 * total, "deferred", {}, QVariant(supplier),
                                                   opening ? QList<ReportTestShop::Item>{}
                                                           : QList<ReportTestShop::Item>{{product, 3, 3 * total}});
                shop.ledger("supplier", supplier, "purchase", 3 * total, stamp, "purchase", bill);
                shop.ledger("supplier", supplier, "supplier_payment", -total, stamp);
            }
            if (k % 9 == 0) {
                shop.salesReturn(stamp, total / 4);
                shop.purchaseReturn(stamp, total / 5);
            }
            if (k % 6 == 0) {
                shop.expense(stamp, 7);
            }
            shop.cash(stamp, "in", total, "sale", sale);
            if (k % 8 == 0) {
                shop.cash(stamp, "out", 5);
            }
            shop.movement(product, stamp, "sale", -1);
        }
    }

    void history(int documentsCount) {
        QSqlDatabase db = shop.db();
        SqlTransaction tx(db);
        // The two years before the month's year, a day at a time. The
        // month's product sales are read with the day totals of its own
        // calendar year (at most a row a day, whatever came before), so the
        // older documents lie in the years before it.
        const QDate first(2024, 1, 1);
        const int days = int(first.daysTo(QDate(2025, 12, 31)));
        for (int n = 0; n < documentsCount; ++n) {
            documents(first.addDays(n * days / documentsCount), 1000 + n, 1);
        }
        // The month itself and the one before it, the same in every store.
        for (int d = 0; d < 31; ++d) {
            documents(QDate(2026, 2, 1).addDays(d), d * 3, 2);
            documents(kFrom.addDays(d), 500 + d * 3, 3);
        }
        tx.commit();
        Sql::exec(db, QStringLiteral("ANALYZE"));
    }

    Work measure() {
        ReportsService& reports = shop.service().reports();
        reports.invalidateDashboardCaches();
        reports.storeMovementSummaryBetween(kFrom, kTo, 15); // statements prepared, pages warm
        reports.invalidateDashboardCaches();
        Work w;
        SqliteWorkCount count(shop.db());
        w.dashboard = reports.storeMovementSummaryBetween(kFrom, kTo, 15);
        w.counted = countedWork(count);
        return w;
    }
};

// The split of every partner of a kind with something owed, from the stored
// rows: its balance t shared between the deferred documents with lines (d)
// and without (o) in proportion, all to the opening part when it has
// neither.
std::pair<double, double> splitFromRows(QSqlDatabase db, const QString& kind) {
    const bool customers = kind == QLatin1String("customer");
    const QString table = customers ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
    const QString items = customers ? QStringLiteral("salesInvoiceItems") : QStringLiteral("purchaseInvoiceItems");
    const QString counted = customers ? QStringLiteral("COALESCE(d.invoiceStatus, 'posted') NOT IN ('voided', 'quote')")
                                      : QStringLiteral("COALESCE(d.invoiceStatus, 'posted') <> 'voided'");
    double invoices = 0.0;
    double opening = 0.0;
    for (const QVariantMap& r : Sql::rows(
             db, QStringLiteral("SELECT l.partnerId AS p, SUM(l.amountSigned) AS t, SUM(CASE WHEN d.id IS NOT NULL AND "
                                "EXISTS (SELECT 1 FROM %1 it WHERE it.invoiceId = d.id) THEN l.amountSigned ELSE 0 END) "
                                "AS di, SUM(CASE WHEN d.id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %1 it WHERE "
                                "it.invoiceId = d.id) THEN l.amountSigned ELSE 0 END) AS oi FROM partnerLedger l LEFT "
                                "JOIN %2 d ON d.id = l.referenceId AND l.referenceType = ? AND d.paymentType = "
                                "'deferred' AND %3 WHERE l.partnerKind = ? GROUP BY l.partnerId")
                     .arg(items, table, counted),
             {customers ? QStringLiteral("sale") : QStringLiteral("purchase"), kind})) {
        const double t = r.value("t").toDouble();
        const double d = r.value("di").toDouble();
        const double o = r.value("oi").toDouble();
        if (t <= 0.0001) {
            continue;
        }
        if (std::fabs(d + o) < 0.0001) {
            opening += t;
        } else {
            invoices += t * d / (d + o);
            opening += t * o / (d + o);
        }
    }
    return {invoices, opening};
}
} // namespace

class TestStoreMovementHistoryGrowth : public QObject {
    Q_OBJECT
private slots:
    void init() { LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 4, 2), QTime(12, 0)); }); }
    void cleanup() { LocalTimestamp::resetClock(); }

    void monthWorkDoesNotGrowWithHistory() {
        const int sizes[2] = {150, 6000};
        Work work[2];
        for (int round = 0; round < 2; ++round) {
            Shop s;
            s.history(sizes[round]);
            work[round] = s.measure();
            const StoreMovementDashboard& d = work[round].dashboard;
            QSqlDatabase db = s.shop.db();
            const auto customers = splitFromRows(db, QStringLiteral("customer"));
            const auto suppliers = splitFromRows(db, QStringLiteral("supplier"));
            const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6 * std::max(1.0, std::fabs(b)); };
            QVERIFY(customers.first > 0 && customers.second > 0 && suppliers.first > 0 && suppliers.second > 0);
            QVERIFY2(near(d.amount("customerRemainingInvoices"), customers.first),
                     qPrintable(QStringLiteral("%1 against %2").arg(d.amount("customerRemainingInvoices")).arg(customers.first)));
            QVERIFY(near(d.amount("customerRemainingOpening"), customers.second));
            QVERIFY(near(d.amount("supplierRemainingInvoices"), suppliers.first));
            QVERIFY(near(d.amount("supplierRemainingOpening"), suppliers.second));
            QVERIFY(near(d.amount("cashBalance"),
                         s.shop.scope().number("SELECT SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount "
                                               "END) FROM cashTransactions")));
        }
        // The month's own figures are the same in both stores.
        QCOMPARE(work[1].dashboard.amount("totalSales"), work[0].dashboard.amount("totalSales"));
        QCOMPARE(work[1].dashboard.count("salesInvoices"), work[0].dashboard.count("salesInvoices"));
        const QString fault =
            workGrowthFault(work[0].counted, sizes[0], work[1].counted, sizes[1]);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(TestStoreMovementHistoryGrowth)
#include "tst_store_movement_history_growth.moc"
