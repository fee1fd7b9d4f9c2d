// The store-movement summary on a real database file: every formula of the
// model over one fixture (a table of keys), the payment-kind split with
// split invoices, the previous period and the daily points in calendar
// days, the top lists, the alerts, the supplier balance split, the cache
// (45 seconds on a monotonic clock, by scope, period and tax percent,
// emptied when the session changes or the data are replaced), and a random
// sequence of documents whose model equals the sums over the stored rows.
#include "core/change_notices.h"
#include "foundation/local_timestamp.h"
#include "core/domain_context.h"
#include "foundation/money_rounding.h"
#include "foundation/zorv_payment_types.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "reports/report_period.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "storage/sql.h"
#include "support/report_test_shop.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {
using Item = ReportTestShop::Item;
// Both ends count, so the period is seven calendar days and its previous period runs from 3 to 9
// March. Moving either date shifts which fixture rows fall inside and changes the expected figures
// in most tests below.
const QDate kFrom(2026, 3, 10);
const QDate kTo(2026, 3, 16);

// The fixture every formula row reads: 10 to 16 March, tax 15 %.
struct Fixture {
    ReportTestShop shop;
    QString tea;
    QString ali;
    // The constructor writes rows on both sides of the period, and the rows that must not count
    // carry large odd totals (999, 888, 777, 500, 1000), so one slipping into a sum shows at once
    // in the failed figure.
    Fixture() {
        tea = shop.product("Tea", 2, 100);
        const QString frozen = shop.product("Frozen", 1, 100, true);
        ali = shop.customer("Ali");
        shop.stock(tea, shop.defaultWarehouse(), 100);
        shop.stock(frozen, shop.defaultWarehouse(), 100);
        // The last argument is the discount. The invoice still adds its full 100 to totalSales;
        // the 10 shows up in salesDiscounts and is taken off once, in netSales.
        shop.sale("2026-03-10T09:00:00.000", 100, "cash", {}, {}, {{tea, 5, 100}}, 10);
        const QString split = shop.sale("2026-03-11T09:00:00.000", 100, "split", "posted", {}, {{tea, 2, 100}});
        shop.split(split, "sale", "cash", 60);
        shop.split(split, "sale", "wallet", 40);
        shop.sale("2026-03-12T09:00:00.000", 50, "transfer", {}, {}, {{tea, 1, 50}});
        // A null payment type must land in the cash bucket: cashSales is 100 + 60 from the split +
        // 30 from here = 190. The line is of a frozen product, so its 30 counts for tax but not
        // for gross profit.
        shop.sale("2026-03-12T10:00:00.000", 30, QVariant(), {}, {}, {{frozen, 1, 30}});
        shop.sale("2026-03-13T09:00:00.000", 200, "deferred", {}, ali, {{tea, 4, 200}});
        // This sale has no item lines. Its 20 counts in totalSales and checkSales but adds nothing
        // to salesTax or grossProfit, which are built from lines, and with no customer it ranks
        // under "-".
        shop.sale("2026-03-13T10:00:00.000", 20, "check");
        shop.sale("2026-03-13T11:00:00.000", 999, "cash", "quote", ali, {{tea, 9, 999}});
        shop.sale("2026-03-13T12:00:00.000", 888, "cash", "voided", ali, {{tea, 8, 888}});
        shop.sale("2026-03-05T09:00:00.000", 150, "cash", {}, {}, {{tea, 1, 150}}); // the previous period
        shop.salesReturn("2026-03-14T09:00:00.000", 45);
        shop.salesReturn("2026-03-14T09:00:00.000", 500, "voided");
        shop.purchase("2026-03-10T09:00:00.000", 300, "cash");
        shop.purchase("2026-03-11T09:00:00.000", 120, "deferred");
        shop.purchase("2026-03-11T09:00:00.000", 777, "cash", "voided");
        shop.purchaseReturn("2026-03-15T09:00:00.000", 25);
        shop.expense("2026-03-12T09:00:00.000", 70);
        // The last millisecond of the period still counts, while the expense on the next line, at
        // midnight of 17 March, is already outside. Together they pin the upper bound:
        // totalExpenses is 70 + 5 = 75 with a count of 2.
        shop.expense("2026-03-16T23:59:59.999", 5);
        shop.expense("2026-03-17T00:00:00.000", 1000);
        // Cash taken in before the period reaches only the all-time balance: 500 + 100 - 30 = 570,
        // against 100 - 30 = 70 within the period.
        shop.cash("2026-03-01T09:00:00.000", "in", 500);
        shop.cash("2026-03-10T09:00:00.000", "in", 100);
        shop.cash("2026-03-11T09:00:00.000", "out", 30);
        // Payments are stored as negative ledger amounts, and the model reports them as positive
        // figures, so the tests expect 80 and 40.
        shop.ledger("customer", ali, "customer_payment", -80, "2026-03-12T09:00:00.000");
        shop.ledger("supplier", "s-1", "supplier_payment", -40, "2026-03-13T09:00:00.000");
    }
    // Goes through the shop's own service and therefore through its cache: a second call with the
    // same tax percent may return the earlier result. cacheRules relies on this; other tests take
    // one summary from each new fixture.
    StoreMovementDashboard dashboard(double tax = 15) {
        return shop.service().reports().storeMovementSummaryBetween(kFrom, kTo, tax);
    }
};
} // namespace

