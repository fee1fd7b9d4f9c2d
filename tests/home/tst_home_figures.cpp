// The home dashboard's domain: figures by period on a real database with a
// fixed clock, their 45-second caches and the emptying after a sale, the
// period days, the change percent, low stock, the quick search, the tiles
// and the bell count.
#include "core/domain_context.h"
#include "core/security_preferences.h"
#include "foundation/uuid_text.h"
#include "reports/dashboard_period_bounds.h"
#include "home/dashboard_tile_shortcuts.h"
#include "home/dashboard_tiles.h"
#include "home/figure_change.h"
#include "home/home_alert_count.h"
#include "reports/dashboard_figures_service.h"
#include "home/home_money_format.h"
#include "home/home_quick_search.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "settings/held_store_settings.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/sqlite_work_count.h"
#include "support/test_rows.h"

#include <QtTest>

namespace {
// The helpers below insert rows straight into tables, so they must carry the ids of the
// organization and branch the scope signs in with; once the session moves to another branch, the
// figures no longer count them.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// One shop per test: a database with a product, a clock the test can move and the figures service
// under test. The service's clock captures this, so a Shop must stay where it was built; a copy's
// service would go on reading the first one's time.
struct Shop {
    CatalogTestScope scope;
    // Tests move time by assigning this field. 15:00 lies after the 10:00 that sale() puts on its
    // invoices, and the week of this Wednesday runs from Monday 14 December, the month from the
    // 1st and the last 30 days from 17 November.
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(15, 0)); // a Wednesday
    // Members are built in the order they are declared, so scope has to stay above this line: its
    // services are asked for here. The clock is a lambda and not a value, which lets a later
    // change of now reach the service.
    DashboardFiguresService figures{scope.service().context(), scope.service().reports(), scope.service().inventory(),
                                    [this]() { return now; }};
    QString product;

    // Leaves a single product with 100 in stock, enough for the small sales of these tests, and a
    // cost of 2 written directly to its row.
    Shop() {
        product = scope.addProduct(QStringLiteral("Tea"), {}, 100);
        QSqlDatabase db = scope.db();
        Sql::exec(db, "UPDATE products SET costPrice = 2 WHERE id = ?", {product});
    }
    // Posts a cash sale through the real invoicing service and returns its id. A status, when
    // given, is written over the stored one afterwards by SQL, so whatever createSale did on
    // posting stays done; an empty status keeps what createSale wrote.
    QString sale(const QDate& day, double qty, double price, const QString& status = QString()) {
        InvoiceCreateInput in;
        in.invoiceDate = QDateTime(day, QTime(10, 0));
        InvoiceLineInput l;
        l.productId = product;
        l.quantity = qty;
        l.unitPrice = price;
        in.lines = {l};
        in.paymentKind = PaymentKind::Cash;
        // Keeps sales out of the cash box, so a test that uses this helper gets a balance made up
        // of its cash() rows alone.
        in.recordCashBoxMovement = false;
        const QString id = scope.service().invoicing().createSale(in).invoiceId;
        if (!status.isEmpty()) {
            QSqlDatabase db = scope.db();
            Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = ? WHERE id = ?",
                      {status, id});
        }
        return id;
    }
    // Writes the invoice header and nothing else: no lines, no stock and no cash movement. That
    // makes the total free to choose, and the cost of the product has no part in it.
    void purchase(const QString& date, double total, const QString& status = QStringLiteral("posted")) {
        QSqlDatabase db = scope.db();
        TestRows::insert(db, "purchaseInvoices",
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch}, {"total", total},
                          {"invoiceDate", date}, {"invoiceStatus", status}});
    }
    // The date is taken as text because a test needs a time finer than a millisecond, which
    // QDateTime cannot hold.
    void expense(const QString& date, double amount) {
        QSqlDatabase db = scope.db();
        TestRows::insert(db, "expenses",
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch}, {"title", "Rent"},
                          {"amount", amount}, {"expenseDate", date}});
    }
    // The amount is given as a positive number; the type, "in" or "out", decides its sign in the
    // balance.
    void cash(const QString& date, const QString& type, double amount) {
        QSqlDatabase db = scope.db();
        TestRows::insert(db, "cashTransactions",
                         {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"transactionType", type}, {"amount", amount}, {"transactionDate", date}});
    }
};

using Days = DashboardPeriodBounds::Days;
} // namespace

// Lets the enum travel in a QVariant, which is how addColumn and QFETCH carry test data. The macro
// specializes a Qt template, so it has to stand at global scope, outside the unnamed namespace
// above.
Q_DECLARE_METATYPE(DashboardKpiPeriod)

