// The capital snapshot on a real database file: the worked examples of cash
// and stock (negative cash, both zero, a loss-making year), the figures the
// page reads from the all-time sums (voided invoices, quotes and frozen
// products left out), the split bar's slivers and the legend's rounding, and
// how a figure is written.
#include "cash/capital_snapshot.h"
#include "cash/ui/capital_snapshot_page.h"
#include "foundation/uuid_text.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// Rows go straight into the tables instead of through the services, so each test fixes the stored
// amounts and statuses itself.
struct CapitalShop {
    CatalogTestScope scope;

    void cash(const QString& type, double amount) {
        QSqlDatabase db = scope.db();
        TestRows::insert(db, "cashTransactions",
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"transactionType", type}, {"amount", amount},
                          {"transactionDate", "2026-03-01T10:00:00.000"}});
    }
    // Cash rows that leave the box at `balance` (an in and an out row each
    // time, so the figure is a difference and not one row read back).
    void cashBalance(double balance) {
        // For a balance of -500 the out row is 1500, and 1000 - 1500 gives -500. For 4000 the out
        // row is -3000, and subtracting it gives 1000 + 3000.
        cash(QStringLiteral("in"), 1000);
        cash(QStringLiteral("out"), 1000 - balance);
    }
    void product(double qty, double cost, bool frozen = false) {
        // Part of a fresh UUID goes into the name, so that several products of one test do not
        // share one.
        const QString id = scope.addProduct(QStringLiteral("P-") + UuidText::v4().left(8), {}, qty);
        QSqlDatabase db = scope.db();
        // Cost and the frozen flag are set afterwards by a direct update, since the product is
        // added here with only a name and a quantity. Stock is then expected to be worth qty *
        // cost.
        Sql::exec(db, "UPDATE products SET costPrice = ?, isFrozen = ? WHERE id = ?", {cost, frozen ? 1 : 0, id});
    }
    // Sales and purchase invoices take the same columns here, so the table name alone decides
    // which total a row belongs to.
    void invoice(const char* table, double total, const QVariant& status) {
        QSqlDatabase db = scope.db();
        TestRows::insert(db, table,
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch}, {"total", total},
                          {"invoiceDate", "2026-03-02T10:00:00.000"}, {"invoiceStatus", status}});
    }
    void expense(double amount) {
        QSqlDatabase db = scope.db();
        TestRows::insert(db, "expenses",
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"title", "Rent"}, {"amount", amount}, {"expenseDate", "2026-03-03T10:00:00.000"}});
    }
};

// Reads the figures through the real page: it is shown, left to finish loading and asked for its
// snapshot. QTRY_VERIFY cannot be used because it returns without a value on failure, so a failed
// load is reported through the returned snapshot.
CapitalSnapshot loadedOn(CatalogTestScope& scope) {
    CapitalSnapshotPage page(scope.service());
    page.resize(1000, 800);
    page.show();
    if (!QTest::qWaitFor([&] { return !page.isLoading(); }) || !page.errorText().isEmpty()) {
        qWarning() << "load failed:" << page.errorText();
        // NaN equals no finite expectation, so the caller's comparisons fail. A snapshot of zeros
        // would satisfy the row "nothing at all" and hide the failed load.
        return CapitalSnapshot{qQNaN(), qQNaN(), qQNaN(), qQNaN(), qQNaN()};
    }
    // The snapshot is returned by value, so it outlives the page, which is destroyed on leaving.
    return page.snapshot();
}
} // namespace

