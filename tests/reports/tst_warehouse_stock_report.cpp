// The full inventory report's rows: the quantity and distribution of each
// product over all warehouses (negative rows summed and shown) or one,
// services and frozen products, the kind filters, the search, the sort with
// its name tie-break, the figures and the export and summary rows; and the
// source read from a real database.
#include "reports/warehouse_stock_report.h"
#include "l10n/app_locale_state.h"
#include "printing/report_row.h"
#include "support/report_test_shop.h"

#include <QtTest>

namespace {
using Product = WarehouseStockSource::Product;

// Keeps text outside Latin-1, such as the Arabic total line, intact; fromLatin1 would garble it.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The id is also the name, so a list of ids shows the name order directly. The "-" texts are the
// placeholders that a load from the database gives for missing values.
Product product(const char* id, double cost, double ownQty = 0, bool service = false, bool hidden = false) {
    Product p;
    p.id = QString::fromLatin1(id);
    p.name = QString::fromLatin1(id);
    p.categoryName = QStringLiteral("-");
    p.unitName = QStringLiteral("-");
    p.barcode = QStringLiteral("-");
    p.costPrice = cost;
    p.salePrice = cost * 2;
    // The total kept with the product, which services and products without warehouse rows are read
    // from.
    p.stockQty = ownQty;
    p.isService = service;
    p.isHidden = hidden;
    return p;
}

WarehouseRow warehouse(const char* id, const char* name) {
    WarehouseRow w;
    w.id = QString::fromLatin1(id);
    w.name = QString::fromUtf8(name);
    return w;
}

// The kept totals disagree with the rows on purpose: "split" keeps 99 while its rows give 5 - 2 =
// 3, so a report that read the wrong one would show at once. Only w1 and w2 are listed as
// warehouses, although stock also lies in w3 to w7.
WarehouseStockSource source() {
    WarehouseStockSource s;
    s.warehouses = {warehouse("w1", "Main"), warehouse("w2", "Annex")};
    s.products = {product("split", 10, 99), product("negative", 4, 7), product("none", 3, 6),
                  product("service", 5, 2, true), product("hidden", 1, 0, false, true), product("seven", 1)};
    s.stock = {{"split", "w1", 5}, {"split", "w2", -2}, {"negative", "w1", -2}, {"negative", "w2", 0},
               {"hidden", "w2", 4}, {"service", "w1", 9}};
    const char* seven[] = {"w1", "w2", "w3", "w4", "w5", "w6", "w7"};
    for (int i = 0; i < 7; ++i) {
        // Quantities fall from 7 in w1 to 1 in w7 and add up to 28.
        s.stock.push_back({QStringLiteral("seven"), QString::fromLatin1(seven[i]), double(7 - i)});
    }
    return s;
}

// The reference points into r, so the report must outlive it. An unknown id gives an empty static
// row, whose product id then fails the caller's comparison.
const WarehouseStockReportRow& rowOf(const WarehouseStockReport& r, const char* id) {
    for (const WarehouseStockReportRow& row : r.rows) {
        if (row.productId == QLatin1String(id)) {
            return row;
        }
    }
    static WarehouseStockReportRow none;
    return none;
}

// Turns positions in r.rows into ids, keeping the order of shown.
QStringList ids(const WarehouseStockReport& r, const std::vector<int>& shown) {
    QStringList out;
    for (int i : shown) {
        out << r.rows[size_t(i)].productId;
    }
    return out;
}
} // namespace