class TestHomeFigures : public QObject {
    Q_OBJECT
private slots:
    // Rows give the period, the present day and the first day expected. Both ends count, so 30
    // days up to 30 June start 29 days earlier, on 1 June. A week starts on Monday: Sunday 20
    // December still belongs to the week of the 14th.
    void periodDays_data() {
        QTest::addColumn<DashboardKpiPeriod>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::newRow("week on a Sunday") << DashboardKpiPeriod::week << QDate(2026, 12, 20) << QDate(2026, 12, 14);
        QTest::newRow("week on a Monday") << DashboardKpiPeriod::week << QDate(2026, 12, 14) << QDate(2026, 12, 14);
        QTest::newRow("month on the 1st") << DashboardKpiPeriod::month << QDate(2026, 3, 1) << QDate(2026, 3, 1);
        QTest::newRow("today") << DashboardKpiPeriod::today << QDate(2026, 3, 1) << QDate(2026, 3, 1);
        QTest::newRow("30 days on 30 June") << DashboardKpiPeriod::last30Days << QDate(2026, 6, 30) << QDate(2026, 6, 1);
        // Summer time began on 29 March: still 30 calendar days, not 31.
        QTest::newRow("30 days across summer time")
            << DashboardKpiPeriod::last30Days << QDate(2026, 4, 10) << QDate(2026, 3, 12);
        // A week that holds the change still starts on Monday, not Sunday.
        QTest::newRow("week across summer time") << DashboardKpiPeriod::week << QDate(2026, 3, 29) << QDate(2026, 3, 23);
    }
    // The last day is today in each row. All time has no bounds, so daysOf returns an empty result
    // for it and a caller must check before reading from or to.
    void periodDays() {
        QFETCH(DashboardKpiPeriod, period);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        const auto days = DashboardPeriodBounds::daysOf(period, today);
        // QVERIFY leaves the function on failure, so the two lines below never read an empty
        // result.
        QVERIFY(days);
        QCOMPARE(days->from, from);
        QCOMPARE(days->to, today);
        QVERIFY(!DashboardPeriodBounds::daysOf(DashboardKpiPeriod::allTime, today));
    }