class TestCapitalSnapshot : public QObject {
    Q_OBJECT
private slots:
    void workedExamples_data() {
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("sales");
        QTest::addColumn<double>("costs"); // purchases + expenses, split 3:1
        QTest::addColumn<double>("working");
        QTest::addColumn<int>("cashPercent");
        QTest::addColumn<int>("stockPercent");
        QTest::addColumn<double>("zakatBase");
        QTest::addColumn<double>("zakat");
        QTest::addColumn<double>("net");
        // Shares go by absolute size: 500 / (500 + 2000) is 20%, although the working capital is
        // -500 + 2000 = 1500. Zakat is 2.5% of that, 37.5.
        QTest::newRow("negative cash, positive total") << -500.0 << 2000.0 << 900.0 << 400.0 << 1500.0 << 20 << 80
                                                       << 1500.0 << 37.5 << 500.0;
        // The working capital of -2000 is cut to a zakat base of 0, while the shares still read
        // 3000 / 4000 = 75% and 25%.
        QTest::newRow("negative total pays no zakat") << -3000.0 << 1000.0 << 0.0 << 0.0 << -2000.0 << 75 << 25
                                                      << 0.0 << 0.0 << 0.0;
        QTest::newRow("both positive") << 4000.0 << 6000.0 << 10000.0 << 8000.0 << 10000.0 << 40 << 60 << 10000.0
                                       << 250.0 << 2000.0;
        // With nothing to divide by, the shares fall back to half and half instead of 0 / 0.
        QTest::newRow("nothing at all") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 50 << 50 << 0.0 << 0.0 << 0.0;
        // Zakat follows the capital and not the year's result: the net is 100 - 120 = -20, yet
        // 2.5% of the 100 in cash is still due.
        QTest::newRow("sales below costs") << 100.0 << 0.0 << 100.0 << 120.0 << 100.0 << 100 << 0 << 100.0 << 2.5
                                           << -20.0;
    }
    void workedExamples() {
        QFETCH(double, cash);
        QFETCH(double, stock);
        QFETCH(double, sales);
        QFETCH(double, costs);
        QFETCH(double, working);
        QFETCH(int, cashPercent);
        QFETCH(int, stockPercent);
        QFETCH(double, zakatBase);
        QFETCH(double, zakat);
        QFETCH(double, net);
        CapitalShop shop;
        shop.cashBalance(cash);
        if (stock > 0) {
            // A stock of 2000 becomes 500 pieces at a cost of 4, so neither the quantity nor the
            // cost alone can pass for the stock value.
            shop.product(stock / 4, 4);
        }
        // Rows the figures must leave out: a voided sale, a quote, a voided
        // purchase, a frozen product.
        shop.invoice("salesInvoices", 5000, QStringLiteral("voided"));
        shop.invoice("salesInvoices", 7000, QStringLiteral("quote"));
        shop.invoice("purchaseInvoices", 3000, QStringLiteral("voided"));
        // If frozen products counted, this one would add 10 * 99 = 990 to the stock.
        shop.product(10, 99, true);
        if (sales > 0) {
            // Two halves make the sales figure a sum over rows, so reading a single invoice would
            // fall short.
            shop.invoice("salesInvoices", sales / 2, QStringLiteral("posted"));
            shop.invoice("salesInvoices", sales / 2, QStringLiteral("posted"));
        }
        if (costs > 0) {
            // Costs of 400 become a purchase of 300 and an expense of 100. Both factors are exact
            // in binary, so the split adds no rounding error.
            shop.invoice("purchaseInvoices", costs * 0.75, QStringLiteral("posted"));
            shop.expense(costs * 0.25);
        }

        const CapitalSnapshot s = loadedOn(shop.scope);
        // QCOMPARE on doubles allows a tiny relative difference, which shrinks to nothing when the
        // expected value is 0, so the zero rows need an exact zero.
        QCOMPARE(s.cash, cash);
        QCOMPARE(s.stock, stock);
        QCOMPARE(s.sales, sales);
        QCOMPARE(s.purchases + s.expenses, costs);
        QCOMPARE(s.workingCapital(), working);
        QCOMPARE(s.cashPercent(), cashPercent);
        QCOMPARE(s.stockPercent(), stockPercent);
        QCOMPARE(s.zakatBase(), zakatBase);
        QCOMPARE(s.zakat(), zakat);
        QCOMPARE(s.operatingNet(), net);
        // A net of exactly zero counts as rising; two of the rows reach this edge.
        QCOMPARE(s.operatingNetRising(), net >= 0);
        QCOMPARE(s.cashShare() + s.stockShare(), 1.0);
    }