// Qt Test runs each private slot as a test, and a slot named like a test plus _data supplies its
// rows. The test runs once per row and builds its own shop, so no row sees the documents of
// another.
class TestStoreMovementModel : public QObject {
    Q_OBJECT
private slots:
    void formulas_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("count"); // -1: the key has no count
        // Quotes and voided invoices add nothing; a split of 60 cash and 40
        // wallet adds 100 to the total and one invoice, 60 and 40 to the
        // buckets and no bucket count; "transfer" is card, none is cash.
        QTest::newRow("totalSales") << "totalSales" << 500.0 << -1;
        // An amount of 0 beside a count marks a key that is only counted; formulas() then skips
        // the amount. The six are the two cash sales, the split, the transfer, the deferred and
        // the check sale.
        QTest::newRow("salesInvoices") << "salesInvoices" << 0.0 << 6;
        // The count is 2, not 3: the plain cash sale and the one without a payment type. The split
        // gives its 60 to the amount but is not counted in a bucket.
        QTest::newRow("cashSales") << "cashSales" << 190.0 << 2;
        QTest::newRow("cardSales") << "cardSales" << 90.0 << 1;
        QTest::newRow("deferredSales") << "deferredSales" << 200.0 << 1;
        QTest::newRow("checkSales") << "checkSales" << 20.0 << 1;
        QTest::newRow("salesDiscounts") << "salesDiscounts" << 10.0 << -1;
        QTest::newRow("salesReturns") << "salesReturns" << 45.0 << 1;
        // netSales = totalSales − salesReturns − salesDiscounts
        QTest::newRow("netSales") << "netSales" << 445.0 << -1;
        // salesTax = Σ item lineTotal × 15 ÷ 100
        QTest::newRow("salesTax") << "salesTax" << 72.0 << -1;
        // grossProfit: Σ (lineTotal − qty × today's cost), frozen left out
        QTest::newRow("grossProfit") << "grossProfit" << 426.0 << -1;
        // The count is the number of expenses, here the 70 and the 5 on the last day.
        QTest::newRow("totalExpenses") << "totalExpenses" << 75.0 << 2;
        // netProfitAfterExpenses = grossProfit − totalExpenses
        QTest::newRow("netProfitAfterExpenses") << "netProfitAfterExpenses" << 351.0 << -1;
        QTest::newRow("totalPurchases") << "totalPurchases" << 420.0 << -1;
        QTest::newRow("purchaseInvoices") << "purchaseInvoices" << 0.0 << 2;
        QTest::newRow("cashPurchases") << "cashPurchases" << 300.0 << 1;
        QTest::newRow("deferredPurchases") << "deferredPurchases" << 120.0 << 1;
        QTest::newRow("purchaseReturns") << "purchaseReturns" << 25.0 << 1;
        QTest::newRow("customerPayments") << "customerPayments" << 80.0 << 1;
        QTest::newRow("supplierPayments") << "supplierPayments" << 40.0 << 1;
        // cashBalancePeriod is in − out within the period; cashBalance all time.
        QTest::newRow("cashBalancePeriod") << "cashBalancePeriod" << 70.0 << -1;
        QTest::newRow("cashBalance") << "cashBalance" << 570.0 << -1;
    }
    void formulas() {
        QFETCH(QString, key);
        QFETCH(double, amount);
        QFETCH(int, count);
        Fixture f;
        const StoreMovementDashboard d = f.dashboard();
        // A row with a count and an amount of 0 checks the count alone. A key whose amount really
        // should be 0 needs a count of -1, or its amount is never compared.
        if (count < 0 || amount != 0.0) {
            QCOMPARE(d.amount(key), amount);
        }
        if (count >= 0) {
            QCOMPARE(d.count(key), qint64(count));
        }
    }

    void keysDailyPointsAndTopLists() {
        Fixture f;
        const StoreMovementDashboard d = f.dashboard();
        // The exact number of keys and their order are part of what is checked, so adding,
        // dropping or moving a key in the model fails here even if every figure is right.
        QCOMPARE(d.amounts.keys().size(), 26);
        QCOMPARE(d.amounts.keys().first(), QStringLiteral("cashBalance"));
        QCOMPARE(d.counts.keys(),
                 (QStringList{"salesInvoices", "purchaseInvoices", "cashSales", "deferredSales", "cardSales",
                              "checkSales", "salesReturns", "cashPurchases", "deferredPurchases", "cardPurchases",
                              "checkPurchases", "purchaseReturns", "customerPayments", "supplierPayments",
                              "totalExpenses"}));
        QCOMPARE(d.previousAmounts.keys(), StoreMovementDashboard::previousKeys());
        QCOMPARE(d.prev("totalSales"), 150.0);
        // The one earlier sale is 150 for one Tea at a cost of 2, so the previous gross profit is
        // 150 - 2 = 148.
        QCOMPARE(d.prev("grossProfit"), 148.0);
        QList<double> daily;
        for (const StoreMovementDailyPoint& p : d.dailySales) {
            daily << p.totalSales;
        }
        // One point per calendar day, days without sales included as 0. 12 March is 50 + 30 = 80
        // and 13 March is 200 + 20 = 220, with the quote and the voided sale of that day left out.
        QCOMPARE(daily, (QList<double>{100, 100, 80, 220, 0, 0, 0}));
        QCOMPARE(d.dailySales.first().day, QDateTime(kFrom, QTime(0, 0)));
        // Tea's revenue is 100 + 100 + 50 + 200 = 450 over 5 + 2 + 1 + 4 = 12 units. The frozen
        // product sold for 30 but must not be listed.
        QCOMPARE(d.topProducts, (QList<StoreMovementRankRow>{{"Tea", 450, 12}}));
        // Sales without a customer are gathered into one row named "-": 100 + 100 + 50 + 30 + 20 =
        // 300 over five invoices. Ali's quote and voided sale would have raised his row to three
        // invoices.
        QCOMPARE(d.topCustomers, (QList<StoreMovementRankRow>{{"-", 300, 5}, {"Ali", 200, 1}}));
    }

    // The five unfrozen products with the most revenue, each summed over
    // its lines in every invoice of the period, equal revenues by name; a
    // frozen product never, a product that is gone under "?". Quotes,
    // voided sales and lines outside the period add nothing.
    void topProductsOfThePeriod() {
        ReportTestShop shop;
        QStringList ids;
        // The names are deliberately out of alphabetical order. Bean is created and sold before
        // Apple, so their tie at 30 comes out as Apple, Bean only when the name decides it.
        for (const char* name : {"Fig", "Date", "Bean", "Apple", "Corn", "Egg"}) {
            ids << shop.product(name, 1, 100);
        }
        const QString frozen = shop.product("Ice", 1, 100, true);
        // Writes a one-line invoice whose total equals its line. An empty status stands for a sale
        // that counts, as the expected figures show.
        const auto sale = [&](const QString& day, const QString& id, double qty, double line,
                              const QVariant& status = {}) {
            shop.sale(day + "T10:00:00.000", line, "cash", status, {}, {{id, qty, line}});
        };
        sale("2026-03-10", ids[0], 1, 40);  // Fig 40 + 25 = 65 over two invoices
        sale("2026-03-16", ids[0], 2, 25);
        sale("2026-03-11", ids[1], 3, 50);  // Date 50
        sale("2026-03-11", ids[2], 1, 30);  // Bean 30, equal to Apple: by name
        sale("2026-03-12", ids[3], 1, 30);
        sale("2026-03-12", ids[4], 1, 10);  // Corn 10: sixth, left out
        sale("2026-03-13", ids[5], 1, 20);  // Egg 20
        sale("2026-03-13", frozen, 9, 900); // frozen: never listed
        // No product row has this id, so the line has neither a name nor a cost. It must still
        // rank with its 35, ahead of the two products at 30, and not be lost in the join to the
        // products.
        sale("2026-03-13", "gone-product", 2, 35);
        sale("2026-03-14", ids[4], 5, 500, "quote");
        sale("2026-03-14", ids[4], 5, 500, "voided");
        sale("2026-03-09", ids[4], 5, 500); // the day before the period
        // Seven candidates compete for five places: 65, 50, 35, 30 and 30 are in, Egg with 20 and
        // Corn with 10 are out. Corn would lead the list if its quote, its voided sale or its sale
        // of 9 March counted.
        const StoreMovementDashboard d = shop.service().reports().storeMovementSummaryBetween(kFrom, kTo, 10);
        QCOMPARE(d.topProducts, (QList<StoreMovementRankRow>{
                                    {"Fig", 65, 3}, {"Date", 50, 3}, {"?", 35, 2}, {"Apple", 30, 1}, {"Bean", 30, 1}}));
        // The tax counts every line, the frozen one too; the gross profit
        // leaves it out and charges the gone product nothing.
        QCOMPARE(d.amount("salesTax"), (65 + 50 + 30 + 30 + 10 + 20 + 900 + 35) * 10 / 100.0);
        // Each term is revenue less quantity times a unit cost of 1: 62 + 47 + 29 + 29 + 9 + 19 +
        // 35 = 230. The products missing from the top five still count here.
        QCOMPARE(d.amount("grossProfit"), (65 - 3) + (50 - 3) + (30 - 1) + (30 - 1) + (10 - 1) + (20 - 1) + 35.0);
    }

    void pctChange_data() {
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("current");
        QTest::addColumn<bool>("defined");
        QTest::addColumn<double>("percent");
        QTest::newRow("both 0") << 0.0 << 0.0 << true << 0.0;
        // A rise from 0 has no percentage, so the result is empty rather than 0 or infinite; only
        // 0 to 0 counts as no change.
        QTest::newRow("no basis") << 0.0 << 500.0 << false << 0.0;
        QTest::newRow("down a quarter") << 200.0 << 150.0 << true << -25.0;
        // The change is measured against the size of the previous figure, not its signed value:
        // (-100 + 200) / 200 = +50 %. Dividing by -200 would report a shrinking loss as a decline.
        QTest::newRow("negative improves") << -200.0 << -100.0 << true << 50.0;
    }
    void pctChange() {
        QFETCH(double, previous);
        QFETCH(double, current);
        QFETCH(bool, defined);
        QFETCH(double, percent);
        // The current figure comes first here, while the data columns list the previous one first.
        // Swapped arguments would compile, since both are doubles.
        const auto p = StoreMovementDashboard::pctChange(current, previous);
        QCOMPARE(p.has_value(), defined);
        if (defined) {
            QCOMPARE(*p, percent);
        }
    }

    // The previous period has as many calendar days and ends the day before;
    // across a change to summer time no day is lost or repeated.
    void previousPeriod_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("previousFrom");
        QTest::addColumn<QDate>("previousTo");
        QTest::addColumn<int>("days");
        // The previous period ends on the day before from, and its first day lies as many days
        // back as the period is long: 10 March less 7 days is 3 March.
        QTest::newRow("a week") << kFrom << kTo << QDate(2026, 3, 3) << QDate(2026, 3, 9) << 7;
        QTest::newRow("one day") << kFrom << kFrom << QDate(2026, 3, 9) << QDate(2026, 3, 9) << 1;
        QTest::newRow("across summer time")
            << QDate(2026, 3, 29) << QDate(2026, 4, 4) << QDate(2026, 3, 22) << QDate(2026, 3, 28) << 7;
        // Months are not matched to months: the 31 days before 1 March are all 28 of February and
        // the last 3 of January.
        QTest::newRow("March after February")
            << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QDate(2026, 1, 29) << QDate(2026, 2, 28) << 31;
        // A reversed period has no days, yet previous() still follows the same arithmetic: 16 to
        // 10 March has a length of -6 + 1 = -5, so the previous one starts on 16 + 5 = 21 and ends
        // on 15 March, reversed as well.
        QTest::newRow("to before from") << kTo << kFrom << QDate(2026, 3, 21) << QDate(2026, 3, 15) << 0;
    }
    void previousPeriod() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const ReportPeriod p(from, to);
        // QTEST compares with the data column of the given name, so these strings must match the
        // addColumn names above.
        QTEST(p.previous().from(), "previousFrom");
        QTEST(p.previous().to(), "previousTo");
        QTEST(int(p.days().size()), "days");
        QCOMPARE(LocalTimestamp::dayStart(from), from.toString("yyyy-MM-dd") + "T00:00:00.000");
    }

    void toBeforeFromLeavesOnlyTheBalances() {
        Fixture f;
        // The dates are passed in reverse on purpose. Sums bound to a period must come out as 0
        // rather than fail, while the cash balance ignores the period and stays at 570.
        const StoreMovementDashboard d = f.shop.service().reports().storeMovementSummaryBetween(kTo, kFrom, 15);
        QVERIFY(d.dailySales.isEmpty());
        QCOMPARE(d.amount("totalSales"), 0.0);
        QCOMPARE(d.amount("totalExpenses"), 0.0);
        QCOMPARE(d.prev("totalSales"), 0.0);
        QCOMPARE(d.amount("cashBalance"), 570.0);
    }

    void returnsAlert_data() {
        QTest::addColumn<double>("returns");
        QTest::addColumn<bool>("alert");
        // The limit itself raises the alert: 150 of 1000 is exactly 15 %. With 149.99 the share is
        // 14.999 %, which would also print as 15.0, so the test must be made on the unrounded
        // share.
        QTest::newRow("15 percent") << 150.0 << true;
        QTest::newRow("just under") << 149.99 << false;
    }
    void returnsAlert() {
        QFETCH(double, returns);
        QFETCH(bool, alert);
        ReportTestShop shop;
        // The sale has no lines and there are no expenses, so the net profit is 0 and not
        // negative. No loss alert can take the first place that the check below looks at.
        shop.sale("2026-03-10T09:00:00.000", 1000);
        shop.salesReturn("2026-03-11T09:00:00.000", returns);
        const StoreMovementDashboard d = shop.service().reports().storeMovementSummaryBetween(kFrom, kTo, 0);
        // The empty check comes first because first() on an empty list is not allowed, and in the
        // row just under the limit there may be no alerts.
        const bool found = !d.alerts.isEmpty() && d.alerts.first().report == ReportId::SaleReturns;
        QCOMPARE(found, alert);
        if (alert) {
            QCOMPARE(d.alerts.first().message, QStringLiteral("مرتجعات المبيعات مرتفعة (15.0٪ من المبيعات)"));
            QCOMPARE(d.alerts.first().severity, StoreMovementAlertSeverity::warning);
        }
    }

    void lowStockAndLossAlerts_data() {
        QTest::addColumn<int>("products");
        QTest::newRow("five") << 5;
        // Ten low products must give the same text as five, "5+": the number shown stops at five.
        QTest::newRow("ten") << 10;
    }
    void lowStockAndLossAlerts() {
        QFETCH(int, products);
        ReportTestShop shop;
        for (int i = 0; i < products; ++i) {
            shop.stock(shop.product(QStringLiteral("P%1").arg(i), 1), shop.defaultWarehouse(), 1);
        }
        // Without sales the gross profit is 0, so this expense makes the net -10 and raises the
        // second alert. The order is checked too: low stock first, then the loss.
        shop.expense("2026-03-10T09:00:00.000", 10); // a loss after expenses
        const StoreMovementDashboard d = shop.service().reports().storeMovementSummaryBetween(kFrom, kTo, 0);
        QCOMPARE(d.alerts.size(), 2);
        QCOMPARE(d.alerts.at(0).message, QStringLiteral("أصناف منخفضة المخزون: 5+"));
        QCOMPARE(d.alerts.at(0).severity, StoreMovementAlertSeverity::danger);
        QCOMPARE(d.alerts.at(1).message, QStringLiteral("صافي الفترة سالب بعد خصم المصروفات"));
        QCOMPARE(d.alerts.at(1).report, std::optional<ReportId>(ReportId::Profit));
    }

    // t = 700 owed, d = 1000 on deferred invoices with items, o = 200 on an
    // item-less opening invoice: the payments are shared in proportion.
    void supplierBalanceSplit() {
        ReportTestShop shop;
        const QString tea = shop.product("Tea", 2, 0);
        const QString sup = shop.supplier("Nile");
        // The item line is what makes this a real invoice in the split; the next purchase, also
        // deferred but without items, counts as an opening balance.
        const QString bill = shop.purchase("2026-01-10T09:00:00.000", 1000, "deferred", {}, sup, {{tea, 10, 1000}});
        const QString opening = shop.purchase("2026-01-01T09:00:00.000", 200, "deferred", {}, sup);
        // The debt itself comes from the ledger: 1000 + 200 - 500 = 700. The purchases only decide
        // how it is shared, so both rows name the invoice they belong to.
        shop.ledger("supplier", sup, "purchase", 1000, "2026-01-10T09:00:00.000", "purchase", bill);
        shop.ledger("supplier", sup, "purchase", 200, "2026-01-01T09:00:00.000", "purchase", opening);
        shop.ledger("supplier", sup, "supplier_payment", -500, "2026-02-01T09:00:00.000");
        // Only ledger rows: a supplier without invoices owes to its opening part.
        const QString other = shop.supplier("Delta");
        shop.ledger("supplier", other, "opening_balance", 30, "2026-01-01T09:00:00.000");
        // The walk-in supplier never takes part.
        shop.ledger("supplier", TransactionWalkInPartners::walkInSupplierId(CatalogTestScope::kOrg), "purchase", 99,
                    "2026-01-01T09:00:00.000");
        // All documents lie before the period, which shows that the supplier balances do not
        // depend on it.
        const StoreMovementDashboard d = shop.service().reports().storeMovementSummaryBetween(kFrom, kTo, 0);
        // The invoices carry 700 × 1000 / 1200 = 583.33 and Nile's opening part 700 × 200 / 1200 =
        // 116.67, to which Delta's 30 is added for 146.67. The shares do not end at two decimals,
        // hence the rounding before the comparison.
        QCOMPARE(std::round(d.amount("supplierRemainingInvoices") * 100) / 100, 583.33);
        QCOMPARE(std::round(d.amount("supplierRemainingOpening") * 100) / 100, 146.67);
    }

    void cacheKey() {
        QCOMPARE(ReportsService::storeMovementCacheKey("o", "b", kFrom, kTo, 15),
                 QStringLiteral("o|b|2026-03-10T00:00:00.000|2026-03-16T23:59:59.999|15.0"));
        // The percent is written with one decimal even when it is whole, so 0 and 15 become 0.0
        // and 15.0.
        QCOMPARE(ReportsService::storeMovementCacheKey("o", "b", kFrom, kTo, 0).right(4), QStringLiteral("|0.0"));
        QCOMPARE(ReportsService::storeMovementCacheKey("o", "b", kFrom, kTo, 7.5).right(4), QStringLiteral("|7.5"));
    }

    // Fresh while younger than 45 seconds on the monotonic clock; a changed
    // tax percent, a session change or replaced data miss; callers get
    // copies.
    void cacheRules() {
        Fixture f;
        ReportsService& r = f.shop.service().reports();
        qint64 tick = 1000000;
        // The lambda reads tick by reference, so adding to tick moves the cache's clock without
        // waiting. It must be set before the first dashboard call, whose entry is stamped with it.
        r.cachePolicy().setTicks([&] { return tick; });
        StoreMovementDashboard first = f.dashboard();
        QCOMPARE(first.amount("totalSales"), 500.0);
        // Written straight into the database without a change notice, so the cached summary goes
        // stale. Each such sale adds 5, and the totals below tell how many of them the last
        // computed summary has seen.
        f.shop.sale("2026-03-12T09:00:00.000", 5);
        tick += 44999;
        QCOMPARE(f.dashboard().amount("totalSales"), 500.0);
        first.amounts.set("totalSales", -1); // a caller's copy
        QCOMPARE(f.dashboard().amount("totalSales"), 500.0);
        // Another tax percent is another key.
        QCOMPARE(f.dashboard(0).amount("totalSales"), 505.0);
        // The summary for tax 0 was first computed at 44999 ticks, and its age is counted from
        // there, not from the entry for 15 %.
        QCOMPARE(f.dashboard(0).amount("salesTax"), 0.0);
        // The entry for tax 0 is now 1 tick old and is still served. After the next sale 45000
        // more ticks make it 45001 old, so it is computed again and shows 510.
        tick += 1;
        QCOMPARE(f.dashboard(0).amount("totalSales"), 505.0);
        f.shop.sale("2026-03-12T09:00:00.000", 5);
        tick += 45000;
        QCOMPARE(f.dashboard(0).amount("totalSales"), 510.0);
        // The wall clock going back changes nothing: the age runs on ticks.
        f.shop.sale("2026-03-12T09:00:00.000", 5);
        QCOMPARE(f.dashboard(0).amount("totalSales"), 510.0);
        // A sign-in as someone else empties the cache.
        f.shop.service().context().setSession(AppUserSession{CatalogTestScope::kOrg, CatalogTestScope::kBranch,
                                                             QStringLiteral("user-2"), QStringLiteral("owner"),
                                                             QStringLiteral("other")});
        QCOMPARE(f.dashboard(0).amount("totalSales"), 515.0);
        // So does a restore or a data reset.
        f.shop.sale("2026-03-12T09:00:00.000", 5);
        // The notice for all data empties the cache at once. The notice for invoices further down
        // does not, and 520 stays until invalidateDashboardCaches() is called.
        f.shop.service().context().changes().notify(ChangeNotices::allData());
        QCOMPARE(f.dashboard(0).amount("totalSales"), 520.0);
        // An ordinary saved change waits for the 45 seconds or the home's
        // invalidation.
        f.shop.sale("2026-03-12T09:00:00.000", 5);
        f.shop.service().context().changes().notify(ChangeNotices::invoices());
        QCOMPARE(f.dashboard(0).amount("totalSales"), 520.0);
        r.invalidateDashboardCaches();
        QCOMPARE(f.dashboard(0).amount("totalSales"), 525.0);
    }

    // A random day of trading: whatever the mix of sales (cash, card,
    // wallet, split, deferred), purchases, returns, payments, expenses,
    // voids and quotes, the model's figures equal the sums over the stored
    // rows.
    void randomSequenceMatchesTheStoredRows_data() {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds let a failing run be repeated. The random calls inside one argument list
        // have no fixed order in C++, so another compiler may trade a different mix; the expected
        // sums are read back from the stored rows and follow it.
        for (quint32 seed : {1u, 7u, 42u, 2026u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    void randomSequenceMatchesTheStoredRows() {
        QFETCH(quint32, seed);
        QRandomGenerator rnd(seed);
        ReportTestShop shop;
        const QString tea = shop.product("Tea", 3, 1000);
        const QString jam = shop.product("Jam", 5, 1000);
        const QString ice = shop.product("Ice", 1, 1000, true);
        const QString ali = shop.customer("Ali");
        const QString sup = shop.supplier("Nile");
        QStringList sales;
        // Any minute of 1 to 31 March, while the summary covers 8 to 24 March, so documents fall
        // before, inside and after the period. The text format must stay fixed in width, because
        // the dates are compared as strings below.
        const auto day = [&] {
            return QDateTime(QDate(2026, 3, 1).addDays(rnd.bounded(31)), QTime(rnd.bounded(24), rnd.bounded(60)))
                .toString("yyyy-MM-ddTHH:mm:ss.zzz");
        };
        // The upper bound of bounded() is excluded, so amounts run from 0.01 to 499.99.
        const auto money = [&] { return double(rnd.bounded(1, 50000)) / 100.0; };
        const QStringList types{"cash", "card", "wallet", "split", "deferred", "bank", "check", "transfer"};
        QSqlDatabase db = shop.db();
        // All 400 steps share one transaction, which spares a commit for each insert. It is
        // committed before the summary is asked for.
        db.transaction();
        for (int step = 0; step < 400; ++step) {
            switch (rnd.bounded(10)) {
            case 0:
            case 1:
            case 2: {
                const QString type = types.at(rnd.bounded(types.size()));
                const QString product = QStringList{tea, jam, ice}.at(rnd.bounded(3));
                const double qty = rnd.bounded(1, 6);
                const double line = MoneyRounding::round(qty * (rnd.bounded(100, 900) / 100.0));
                const double total = line;
                const QString id = shop.sale(day(), total, type, rnd.bounded(4) == 0 ? QVariant() : QVariant("posted"),
                                             rnd.bounded(2) ? QVariant(ali) : QVariant(), {{product, qty, line}},
                                             double(rnd.bounded(0, 300)) / 100.0);
                // The two parts always add up to the total: the cash part is 10 to 89 % of it,
                // rounded, and the rest takes what remains. The second part may be deferred, so
                // splits feed that bucket too.
                if (type == "split") {
                    const double cashPart = MoneyRounding::round(total * rnd.bounded(10, 90) / 100.0);
                    shop.split(id, "sale", "cash", cashPart);
                    shop.split(id, "sale", rnd.bounded(2) ? "wallet" : "deferred", MoneyRounding::round(total - cashPart));
                }
                sales << id;
                break;
            }
            case 3:
                shop.sale(day(), money(), "cash", "quote", ali, {{tea, 1, 10}});
                break;
            case 4:
                // Only sales written by the first case can be voided, and none may exist yet. The
                // same id can be drawn twice, which changes nothing. Items and split rows stay in
                // place, so the model has to exclude them through the invoice status.
                if (!sales.isEmpty()) {
                    Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id = ?",
                              {sales.at(rnd.bounded(sales.size()))});
                }
                break;
            case 5: {
                const QString id = shop.purchase(day(), money(), types.at(rnd.bounded(types.size())),
                                                 rnd.bounded(5) == 0 ? QVariant("voided") : QVariant(), sup);
                // These splits hang on purchases of any payment type and need not add up to the
                // total. Only the purchase total and count are compared below, and the sales
                // buckets must not pick these rows up.
                if (rnd.bounded(3) == 0) {
                    shop.split(id, "purchase", "check", 1.0);
                }
                break;
            }
            case 6:
                shop.salesReturn(day(), money(), rnd.bounded(4) == 0 ? QVariant("voided") : QVariant());
                shop.purchaseReturn(day(), money(), rnd.bounded(4) == 0 ? QVariant("voided") : QVariant());
                break;
            case 7:
                // Kind, partner and entry type are drawn apart, so a customer_payment can stand on
                // a supplier row. Such a row must not count, which is why the check below filters
                // on both kind and type.
                shop.ledger(rnd.bounded(2) ? "customer" : "supplier", rnd.bounded(2) ? ali : sup,
                            rnd.bounded(2) ? "customer_payment" : "supplier_payment", -money(), day());
                break;
            case 8:
                shop.expense(day(), money());
                break;
            default:
                shop.cash(day(), rnd.bounded(2) ? "in" : "out", money());
                break;
            }
        }
        db.commit();
        const QDate from(2026, 3, 8), to(2026, 3, 24);
        const StoreMovementDashboard d = shop.service().reports().storeMovementSummaryBetween(from, to, 10);

        // The same figures from the stored rows, added up here.
        const QString s = LocalTimestamp::dayStart(from), e = LocalTimestamp::dayEnd(to);
        // Comparing text works because ISO timestamps of equal width sort in order of time. Both
        // ends are included.
        const auto inPeriod = [&](const QString& date) { return date >= s && date <= e; };
        double totalSales = 0, discounts = 0, lines = 0, gross = 0;
        qint64 invoices = 0;
        QHash<QString, double> bucket;
        QHash<QString, qint64> bucketCount;
        QHash<int, double> daily;
        // Card gathers wallet and bank as well. Other spellings go through the same normalize()
        // the program uses, so this test checks the sums over the buckets and not the mapping of
        // names itself.
        const auto bucketOf = [](const QString& stored) {
            const QString n = ZorvPaymentTypes::normalize(stored);
            return (n == "wallet" || n == "bank") ? QStringLiteral("card") : n;
        };
        for (const auto& row : Sql::rows(db, "SELECT id, invoiceDate, total, paymentType, invoiceStatus, discountAmount "
                                             "FROM salesInvoices")) {
            const QString status = row.value("invoiceStatus").isNull() ? "posted" : row.value("invoiceStatus").toString();
            if (status == "voided" || status == "quote" || !inPeriod(row.value("invoiceDate").toString())) {
                continue;
            }
            const double total = row.value("total").toDouble();
            totalSales += total;
            discounts += row.value("discountAmount").toDouble();
            ++invoices;
            // Days are numbered from 0 at the start of the period, from the date part of the
            // stored text alone, so the hour and a clock change play no part.
            daily[int(from.daysTo(QDate::fromString(row.value("invoiceDate").toString().left(10), Qt::ISODate)))] += total;
            const QString type = row.value("paymentType").toString();
            // A split invoice spreads its parts over the buckets without raising a bucket count,
            // yet it was already counted once as an invoice above.
            if (ZorvPaymentTypes::isSplit(type)) {
                for (const auto& sp : Sql::rows(db, "SELECT paymentType, amount FROM invoice_payment_splits WHERE "
                                                    "invoiceId = ? AND invoiceKind = 'sale'",
                                                {row.value("id")})) {
                    bucket[bucketOf(sp.value("paymentType").toString())] += sp.value("amount").toDouble();
                }
            } else {
                bucket[bucketOf(type)] += total;
                ++bucketCount[bucketOf(type)];
            }
            // The left join keeps lines whose product is missing; the null flag and cost then read
            // as 0, which means not frozen and free of cost. Tax takes each line, gross profit
            // only the unfrozen ones.
            for (const auto& it : Sql::rows(db, "SELECT i.quantity, i.lineTotal, p.costPrice, p.isFrozen FROM "
                                                "salesInvoiceItems i LEFT JOIN products p ON p.id = i.productId WHERE "
                                                "i.invoiceId = ?",
                                            {row.value("id")})) {
                lines += it.value("lineTotal").toDouble();
                if (it.value("isFrozen").toInt() == 0) {
                    gross += it.value("lineTotal").toDouble() - it.value("quantity").toDouble() * it.value("costPrice").toDouble();
                }
            }
        }
        // The model and this loop may add the same doubles in a different order, so the last
        // digits can differ. An absolute tolerance also works for sums of 0, where a relative one
        // does not.
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        QVERIFY2(near(d.amount("totalSales"), totalSales), qPrintable(QString::number(d.amount("totalSales"))));
        QCOMPARE(d.count("salesInvoices"), invoices);
        QVERIFY(near(d.amount("salesDiscounts"), discounts));
        // value() gives 0 for a bucket that no sale reached, so a missing bucket is compared like
        // an empty one.
        for (const QString& b : {QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("deferred"), QStringLiteral("check")}) {
            QVERIFY2(near(d.amount(b + "Sales"), bucket.value(b)), qPrintable(b));
            QCOMPARE(d.count(b + "Sales"), bucketCount.value(b));
        }
        QVERIFY(near(d.amount("salesTax"), lines * 10 / 100.0));
        QVERIFY(near(d.amount("grossProfit"), gross));
        for (int i = 0; i < d.dailySales.size(); ++i) {
            QVERIFY2(near(d.dailySales.at(i).totalSales, daily.value(i)), qPrintable(QString::number(i)));
        }
        // 8 to 24 March is 17 days with both ends. The loop above runs over the model's own
        // points, so without this check a shorter list would pass.
        QCOMPARE(d.dailySales.size(), 17);

        // Each query must name its date column d and its amount v. The period filter is applied
        // here and not in SQL, so the expected figures do not lean on the model's own date
        // conditions.
        const auto sumOf = [&](const QString& sql) {
            double total = 0;
            qint64 n = 0;
            for (const auto& row : Sql::rows(db, sql)) {
                if (inPeriod(row.value("d").toString())) {
                    total += row.value("v").toDouble();
                    ++n;
                }
            }
            return std::pair<double, qint64>{total, n};
        };
        const auto purchases = sumOf("SELECT invoiceDate AS d, total AS v FROM purchaseInvoices WHERE "
                                     "COALESCE(invoiceStatus, 'posted') <> 'voided'");
        QVERIFY(near(d.amount("totalPurchases"), purchases.first));
        QCOMPARE(d.count("purchaseInvoices"), purchases.second);
        const auto returns = sumOf("SELECT returnDate AS d, total AS v FROM salesReturns WHERE "
                                   "COALESCE(returnStatus, 'posted') <> 'voided'");
        QVERIFY(near(d.amount("salesReturns"), returns.first));
        QCOMPARE(d.count("salesReturns"), returns.second);
        const auto expenses = sumOf("SELECT expenseDate AS d, amount AS v FROM expenses");
        QVERIFY(near(d.amount("totalExpenses"), expenses.first));
        // ABS because payments are stored as negative amounts and reported as positive ones.
        const auto paid = sumOf("SELECT entryDate AS d, ABS(amountSigned) AS v FROM partnerLedger WHERE "
                                "partnerKind = 'customer' AND entryType = 'customer_payment'");
        QVERIFY(near(d.amount("customerPayments"), paid.first));
        QCOMPARE(d.count("customerPayments"), paid.second);
        const auto in = sumOf("SELECT transactionDate AS d, amount AS v FROM cashTransactions WHERE transactionType = 'in'");
        const auto out = sumOf("SELECT transactionDate AS d, amount AS v FROM cashTransactions WHERE transactionType = 'out'");
        QVERIFY(near(d.amount("cashBalancePeriod"), in.first - out.first));
        // The derived figures are compared with the sums gathered here rather than with the
        // model's own parts, so an error in a part cannot cancel itself out.
        QVERIFY(near(d.amount("netSales"), totalSales - returns.first - discounts));
        QVERIFY(near(d.amount("netProfitAfterExpenses"), gross - expenses.first));
    }
};

// The Q_OBJECT class lives in this source file, so the generated moc code has to be included after
// it, or the build has no meta-object for the test.
QTEST_MAIN(TestStoreMovementModel)
#include "tst_store_movement_model.moc"