    // Row names read from previous to current, while the columns hold current first. The change is
    // measured against the size of the previous figure without its sign: 200 to 250 is 50 / 200 =
    // 25 %, and -100 to -150 is -50 / 100 = -50 %.
    void changePercent_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("direction");
        QTest::newRow("200 to 250") << 250.0 << 200.0 << 25.0 << int(FigureChange::Direction::up);
        // Nothing can be divided by a previous figure of 0, so growth from zero is set at 100 %,
        // and zero to zero at 0 % and flat.
        QTest::newRow("0 to 40") << 40.0 << 0.0 << 100.0 << int(FigureChange::Direction::up);
        QTest::newRow("both 0") << 0.0 << 0.0 << 0.0 << int(FigureChange::Direction::flat);
        // A negative net that improves reads as up 50 %, not "up -50 %".
        QTest::newRow("-100 to -50") << -50.0 << -100.0 << 50.0 << int(FigureChange::Direction::up);
        QTest::newRow("-100 to -150") << -150.0 << -100.0 << -50.0 << int(FigureChange::Direction::down);
        QTest::newRow("positive down") << 150.0 << 200.0 << -25.0 << int(FigureChange::Direction::down);
    }
    void changePercent() {
        QFETCH(double, current);
        QFETCH(double, previous);
        QTEST(FigureChange::percent(current, previous), "percent");
        // Directions are compared as int because the column was declared as int; the type named in
        // addColumn has to match the one tested.
        QTEST(int(FigureChange::direction(current, previous)), "direction");
    }

    // Sales are spread so that each wider period takes in one more of them: today 100, the week
    // 100 + 30 + 50 = 180, the month 200, the last 30 days 207, all time 1207. A sale counted in
    // the wrong period therefore shows as a distinct sum.
    void figuresPerPeriod() {
        Shop shop;
        shop.sale(QDate(2026, 12, 16), 2, 50);          // today: 100
        shop.sale(QDate(2026, 12, 14), 1, 30);          // Monday: 30
        shop.sale(QDate(2026, 12, 1), 1, 20);           // this month: 20
        shop.sale(QDate(2026, 11, 20), 1, 7);           // last 30 days: 7
        shop.sale(QDate(2026, 1, 5), 1, 1000);          // all time only
        // With the quote below, this would raise today's sales from 100 to 200 if the status were
        // ignored.
        shop.sale(QDate(2026, 12, 16), 1, 70, "voided"); // never
        shop.sale(QDate(2026, 12, 16), 1, 30, "quote");  // never
        // Lies on Tuesday: in the week but not in today. It shows that an explicit "posted" status
        // counts like the one createSale leaves.
        shop.sale(QDate(2026, 12, 15), 1, 50, "posted"); // counts
        shop.purchase("2026-12-16T09:00:00.000", 40);
        shop.purchase("2026-12-16T09:00:00.000", 500, "voided");
        shop.purchase("2026-12-02T09:00:00.000", 10);
        shop.expense("2026-12-16T23:59:59.999", 5);
        // Half a millisecond after the last bound of the day, so today's expenses stay at 5, while
        // all time, which has no upper bound, gives 5 + 1000 = 1005.
        shop.expense("2026-12-16T23:59:59.999500", 1000); // past the day's last millisecond
        shop.cash("2026-12-16T08:00:00.000", "in", 90);
        shop.cash("2026-12-16T08:30:00.000", "out", 15);
        // Older than the 30-day window, so a balance cut to any of the bounded periods would miss
        // it. The box holds 90 - 15 + 200 = 275.
        shop.cash("2026-10-01T08:30:00.000", "in", 200);

        const DashboardFigures today = shop.figures.figuresForPeriod(DashboardKpiPeriod::today);
        QCOMPARE(today.sales, 100.0);
        QCOMPARE(today.purchases, 40.0);
        QCOMPARE(today.expenses, 5.0);
        // The cash box holds what came in less what went out, whatever the
        // period: not the day's movement of 75.
        QCOMPARE(today.cashBalance, 275.0);
        // 100 bought, 2 + 1 + 1 + 1 + 1 + 1 + 1 sold (the quote and the
        // voided sale moved nothing back or did not post stock): the present
        // value whatever the period.
        const double stock = shop.figures.kpiSummary().stockValue;
        // The figures of a period and the all-time summary must agree on the stock value, since
        // stock is a present state and not a movement within days.
        QCOMPARE(today.stockValue, stock);
        QVERIFY(stock > 0);

        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::week).sales, 180.0);
        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::month).sales, 200.0);
        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::month).purchases, 50.0);
        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::last30Days).sales, 207.0);
        const DashboardFigures all = shop.figures.figuresForPeriod(DashboardKpiPeriod::allTime);
        QCOMPARE(all.sales, 1207.0);
        QCOMPARE(all.expenses, 1005.0);
        QCOMPARE(all.cashBalance, 275.0);
        // Sales less purchases less expenses, 152 here; the voided purchase of 500 is left out and
        // the cash balance plays no part.
        QCOMPARE(all.net(), 1207.0 - 50.0 - 1005.0);

        // A range that ends before it starts matches nothing.
        const DashboardFigures none = shop.figures.kpiTotalsBetween(QDate(2026, 12, 16), QDate(2026, 12, 1));
        // The range runs backwards, from 16 to 1 December. The three sums are 0, but the balance
        // is still worked out, as it depends on the end of the range and not on its start.
        QCOMPARE(none.sales + none.purchases + none.expenses, 0.0);
        // The box at the range's end (1 December) held the October receipt.
        QCOMPARE(none.cashBalance, 200.0);
    }

    // The home's cash figure is the cash box balance (sum in less sum out of
    // the cash rows) in every period, read after sales, purchases and
    // receipts on several days; the net of the greeting stays sales less
    // purchases less expenses.
    void cashFigureIsTheBoxBalance_data() {
        QTest::addColumn<DashboardKpiPeriod>("period");
        QTest::newRow("all time") << DashboardKpiPeriod::allTime;
        QTest::newRow("today") << DashboardKpiPeriod::today;
        QTest::newRow("week") << DashboardKpiPeriod::week;
        QTest::newRow("month") << DashboardKpiPeriod::month;
        QTest::newRow("30 days") << DashboardKpiPeriod::last30Days;
    }
    void cashFigureIsTheBoxBalance() {
        QFETCH(DashboardKpiPeriod, period);
        Shop shop;
        // The days are chosen by period: the 16th is in all of them, the 10th only in the month,
        // the 30 days and all time, and 2 November only in all time. A balance limited to the
        // period would therefore fail for the shorter ones.
        for (const QDate& day : {QDate(2026, 12, 16), QDate(2026, 12, 10), QDate(2026, 11, 2)}) {
            InvoiceCreateInput in;
            in.invoiceDate = QDateTime(day, QTime(10, 0));
            InvoiceLineInput l;
            l.productId = shop.product;
            l.quantity = 3;
            l.unitPrice = 12.5;
            in.lines = {l};
            in.paymentKind = PaymentKind::Cash;
            // Unlike Shop::sale, this input leaves recordCashBoxMovement at its default, so the
            // sale puts 3 × 12.5 = 37.5 into the box.
            shop.scope.service().invoicing().createSale(in);
            // The same input serves for the purchase with just the price changed, which takes 3 ×
            // 4 = 12 out of the box on the same day.
            in.lines[0].unitPrice = 4;
            shop.scope.service().invoicing().createPurchase(in);
        }
        shop.cash("2026-12-01T08:00:00.000", "in", 60);
        shop.cash("2026-12-16T09:00:00.000", "out", 7.25);
        QSqlDatabase db = shop.scope.db();
        // Works the balance out from the table without the service, as an independent check. An
        // aggregate without GROUP BY gives one row even on an empty table and COALESCE turns its
        // null into 0, so there is a value to read.
        const double box =
            Sql::scalar(db, "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) "
                            "FROM cashTransactions")
                ->toDouble();
        // Pins the expected sum first: 3 × 25.5 + 60 - 7.25 = 129.25. Otherwise the service and
        // the query could agree on a box that the sales and purchases never reached.
        QCOMPARE(box, 3 * (37.5 - 12) + 60 - 7.25);
        const DashboardFigures figures = shop.figures.figuresForPeriod(period);
        QCOMPARE(figures.cashBalance, box);
        QCOMPARE(figures.net(), figures.sales - figures.purchases - figures.expenses);
    }

    // Two caches are followed side by side, the one per period and the all-time summary. Reading a
    // figure is what fills its cache, so the order of sales, clock moves and reads matters: a read
    // added in between would start a new 45 seconds.
    void cacheLastsFortyFiveSecondsAndASaleEmptiesIt() {
        Shop shop;
        shop.sale(QDate(2026, 12, 16), 1, 10);
        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::today).sales, 10.0);
        QCOMPARE(shop.figures.kpiSummary().sales, 10.0);
        // Written behind the service's back: the cached figures stand.
        shop.sale(QDate(2026, 12, 16), 1, 5);
        shop.now = shop.now.addSecs(44);
        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::today).sales, 10.0);
        QCOMPARE(shop.figures.kpiSummary().sales, 10.0);
        // Brings the age to exactly 45 seconds, which already counts as expired. Both reads below
        // then fetch 10 + 5 = 15 and store it with the new time.
        shop.now = shop.now.addMSecs(1000);
        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::today).sales, 15.0);
        QCOMPARE(shop.figures.kpiSummary().sales, 15.0);

        // The clock set back makes an entry stale, not fresh for hours.
        shop.sale(QDate(2026, 12, 16), 1, 1);
        // The entries now carry a time almost an hour ahead of the clock. Their negative age is
        // below 45 seconds, so a plain age check would keep serving 15.
        shop.now = shop.now.addSecs(-3600);
        QCOMPARE(shop.figures.kpiSummary().sales, 16.0);
        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::today).sales, 16.0);

        // After a sale the caches are emptied and the new sale shows at once.
        shop.sale(QDate(2026, 12, 16), 1, 4);
        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::today).sales, 16.0);
        // The clock has not moved since the read of 16, so emptying the caches is the one thing
        // that can bring the 20.
        shop.figures.invalidateDashboardCaches();
        QCOMPARE(shop.figures.figuresForPeriod(DashboardKpiPeriod::today).sales, 20.0);
    }

    // The second read comes at the same clock time and without invalidation, so a cache that knew
    // only its age would hand the first branch's 10 to the second.
    void allTimeCacheFollowsTheBranch() {
        Shop shop;
        shop.sale(QDate(2026, 12, 16), 1, 10);
        QCOMPARE(shop.figures.kpiSummary().sales, 10.0);
        shop.scope.service().context().setSession(
            AppUserSession{kOrg, QStringLiteral("br-2"), QStringLiteral("user-1"), "owner", "owner"});
        QCOMPARE(shop.figures.kpiSummary().sales, 0.0);
    }

    // Checks order, limit, threshold and what is left out. The arguments are the number of rows
    // and the highest quantity that still counts as low; rows come with the lowest quantity first,
    // then by name.
    void lowStock() {
        Shop shop;
        QSqlDatabase db = shop.scope.db();
        for (int i = 0; i < 17; ++i) {
            shop.scope.addProduct(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')));
        }
        // Starts with a stock of 1 so that the product has a stock row for the UPDATE to change.
        // At -3 it comes before the products at 0, although its name sorts last.
        const QString negative = shop.scope.addProduct(QStringLiteral("Zed"), {}, 1);
        Sql::exec(db, "UPDATE product_stock SET qty = -3 WHERE productId = ?", {negative});
        const QString hidden = shop.scope.addProduct(QStringLiteral("Hidden"));
        Sql::exec(db, "UPDATE products SET isHidden = 1 WHERE id = ?", {hidden});
        // This product and the hidden one have no stock either, yet the counts below have no room
        // for them: 18 is P00 to P16 plus Zed.
        shop.scope.addProduct(QStringLiteral("Service"), {}, 0, true);
        const auto rows = shop.figures.lowStockProducts(16, 0);
        QCOMPARE(int(rows.size()), 16);
        QCOMPARE(rows.front().name, QStringLiteral("Zed"));
        QCOMPARE(rows.front().stockQty, -3.0);
        QCOMPARE(rows.at(1).name, QStringLiteral("P00"));
        // Sixteen rows are Zed and then P00 to P14; P15 and P16 fall past the limit.
        QCOMPARE(rows.back().name, QStringLiteral("P14"));
        // Tea holds 100: only a threshold of 100 lists it.
        QCOMPARE(int(shop.figures.lowStockProducts(40, 99).size()), 18);
        // The threshold itself counts as low: Tea with 100 joins at 100 and not at 99.
        QCOMPARE(int(shop.figures.lowStockProducts(40, 100).size()), 19);
    }

    // The low-stock list reads about as many rows as it shows: the steps
    // SQLite takes stay the same for 400 products as for 4,000 (a quarter
    // of them stocked above the threshold, the rest without stock).
    void lowStockWorkDoesNotGrowWithTheCatalogue() {
        Shop shop;
        QSqlDatabase db = shop.scope.db();
        const QString warehouse = shop.scope.service().inventory().getDefaultWarehouseId();
        qint64 steps[2] = {0, 0};
        for (const int round : {0, 1}) {
            // One transaction around the inserts spares SQLite a commit for each row, which would
            // make thousands of them slow.
            QVERIFY(db.transaction());
            // The second round adds to the first, items 400 to 3999 on top of 0 to 399, so the
            // same database is measured at both sizes.
            for (int i = round == 0 ? 0 : 400; i < (round == 0 ? 400 : 4000); ++i) {
                const QString id = QStringLiteral("ls-%1").arg(i);
                // The number is padded to five digits so that names sort as numbers do; without it
                // "Item 10" would come before "Item 2" and the expected first and last rows would
                // not hold.
                TestRows::insert(db, "products",
                                 {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch},
                                  {"name", QStringLiteral("Item %1").arg(i, 5, 10, QLatin1Char('0'))},
                                  {"salePrice", 1.0}, {"costPrice", 1.0}, {"createdAt", "2026-01-01T00:00:00.000"}});
                // Every fourth item holds 50, above the threshold of 5. The others get no stock
                // row at all and must still be listed, as quantity 0.
                if (i % 4 == 0) {
                    TestRows::insert(db, "product_stock",
                                     {{"id", QStringLiteral("st-%1").arg(i)}, {"organizationId", kOrg},
                                      {"branchId", kBranch}, {"productId", id}, {"warehouseId", warehouse},
                                      {"qty", 50.0}});
                }
            }
            QVERIFY(db.commit());
            // Created after the inserts and read straight after the query, so the steps counted
            // are those of the list alone.
            SqliteWorkCount work(db);
            const auto rows = shop.figures.lowStockProducts(16, 5);
            steps[round] = work.steps();
            QCOMPARE(int(rows.size()), 16);
            QCOMPARE(rows.front().name, QStringLiteral("Item 00001"));
            // Leaving out the multiples of four, the sixteenth name is 21: 1-3, 5-7, 9-11, 13-15,
            // 17-19, 21. The larger catalogue gives the same rows, as the new names sort after
            // these.
            QCOMPARE(rows.back().name, QStringLiteral("Item 00021"));
        }
        // Ten times the products may cost at most twice the steps. A query that walked the whole
        // catalogue would need about ten times as many and fail.
        QVERIFY2(steps[1] <= 2 * steps[0],
                 qPrintable(QStringLiteral("steps: %1 for 400 products, %2 for 4000").arg(steps[0]).arg(steps[1])));
    }

    // A product hit's stock reads as quantities do in the lists and
    // reports: a whole quantity without decimals, grouped; a fraction with
    // two decimals; never "0.0"; in both languages.
    void quickSearchStockText_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("none, arabic") << 0.0 << false << QStringLiteral("مخزون: 0");
        QTest::newRow("none, english") << 0.0 << true << QStringLiteral("Stock: 0");
        QTest::newRow("whole") << 12.0 << false << QStringLiteral("مخزون: 12");
        QTest::newRow("a fraction") << 2.5 << true << QStringLiteral("Stock: 2.50");
        QTest::newRow("thousands") << 1500.0 << false << QStringLiteral("مخزون: 1,500");
    }
    void quickSearchStockText() {
        QFETCH(double, stock);
        QFETCH(bool, english);
        QFETCH(QString, subtitle);
        Shop shop;
        shop.scope.addProduct(QStringLiteral("Cardamom"), {}, stock);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // The lower-case start of the name is enough to find "Cardamom", and Tea does not match,
        // which leaves one hit.
        const auto hits = HomeQuickSearch(shop.scope.service()).globalQuickSearch(QStringLiteral("carda"));
        // The language is shared by the whole process. It is put back before the checks because a
        // failing QCOMPARE returns at once and would leave English set for the tests that follow.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(int(hits.size()), 1);
        QCOMPARE(hits.front().hitType, QStringLiteral("product"));
        QCOMPARE(hits.front().subtitle, subtitle);
    }

    // Covers the order and number of hits, the fields searched, special characters and invoices
    // found by id. The steps build on one another: the currency change and the voiding at the end
    // alter what later searches return.
    void quickSearch() {
        Shop shop;
        QSqlDatabase db = shop.scope.db();
        // Twenty customers and, further down, nine products match the same word, more of each than
        // the result shows, so the limits are put to the test.
        for (int i = 0; i < 20; ++i) {
            TestRows::insert(db, "customers",
                             {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                              {"name", QStringLiteral("Ahmad %1").arg(i, 2, 10, QLatin1Char('0'))},
                              {"createdAt", "2026-01-01T00:00:00.000"}});
        }
        TestRows::insert(db, "customers",
                         {{"id", "c-phone"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", "Samir"},
                          {"phone", "0555 123"}, {"createdAt", "2026-01-01T00:00:00.000"}});
        TestRows::insert(db, "customers",
                         {{"id", "c-arch"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", "Ahmad old"},
                          {"archivedAt", "2026-02-01T00:00:00.000"}, {"createdAt", "2026-01-01T00:00:00.000"}});
        for (int i = 0; i < 9; ++i) {
            shop.scope.addProduct(QStringLiteral("Ahmad tea %1").arg(i));
        }
        // Spaces around the text and the case of its letters make no difference. Of the 16 hits
        // the first eight are customers by name, and products follow from index 8.
        const auto hits = HomeQuickSearch(shop.scope.service()).globalQuickSearch(QStringLiteral(" ahmad "));
        QCOMPARE(int(hits.size()), 16);
        QCOMPARE(hits.front().hitType, QStringLiteral("customer"));
        QCOMPARE(hits.front().title, QStringLiteral("Ahmad 00"));
        QCOMPARE(hits.front().subtitle, QStringLiteral("عميل"));
        QCOMPARE(hits.at(7).title, QStringLiteral("Ahmad 07"));
        QCOMPARE(hits.at(8).hitType, QStringLiteral("product"));
        QCOMPARE(hits.at(8).subtitle, QStringLiteral("مخزون: 0"));

        HomeQuickSearch search(shop.scope.service());
        QCOMPARE(search.globalQuickSearch(QStringLiteral("555")).front().id, QStringLiteral("c-phone"));
        // The one customer with "old" in the name is archived, so nothing is found.
        QVERIFY(search.globalQuickSearch(QStringLiteral("old")).empty());
        // Wildcards and quotes are the user's text, never the pattern's.
        QVERIFY(search.globalQuickSearch(QStringLiteral("%_'")).empty());
        QVERIFY(search.globalQuickSearch(QStringLiteral("   ")).empty());
        QVERIFY(search.globalQuickSearch(QStringLiteral("\\")).empty());
        // A percent sign inside the word costs no hits: the same 16 come back as for the plain
        // word.
        QCOMPARE(int(search.globalQuickSearch(QStringLiteral("Ah%mad")).size()), 16);
        // In C++ escapes the input is a single backslash between two letters, and the pattern
        // holds two. The doubled one stands for a literal backslash in a LIKE with an escape
        // character; the outer percent signs let the text match anywhere.
        QCOMPARE(HomeQuickSearch::containsPattern(QStringLiteral("a\\b")), QStringLiteral("%a\\\\b%"));

        const QString id = shop.sale(QDate(2026, 12, 16), 2, 5);
        const QString quote = shop.sale(QDate(2026, 12, 16), 1, 5, "quote");
        // The first eight characters of the id are enough to find an invoice.
        const auto invoices = search.globalQuickSearch(id.left(8));
        QCOMPARE(int(invoices.size()), 1);
        QCOMPARE(invoices.front().hitType, QStringLiteral("sale_invoice"));
        QCOMPARE(invoices.front().title, QStringLiteral("فاتورة بيع"));
        // The payment reads as its label, not the stored code, and the date
        // as the screens show it.
        QCOMPARE(invoices.front().subtitle, QStringLiteral("عميل نقدي — 10.00 دولار (نقدي) — 2026/12/16 - 10:00:00 ص"));
        // The total in the store's currency and decimals, as the lists show it.
        HeldStoreSettings& settings = shop.scope.service().context().storeSettings();
        StoreSettingsBundle store = settings.bundle();
        store.baseCurrencyCode = QStringLiteral("KWD");
        store.currencyParts = 3;
        // The bundle is a local copy, so the new currency takes effect with this save. The search
        // object built earlier shows it at once, three decimals included, so it does not hold on
        // to the settings it started with.
        settings.save(settings.loaded(), store, shop.scope.service().context().security());
        QCOMPARE(search.globalQuickSearch(id.left(8)).front().subtitle,
                 QStringLiteral("عميل نقدي — 10.000 KWD (نقدي) — 2026/12/16 - 10:00:00 ص"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QString english = search.globalQuickSearch(id.left(8)).front().subtitle;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QVERIFY2(english.contains(QStringLiteral(" — 10.000 KWD (")), qPrintable(english));
        QVERIFY(search.globalQuickSearch(quote.left(8)).empty());
        // Voiding comes last because it takes the invoice out of the search, as the quote status
        // did for the other one.
        shop.scope.service().invoicing().voidSaleInvoice(id);
        QVERIFY(search.globalQuickSearch(id.left(8)).empty());
    }

    // The list fixes both which tiles are shown and their order; the two title lists below run
    // parallel to it by index, so a new tile has to be added at the same place in all three.
    void tilesForTheSession() {
        CatalogTestScope scope;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        const QStringList ten = {"sales", "purchases", "customers", "suppliers", "banks", "cash",
                                 "expenses", "inventory", "queries", "zorv_cloud"};
        // A stored order changes nothing on screen.
        QCOMPARE(DashboardTiles::visibleInOrder(true, {"queries", "sales", "cash"}), ten);
        QStringList nine = ten;
        nine.removeAll("queries");
        // Without the queries tile the other nine keep their order and the gap closes.
        QCOMPARE(DashboardTiles::visibleInOrder(false), nine);
        QVERIFY(DashboardTiles::queriesTileShown(scope.service().context())); // the owner
        scope.service().context().clearSession();
        QVERIFY(DashboardTiles::queriesTileShown(scope.service().context())); // no session: the guest
        scope.signInAs(QStringLiteral("cashier"));
        const bool cashierSees = DashboardTiles::queriesTileShown(scope.service().context());
        // The cashier is the one of the three cases that does not see the tile; clearing the
        // session does not hide it.
        QVERIFY(!cashierSees);

        const QStringList arabic = {"إدارة المبيعات", "إدارة المشتريات", "إدارة العملاء",    "إدارة الموردين",
                                    "إدارة البنوك والشيكات", "إدارة الصندوق", "إدارة المصاريف", "إدارة المخزون",
                                    "إدارة الاستعلامات", "زورف كلاود"};
        const QStringList english = {"Sales management",     "Purchases management", "Customer management",
                                     "Supplier management",  "Banks and cheques",    "Cash management",
                                     "Expense management",   "Inventory management", "Query management",
                                     "Zorv Cloud"};
        for (int i = 0; i < ten.size(); ++i) {
            QCOMPARE(DashboardTiles::displayTitle(ten[i], {}), arabic[i]);
        }
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        for (int i = 0; i < ten.size(); ++i) {
            QCOMPARE(DashboardTiles::displayTitle(ten[i], {}), english[i]);
        }
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // A title of blanks counts as none and the built-in one returns; a real title replaces it,
        // with the spaces around it trimmed.
        QCOMPARE(DashboardTiles::displayTitle("sales", {{"sales", "   "}}), QStringLiteral("إدارة المبيعات"));
        QCOMPARE(DashboardTiles::displayTitle("sales", {{"sales", " بيع "}}), QStringLiteral("بيع"));
    }

    // The available height, less margins and the gaps between rows, is shared among the rows and
    // then held between a floor and, on wide layouts, a ceiling. Both limits depend on the layout
    // flags.
    void gridGeometry_data() {
        QTest::addColumn<int>("tiles");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("laptop");
        QTest::addColumn<bool>("chips");
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        // An even share would be (500 - 28 - 14) / 2 = 229, so the ceiling of 210 applies.
        QTest::newRow("ten wide") << 10 << false << false << false << 500 << 5 << 2 << 210;
        // Nine tiles still take two rows, as a part-filled row counts whole. The share of 179 lies
        // between the limits and is used as it is.
        QTest::newRow("nine wide") << 9 << false << false << false << 400 << 5 << 2 << (400 - 28 - 14) / 2;
        // Chips raise the ceiling to 240; the share here would be 279.
        QTest::newRow("wide with chips") << 10 << false << false << true << 600 << 5 << 2 << 240;
        QTest::newRow("wide floor") << 10 << false << false << false << 100 << 5 << 2 << 120;
        QTest::newRow("laptop") << 10 << false << true << false << 600 << 5 << 2 << 180;
        QTest::newRow("laptop floor") << 10 << false << true << false << 200 << 5 << 2 << 108;
        // Five rows have four gaps, 40 in all, which gives 740 / 5 = 148. The compact rows also
        // set laptop, and compact wins: the floor in the next row is 120, not the laptop's 108.
        QTest::newRow("compact") << 10 << true << true << false << 800 << 2 << 5 << (800 - 20 - 40) / 5;
        QTest::newRow("compact floor") << 9 << true << true << false << 300 << 2 << 5 << 120;
        // With no tiles there is still one column, so the row count has a divisor, and zero rows
        // give a fixed height instead of a division by zero.
        QTest::newRow("none") << 0 << false << false << false << 500 << 1 << 0 << 150;
        QTest::newRow("none compact") << 0 << true << true << false << 500 << 2 << 0 << 160;
    }
    void gridGeometry() {
        QFETCH(int, tiles);
        QFETCH(bool, compact);
        QFETCH(bool, laptop);
        QFETCH(bool, chips);
        QFETCH(int, available);
        // The three functions form a chain: the columns decide the rows, and the rows decide the
        // height.
        const int columns = DashboardTiles::columns(tiles, compact);
        const int rows = DashboardTiles::rows(tiles, columns);
        QTEST(columns, "columns");
        QTEST(rows, "rows");
        QTEST(DashboardTiles::tileHeight(available, rows, compact, laptop, chips), "height");
    }

    void shortcutChips() {
        QCOMPARE(DashboardTileShortcuts::resolvedForTile("sales", {}),
                 QStringList({"sales_invoice", "sales_quote", "sales_archive"}));
        // A stored choice keeps its order but loses repeats and chips that belong to another tile;
        // what is left is not filled up with the defaults.
        QCOMPARE(DashboardTileShortcuts::resolvedForTile(
                     "sales", {{"sales", {"sales_archive", "sales_archive", "purchase_invoice", "sales_invoice"}}}),
                 QStringList({"sales_archive", "sales_invoice"}));
        // When no stored chip is known to the tile, the defaults come back rather than an empty
        // row.
        QCOMPARE(DashboardTileShortcuts::resolvedForTile("cash", {{"cash", {"nope"}}}),
                 QStringList({"cash_open", "cash_receipt", "cash_payment"}));
        QVERIFY(DashboardTileShortcuts::resolvedForTile("zorv_cloud", {}).isEmpty());
    }

    void bellCount() {
        // The three counts are added and each true flag adds one: 16 + 2 + 20 + 1 + 1 = 40.
        QCOMPARE(HomeAlertCount::count(16, 2, 20, true, true), 40);
        QCOMPARE(HomeAlertCount::count(0, 0, 0, true, true), 2);
        // Zero gives no text at all, and from 100 on the badge stays at "99+", so its text never
        // exceeds three characters.
        QCOMPARE(HomeAlertCount::badgeText(0), QString());
        QCOMPARE(HomeAlertCount::badgeText(99), QStringLiteral("99"));
        QCOMPARE(HomeAlertCount::badgeText(100), QStringLiteral("99+"));
    }

    void moneyText() {
        QCOMPARE(HomeMoneyFormat("USD", 2, true).format(1234567.5), QStringLiteral("1,234,567.50 USD"));
        // The number stands between two left-to-right marks (U+200E), which keep the minus sign on
        // its left when the text around it runs right to left.
        QCOMPARE(HomeMoneyFormat("دولار", 2, false).format(-100), QString(QChar(0x200E)) + "-100.00" + QChar(0x200E) + " دولار");
        // With 0 decimals the amount is rounded and has no decimal point, so 0.4 reads as 0.
        QCOMPARE(HomeMoneyFormat("", 0, false).format(0.4), QStringLiteral("0"));
    }
};

// The test class is declared in this .cpp, so the moc output has to be included below it. Through
// that meta-object Qt Test finds the private slots and runs those with a _data partner once per
// row.
QTEST_MAIN(TestHomeFigures)
#include "tst_home_figures.moc"