    void barAndLegend_data() {
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("stock");
        QTest::addColumn<int>("cashWeight");
        QTest::addColumn<int>("stockWeight");
        QTest::addColumn<int>("cashPercent");
        QTest::addColumn<int>("stockPercent");
        QTest::newRow("half and half when empty") << 0.0 << 0.0 << 500 << 500 << 50 << 50;
        // The cash share is about a millionth, so its weight out of 1000 rounds to 0 and is lifted
        // to 1. The legend has no such floor and shows 0%.
        QTest::newRow("a tiny cash share keeps a sliver") << 1.0 << 1e6 << 1 << 1000 << 0 << 100;
        QTest::newRow("no stock keeps a sliver") << 250.0 << 0.0 << 1000 << 1 << 100 << 0;
        // 5 / 200 is 2.5% and 195 / 200 is 97.5%; both round up, to 3 and 98. The finer weights,
        // 25 and 975, still add to 1000.
        QTest::newRow("shares rounded each alone add to 101") << 5.0 << 195.0 << 25 << 975 << 3 << 98;
        QTest::newRow("negative cash counts by its size") << -500.0 << 2000.0 << 200 << 800 << 20 << 80;
        QTest::newRow("not a number reads half") << qQNaN() << 10.0 << 500 << 500 << 50 << 50;
    }
    // The snapshot is filled by hand, because the bar and legend arithmetic needs no database or
    // page.
    void barAndLegend() {
        QFETCH(double, cash);
        QFETCH(double, stock);
        CapitalSnapshot s;
        s.cash = cash;
        s.stock = stock;
        QTEST(s.cashBarWeight(), "cashWeight");
        QTEST(s.stockBarWeight(), "stockWeight");
        QTEST(s.cashPercent(), "cashPercent");
        QTEST(s.stockPercent(), "stockPercent");
        // A NaN share would fail here too, since every ordered comparison with NaN is false.
        QVERIFY(s.cashShare() >= 0 && s.cashShare() <= 1);
    }

    void figureText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("grouped whole") << 1500.0 << "1,500";
        QTest::newRow("millions with a half") << 1234567.5 << "1,234,567.5";
        QTest::newRow("zakat of 1,500") << 37.5 << "37.5";
        QTest::newRow("three decimals at most") << 1.23456 << "1.235";
        // Digits must be grouped after rounding: 999.9996 has no thousands until it becomes 1000.
        QTest::newRow("rounding carries into the thousands") << 999.9996 << "1,000";
        QTest::newRow("sum with binary noise") << 0.1 + 0.2 << "0.3";
        // The mark keeps the minus sign in front of the digits when the figure stands in
        // right-to-left text.
        QTest::newRow("negative starts with a left-to-right mark")
            << -2000.0 << QString(QChar(0x200E)) + QStringLiteral("-2,000");
        // Once rounded to 0, the figure has to lose both its minus sign and the mark.
        QTest::newRow("negative below a thousandth reads zero") << -0.0004 << "0";
        QTest::newRow("not a number") << qQNaN() << "0";
    }
    void figureText() {
        QFETCH(double, value);
        QTEST(CapitalSnapshot::figureText(value), "text");
    }

    void pageShowsTheFigures() {
        CapitalShop shop;
        shop.cashBalance(-500);
        shop.product(500, 4);
        shop.invoice("salesInvoices", 100, QStringLiteral("posted"));
        shop.invoice("purchaseInvoices", 90, QStringLiteral("posted"));
        shop.expense(30);
        CapitalSnapshotPage page(shop.scope.service());
        page.resize(1000, 800);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        // Labels are found by object name, so those names must stay in step with the page; a
        // missing label would give a null pointer here.
        const auto text = [&](const char* name) { return page.findChild<QLabel*>(QLatin1String(name))->text(); };
        // Removes the direction isolates and the left-to-right mark, so that a legend's ending can
        // be compared by its visible characters.
        const auto plain = [&](const char* name) {
            return text(name).remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar(0x200E));
        };
        QCOMPARE(text("capitalWorkingCapital"), QStringLiteral("1,500"));
        // Checked on the raw text, because the stripped form below can no longer show that the
        // mark precedes the minus sign.
        QVERIFY(text("capitalLegendCash").contains(QString(QChar(0x200E)) + QStringLiteral("-500")));
        QVERIFY2(plain("capitalLegendCash").endsWith(QStringLiteral("  -500  (20%)")),
                 qPrintable(plain("capitalLegendCash")));
        QVERIFY2(plain("capitalLegendStock").endsWith(QStringLiteral("  2,000  (80%)")),
                 qPrintable(plain("capitalLegendStock")));
        QCOMPARE(text("capitalSales"), QStringLiteral("100"));
        QCOMPARE(text("capitalPurchases"), QStringLiteral("90"));
        QCOMPARE(text("capitalExpenses"), QStringLiteral("30"));
        // 100 in sales less 90 in purchases and 30 in expenses leaves -20.
        QCOMPARE(text("capitalNet"), QString(QChar(0x200E)) + QStringLiteral("-20"));
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("capitalNet"))->property("rising").toBool(), false);
        QCOMPARE(text("capitalZakat"), QStringLiteral("37.5"));
    }
};

// The page is a widget, so the test needs the full application object that this macro creates.
QTEST_MAIN(TestCapitalSnapshot)
#include "tst_capital_snapshot.moc"