// Most tests build the report from the hand-made source and need no database; the last one loads
// it from a shop, which checks the reading as well as the arithmetic.
class TestWarehouseStockReport : public QObject {
    Q_OBJECT
private slots:
    // Needed before each test, because the export test switches to Arabic and does not switch
    // back.
    void init() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }

    void quantitiesOverAllWarehouses_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("summary");
        // Every warehouse row counts, a negative one too, and shows.
        QTest::newRow("5 and -2") << "split" << 3.0 << 30.0 << "Main: 5 · Annex: -2";
        // The rows give -2 + 0 = -2, worth -2 * 4 = -8. The kept total of 7 is ignored, and the
        // zero row in Annex is not shown.
        QTest::newRow("only negative and zero rows") << "negative" << -2.0 << -8.0 << "Main: -2";
        // Without any stock row: the total kept with the product.
        QTest::newRow("no stock row") << "none" << 6.0 << 18.0 << "No stock";
        // A service reads its own total and has no value.
        QTest::newRow("service") << "service" << 2.0 << 0.0 << "Main: 9";
    }
    void quantitiesOverAllWarehouses() {
        QFETCH(QString, product);
        QFETCH(double, qty);
        QFETCH(double, value);
        QFETCH(QString, summary);
        const WarehouseStockReport r = WarehouseStockReport::build(source(), WarehouseStockReport::allWarehousesId());
        const WarehouseStockReportRow& row = rowOf(r, product.toLatin1().constData());
        // Proves that the row was found before its figures are compared.
        QCOMPARE(row.productId, product);
        QCOMPARE(row.stockQty, qty);
        QCOMPARE(row.stockValue, value);
        QCOMPARE(row.warehouseSummary, summary);
        QVERIFY(r.warehouseLabel.isEmpty());
    }

    void oneWarehouseKeepsItsStockAndServices() {
        const WarehouseStockReport r = WarehouseStockReport::build(source(), QStringLiteral("w2"));
        QCOMPARE(r.warehouseLabel, QStringLiteral("Annex"));
        QStringList listed;
        for (const auto& row : r.rows) {
            listed << row.productId;
        }
        // Sorted because this test is about which products are listed, not their order.
        listed.sort();
        // "split" has -2 there and "none" nothing: both left out; the service
        // stays with no stock there.
        QCOMPARE(listed, (QStringList{"hidden", "service", "seven"}));
        QCOMPARE(rowOf(r, "service").stockQty, 0.0);
        // The second of the seven quantities, 7 - 1 = 6; the breakdown then holds this warehouse
        // alone.
        QCOMPARE(rowOf(r, "seven").stockQty, 6.0);
        QCOMPARE(rowOf(r, "seven").breakdown.size(), size_t(1));
        // A warehouse that is not active keeps its rows but no label.
        const WarehouseStockReport other = WarehouseStockReport::build(source(), QStringLiteral("w5"));
        // The fifth quantity, 7 - 4 = 3. As w5 is not in the warehouse list, its id stands in for
        // the name.
        QCOMPARE(rowOf(other, "seven").stockQty, 3.0);
        QVERIFY(other.warehouseLabel.isEmpty());
        QCOMPARE(rowOf(other, "seven").breakdown.front().name, QStringLiteral("w5"));
    }

    void breakdownIsLargestFirstAndNamesUnknownWarehousesById() {
        const WarehouseStockReport r = WarehouseStockReport::build(source(), WarehouseStockReport::allWarehousesId());
        const auto& seven = rowOf(r, "seven").breakdown;
        QCOMPARE(seven.size(), size_t(7));
        // Largest first puts w1 with 7 at the front and w7 with 1 at the back.
        QCOMPARE(seven.front().qty, 7.0);
        QCOMPARE(seven.back().name, QStringLiteral("w7"));
        // A fraction shows two decimals, a whole number none.
        QCOMPARE(WarehouseStockReport::formatWhQty(2.5), QStringLiteral("2.50"));
        QCOMPARE(WarehouseStockReport::formatWhQty(-2), QStringLiteral("-2"));
    }

    void defaultOrderIsValueThenName() {
        WarehouseStockSource s;
        // "b" is given before "a", so a sort that merely kept equal values in input order would
        // fail. Both are worth 5 * 2 = 10, and "c" is worth 50.
        s.products = {product("b", 2), product("a", 2), product("c", 1)};
        s.stock = {{"a", "w1", 5}, {"b", "w1", 5}, {"c", "w1", 50}};
        const WarehouseStockReport r = WarehouseStockReport::build(s, WarehouseStockReport::allWarehousesId());
        QCOMPARE(ids(r, r.sortedFiltered(WarehouseStockFilter::all, {}, 6, false)), (QStringList{"c", "a", "b"}));
        // Equal values stay in name order also when ascending.
        QCOMPARE(ids(r, r.sortedFiltered(WarehouseStockFilter::all, {}, 6, true)), (QStringList{"a", "b", "c"}));
        // Here the name is the sort column itself, so descending does turn it round.
        QCOMPARE(ids(r, r.sortedFiltered(WarehouseStockFilter::all, {}, 0, false)), (QStringList{"c", "b", "a"}));
        // The distribution column sorts by name.
        QCOMPARE(ids(r, r.sortedFiltered(WarehouseStockFilter::all, {}, 3, true)), (QStringList{"a", "b", "c"}));
    }

    // The expected lists are in name order, because the test sorts by column 0 ascending and
    // compares without sorting again.
    void kindFiltersAndSearch_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // A hidden product is still a stock item; only the service is left out.
        QTest::newRow("stock") << int(WarehouseStockFilter::stock) << "" << QStringList{"hidden", "negative", "none", "seven", "split"};
        QTest::newRow("service") << int(WarehouseStockFilter::service) << "" << QStringList{"service"};
        // "hidden" keeps a total of 0 but has 4 in Annex, so it is not out of stock; the rows
        // decide.
        QTest::newRow("out of stock") << int(WarehouseStockFilter::low) << "" << QStringList{"negative"};
        QTest::newRow("hidden") << int(WarehouseStockFilter::hidden) << "" << QStringList{"hidden"};
        // "negative" also has a -2, but in Main, so the warehouse name and the quantity must match
        // together.
        QTest::newRow("search the distribution") << int(WarehouseStockFilter::all) << "annex: -2" << QStringList{"split"};
        QTest::newRow("search a placeholder") << int(WarehouseStockFilter::all) << "-"
                                              << QStringList{"hidden", "negative", "none", "service", "seven", "split"};
        QTest::newRow("search any case") << int(WarehouseStockFilter::all) << "SEVEN" << QStringList{"seven"};
    }
    void kindFiltersAndSearch() {
        QFETCH(int, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        const WarehouseStockReport r = WarehouseStockReport::build(source(), WarehouseStockReport::allWarehousesId());
        QStringList got = ids(r, r.sortedFiltered(WarehouseStockFilter(filter), search, 0, true));
        QCOMPARE(got, expected);
    }

    void figuresLeaveServicesOut() {
        const WarehouseStockReport r = WarehouseStockReport::build(source(), WarehouseStockReport::allWarehousesId());
        const WarehouseStockStats s = r.stats(r.sortedFiltered(WarehouseStockFilter::all, {}, 6, false));
        // The service is counted as an item although its quantity and value are not added.
        QCOMPARE(s.count, 6.0);
        // split 3 + negative -2 + none 6 + hidden 4 + seven 28; the service's 2 is not counted.
        QCOMPARE(s.qty, 39.0);
        // Quantity times cost for each product, in the order above: 30 - 8 + 18 + 4 + 28 = 72.
        QCOMPARE(s.value, 30.0 - 8.0 + 18.0 + 4.0 + 28.0);
        QCOMPARE(s.low, 1.0);
    }

    void exportAndSummaryRows() {
        const WarehouseStockReport r = WarehouseStockReport::build(source(), WarehouseStockReport::allWarehousesId());
        // The service filter leaves a single row, which also gives the count of 1 in the Arabic
        // total below.
        const std::vector<int> shown = r.sortedFiltered(WarehouseStockFilter::service, {}, 6, false);
        const QList<ReportRow> rows = r.exportRows(shown);
        QCOMPARE(rows.size(), 1);
        QStringList keys;
        for (const auto& [k, v] : rows.first()) {
            keys << k;
        }
        // A row is a list of pairs, so the order of the columns is checked with their names; the
        // checks below read cells by position.
        QCOMPARE(keys, (QStringList{"Name", "Category", "Unit", "Barcode", "Sale price", "Cost price", "Stock quantity",
                                    "Description", "Visibility", "Item type", "Warehouse distribution", "Value at cost"}));
        QCOMPARE(rows.first().at(9).second.toString(), QStringLiteral("Service item"));
        QCOMPARE(rows.first().at(7).second.toString(), QStringLiteral("-"));
        // Its total of 2 at a cost of 5 would come to 10, but a service has no value.
        QCOMPARE(rows.first().at(11).second.toDouble(), 0.0);
        const auto money = [](double v) { return QString::number(v, 'f', 2); };
        const auto summary = r.pdfSummaryRow(r.sortedFiltered(WarehouseStockFilter::all, {}, 6, false), money);
        QVERIFY(summary);
        // One cell for each export column, so the totals stand under their own: 6 is the stock
        // quantity and 11 the value at cost.
        QCOMPARE(summary->size(), 12);
        QCOMPARE(summary->at(0), QStringLiteral("Total (6 items)"));
        QCOMPARE(summary->at(6), QStringLiteral("39"));
        QCOMPARE(summary->at(11), QStringLiteral("72.00"));
        // With nothing shown there is no summary row at all, rather than one of zeros.
        QVERIFY(!r.pdfSummaryRow({}, money));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // The language is read when the row is made, so a report built in English gives Arabic
        // text after the switch.
        QCOMPARE(r.pdfSummaryRow(shown, money)->at(0), u("الإجمالي (1 صنف)"));
    }

    void sourceFromTheDatabase() {
        ReportTestShop shop;
        const QString main = shop.defaultWarehouse();
        const QString annex = shop.scope().addWarehouse(QStringLiteral("B"));
        const QString cat = shop.category(QStringLiteral("Drinks"));
        const QString tea = shop.product(QStringLiteral("Tea"), 2, 3, false, cat);
        shop.product(QStringLiteral("Ice"), 1, 3, true);
        // The category id has no record behind it; the product must still be listed, with "-" as
        // its category.
        const QString lost = shop.product(QStringLiteral("Lost"), 1, 0, false, QStringLiteral("no-such-category"));
        shop.stock(tea, main, 5);
        shop.stock(tea, annex, -2);
        const WarehouseStockReport r =
            WarehouseStockReport::load(shop.service().context(), WarehouseStockReport::allWarehousesId());
        QCOMPARE(r.rows.size(), size_t(2)); // the frozen product is never listed
        QCOMPARE(r.warehouses.size(), size_t(2));
        const WarehouseStockReportRow& first = r.rows.front();
        QCOMPARE(first.name, QStringLiteral("Tea"));
        QCOMPARE(first.categoryName, QStringLiteral("Drinks"));
        QCOMPARE(first.stockQty, 3.0);
        QCOMPARE(first.breakdown.size(), size_t(2));
        QCOMPARE(rowOf(r, lost.toLatin1().constData()).categoryName, QStringLiteral("-"));
        QCOMPARE(rowOf(r, lost.toLatin1().constData()).barcode, QStringLiteral("-"));
        // Tea has -2 in this warehouse and the other product no row, so the list is empty, yet the
        // report still carries the warehouse's label.
        const WarehouseStockReport b = WarehouseStockReport::load(shop.service().context(), annex);
        QVERIFY(b.rows.empty()); // no positive stock in B
        QCOMPARE(b.warehouseLabel, QStringLiteral("W B"));
    }
};

QTEST_MAIN(TestWarehouseStockReport)
#include "tst_warehouse_stock_report.moc"
