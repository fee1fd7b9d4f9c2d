// The store-movement summary's sales per product (the tax base of every
// line, the gross profit without frozen products, the five products with
// the most revenue) read from the kept product sales give what one grouped
// read of the period's item lines gives: random sales over three calendar
// years (posted, voided, quotes, drafts, odd stamps, several warehouses),
// then voids, moved days, changed lines, a product frozen and one deleted
// after they sold; periods of whole and cut months and years, across a new
// year, one day, and a last day before the first. A month of more products
// sold than are looked up one by one gives the same through the catalogue's
// pass, read in ranges of ids at once. The summary read again on the
// connections it keeps reads what was committed since, and two reads at
// once give what one gives.
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "reports/catalogue_costs.h"
#include "reports/product_period_sales.h"
#include "reports/report_period.h"
#include "reports/reports_service.h"
#include "reports/store_movement_summary_reader.h"
#include "storage/kept_read_connections.h"
#include "storage/read_only_connection.h"
#include "storage/sql.h"
#include "support/report_test_shop.h"
#include "support/test_rows.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <thread>

namespace {
struct GroupedItems {
    double lines = 0.0;
    double grossProfit = 0.0;
    QList<StoreMovementRankRow> top;
};

// Every counted item line of the period grouped per product, each product
// at today's cost price; a gone product unfrozen at cost 0 under "?".
GroupedItems groupedItems(QSqlDatabase db, const ReportPeriod& period) {
    GroupedItems out;
    QList<StoreMovementRankRow> unfrozen;
    for (const QVariantMap& r : Sql::rows(
             db,
             QStringLiteral("SELECT COALESCE(p.name, '?') AS name, SUM(it.quantity) AS q, SUM(it.lineTotal) AS r, "
                            "COALESCE(p.costPrice, 0) AS cost, COALESCE(p.isFrozen, 0) AS frozen FROM salesInvoices i "
                            "JOIN salesInvoiceItems it ON it.invoiceId = i.id LEFT JOIN products p ON p.id = "
                            "it.productId AND p.organizationId = i.organizationId AND p.branchId = i.branchId WHERE "
                            "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND "
                            "COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote') GROUP BY it.productId"),
             {CatalogTestScope::kOrg, CatalogTestScope::kBranch, period.start(), period.end()})) {
        const double q = r.value("q").toDouble();
        const double revenue = r.value("r").toDouble();
        out.lines += revenue;
        if (r.value("frozen").toInt() == 0) {
            out.grossProfit += revenue - q * r.value("cost").toDouble();
            unfrozen.append({r.value("name").toString(), revenue, qRound64(q)});
        }
    }
    std::sort(unfrozen.begin(), unfrozen.end(), [](const StoreMovementRankRow& a, const StoreMovementRankRow& b) {
        return a.amount != b.amount ? a.amount > b.amount : a.displayName < b.displayName;
    });
    out.top = unfrozen.mid(0, 5);
    return out;
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

QString rankText(const QList<StoreMovementRankRow>& rows) {
    QStringList out;
    for (const StoreMovementRankRow& r : rows) {
        out << QStringLiteral("%1 %2 x%3").arg(r.displayName).arg(r.amount, 0, 'f', 4).arg(r.invoicesCount);
    }
    return out.join(QStringLiteral(", "));
}

// Three calendar years of sales of eight products, then the writes that
// come after a sale.
struct Shop {
    ReportTestShop shop;
    QStringList products;

    Shop() {
        const QStringList names{"Tea", "Coffee", "Sugar", "Salt", "Rice", "Flour", "Oil", "Gone"};
        for (int i = 0; i < names.size(); ++i) {
            // Salt is frozen and sells the most; Gone sells much and is
            // deleted afterwards.
            products << shop.product(names[i], 1.5 + i, 0, names[i] == QLatin1String("Salt"));
        }
        QSqlDatabase db = shop.db();
        QRandomGenerator rng(59);
        QVERIFY(db.transaction());
        const QList<QVariant> statuses{QVariant(), "posted", "posted", "voided", "quote", "draft"};
        const QList<QVariant> warehouses{QVariant(), "wh-1", "wh-2"};
        const auto lines = [&] {
            QList<ReportTestShop::Item> items;
            for (int l = 0, n = rng.bounded(1, 4); l < n; ++l) {
                const int p = rng.bounded(int(products.size()));
                const double weight = p == 3 || p == 7 ? 6.0 : 1.0;
                items.append({products[p], 0.5 * rng.bounded(1, 12), weight * 0.01 * rng.bounded(1, 90000)});
            }
            return items;
        };
        const auto saleAt = [&](const QString& stamp) {
            shop.sale(stamp, rng.bounded(1, 5000), "cash", statuses[rng.bounded(int(statuses.size()))], {}, lines(), 0,
                      warehouses[rng.bounded(int(warehouses.size()))]);
        };
        for (QDate d(2025, 10, 1); d <= QDate(2027, 2, 28); d = d.addDays(rng.bounded(1, 3))) {
            for (int k = 0, n = rng.bounded(1, 4); k < n; ++k) {
                saleAt(d.toString("yyyy-MM-dd") +
                       QStringLiteral("T%1:%2:00.000").arg(rng.bounded(7, 23), 2, 10, QChar('0')).arg(rng.bounded(60), 2, 10, QChar('0')));
            }
        }
        // The edges of days, months and years, and stamps between two days.
        for (const char* stamp : {"2026-10-31T23:59:59.999", "2026-11-01T00:00:00.000", "2026-10-01T00:00:00.000",
                                  "2026-09-30T23:59:59.999", "2025-12-31T23:59:59.999", "2026-01-01T00:00:00.000",
                                  "2026-10-31T23:59:59.9995", "2026-10-05", "2026-10-20 10:00", "2026-10",
                                  "2026-12-31T23:59:59.999", "2027-01-01T00:00:00.000"}) {
            saleAt(QString::fromLatin1(stamp));
        }
        QVERIFY(db.commit());
        // After the sales: some voided, some moved to another day, lines
        // changed, a product frozen and one deleted.
        Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id IN (SELECT id FROM salesInvoices "
                      "WHERE invoiceDate LIKE '2026-10-1%' ORDER BY id LIMIT 6)");
        Sql::exec(db, "UPDATE salesInvoices SET invoiceDate = '2026-09-15T11:00:00.000' WHERE id IN (SELECT id FROM "
                      "salesInvoices WHERE invoiceDate LIKE '2026-10-2%' ORDER BY id LIMIT 4)");
        Sql::exec(db, "UPDATE salesInvoiceItems SET lineTotal = lineTotal * 3, quantity = quantity + 1 WHERE id IN "
                      "(SELECT id FROM salesInvoiceItems ORDER BY id LIMIT 40)");
        Sql::exec(db, "UPDATE products SET isFrozen = 1 WHERE id = ?", {products[5]});
        Sql::exec(db, "DELETE FROM products WHERE id = ?", {products[7]});
    }
};
} // namespace

class TestStoreMovementProductSums : public QObject {
    Q_OBJECT
private slots:
    void init() { LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2027, 3, 2), QTime(12, 0)); }); }
    void cleanup() { LocalTimestamp::resetClock(); }

    void productFiguresEqualAGroupedReadOfTheLines_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("whole month") << QDate(2026, 10, 1) << QDate(2026, 10, 31);
        QTest::newRow("month cut at both ends") << QDate(2026, 10, 4) << QDate(2026, 10, 27);
        QTest::newRow("across a new year") << QDate(2026, 12, 10) << QDate(2027, 1, 20);
        QTest::newRow("whole year") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("year so far") << QDate(2027, 1, 1) << QDate(2027, 3, 2);
        QTest::newRow("a quarter over two years") << QDate(2025, 11, 15) << QDate(2026, 2, 14);
        QTest::newRow("one day") << QDate(2026, 10, 31) << QDate(2026, 10, 31);
        QTest::newRow("days without sales") << QDate(2028, 5, 1) << QDate(2028, 5, 31);
        QTest::newRow("last day before first") << QDate(2026, 10, 20) << QDate(2026, 10, 5);
    }
    void productFiguresEqualAGroupedReadOfTheLines() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Shop s;
        if (QTest::currentTestFailed()) {
            return;
        }
        const double taxPercent = 15;
        const StoreMovementDashboard d = s.shop.service().reports().storeMovementSummaryBetween(from, to, taxPercent);
        const ReportPeriod period(from, to);
        const GroupedItems now = groupedItems(s.shop.db(), period);
        const GroupedItems before = groupedItems(s.shop.db(), period.previous());

        QVERIFY2(near(d.amount("salesTax"), now.lines * taxPercent / 100.0),
                 qPrintable(QStringLiteral("%1 against %2").arg(d.amount("salesTax")).arg(now.lines * 0.15)));
        QVERIFY2(near(d.amount("grossProfit"), now.grossProfit),
                 qPrintable(QStringLiteral("%1 against %2").arg(d.amount("grossProfit")).arg(now.grossProfit)));
        QVERIFY(near(d.amount("netProfitAfterExpenses"), now.grossProfit - d.amount("totalExpenses")));
        QVERIFY2(near(d.previousAmounts.value("grossProfit"), before.grossProfit),
                 qPrintable(QStringLiteral("%1 against %2").arg(d.previousAmounts.value("grossProfit")).arg(before.grossProfit)));
        bool sameTop = d.topProducts.size() == now.top.size();
        for (qsizetype i = 0; sameTop && i < now.top.size(); ++i) {
            sameTop = d.topProducts[i].displayName == now.top[i].displayName &&
                      near(d.topProducts[i].amount, now.top[i].amount) &&
                      d.topProducts[i].invoicesCount == now.top[i].invoicesCount;
        }
        QVERIFY2(sameTop, qPrintable(QStringLiteral("top: %1\ngrouped: %2").arg(rankText(d.topProducts), rankText(now.top))));

        // The fixture shows what it should: frozen products sold (the tax
        // base holds more than the unfrozen lines), never among the top
        // ones, and the deleted product listed under "?".
        const QStringList names = [&] {
            QStringList out;
            for (const StoreMovementRankRow& r : d.topProducts) {
                out << r.displayName;
            }
            return out;
        }();
        QVERIFY(!names.contains("Salt") && !names.contains("Flour"));
        if (period.span() >= 20 && from.year() < 2028) {
            QVERIFY(names.contains("?"));
            QVERIFY(now.lines > 0 && d.topProducts.size() == 5);
        }
        if (period.span() < 0 || from.year() >= 2028) {
            QCOMPARE(d.amount("grossProfit"), 0.0);
            QVERIFY(d.topProducts.isEmpty());
        }
    }

    // The summary's parts read on connections kept between loads: a load
    // after a sale and a changed cost price gives the grouped figures of
    // the new state, not those the kept connections read before; two loads
    // at once (each part of the second on a connection of its own while the
    // first holds the kept ones) give what one load gives.
    void readAgainAndAtOnceOnKeptConnections() {
        Shop s;
        if (QTest::currentTestFailed()) {
            return;
        }
        ReportsService& reports = s.shop.service().reports();
        QSqlDatabase db = s.shop.db();
        const ReportPeriod month(QDate(2026, 10, 1), QDate(2026, 10, 31));
        const StoreMovementDashboard first = reports.storeMovementSummaryBetween(month.from(), month.to(), 15);
        QVERIFY(KeptReadConnections::keptFor(db.databaseName()) >= 3);
        s.shop.sale("2026-10-12T10:00:00.000", 900, "cash", {}, {}, {{s.products[0], 3, 900}});
        Sql::exec(db, "UPDATE products SET costPrice = costPrice + 7 WHERE id = ?", {s.products[1]});
        reports.invalidateDashboardCaches();
        const StoreMovementDashboard again = reports.storeMovementSummaryBetween(month.from(), month.to(), 15);
        const GroupedItems now = groupedItems(db, month);
        QVERIFY(!near(again.amount("grossProfit"), first.amount("grossProfit")));
        QVERIFY(near(again.amount("grossProfit"), now.grossProfit));
        QVERIFY(near(again.amount("salesTax"), now.lines * 0.15));
        QCOMPARE(again.amount("totalSales"), first.amount("totalSales") + 900);
        QCOMPARE(rankText(again.topProducts), rankText(now.top));

        const StoreMovementSummaryReader::Request request =
            reports.storeMovementSummaryRequest(month.from(), month.to(), 15);
        StoreMovementDashboard read[2];
        QString refused[2];
        std::thread loads[2];
        for (int i = 0; i < 2; ++i) {
            loads[i] = std::thread([&, i] {
                refused[i] = ReadOnlyConnection::run(request.databasePath, QStringLiteral("test_load"),
                                                     [&](QSqlDatabase& on) {
                                                         read[i] = StoreMovementSummaryReader::readOn(on, request);
                                                     });
            });
        }
        for (std::thread& load : loads) {
            load.join();
        }
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(refused[i].isEmpty(), qPrintable(refused[i]));
            QVERIFY(read[i].amounts == again.amounts);
            QVERIFY(read[i].counts == again.counts);
            QVERIFY(read[i].previousAmounts == again.previousAmounts);
            QCOMPARE(rankText(read[i].topProducts), rankText(again.topProducts));
        }
    }

    // More products sold than are looked up one by one: their cost prices,
    // names and frozen flags come from the catalogue's pass in ranges of
    // ids, appended in id order, with ids outside the hex digits (before
    // them, between digits and letters, after them), frozen products,
    // and products gone since they sold.
    void manyProductsSoldEqualAGroupedRead() {
        ReportTestShop shop;
        QSqlDatabase db = shop.db();
        QVERIFY(db.transaction());
        const int count = int(ProductPeriodSales::kLookedUpOneByOne) + 600;
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            const QString id = i == 3    ? QStringLiteral("-odd")
                               : i == 10 ? QStringLiteral("B-odd")
                               : i == 17 ? QStringLiteral("z-odd")
                               : i == 21 ? QStringLiteral("z-gone")
                                         : UuidText::v4();
            ids << id;
            TestRows::insert(db, "products",
                             {{"id", id}, {"organizationId", CatalogTestScope::kOrg},
                              {"branchId", CatalogTestScope::kBranch}, {"name", QStringLiteral("item %1").arg(i)},
                              {"costPrice", 0.25 * (i % 9)}, {"salePrice", 4}, {"isFrozen", i % 29 == 4 ? 1 : 0}});
        }
        for (int i = 0; i < count * 3; ++i) {
            const QDate day = QDate(2026, 9, 1).addDays(i % 61);
            shop.sale(day.toString("yyyy-MM-dd") + QStringLiteral("T10:00:00.000"), 10, "cash",
                      i % 19 == 0 ? QVariant("voided") : QVariant(), {},
                      {{ids[(i * 7) % count], 1.0 + i % 3, 2.5 * (1 + i % 9)}, {ids[(i * 11 + 3) % count], 2, 4}});
        }
        QVERIFY(db.commit());
        Sql::exec(db, "DELETE FROM products WHERE id IN (?, ?)", {ids[21], ids[40]});

        const ReportPeriod month(QDate(2026, 10, 1), QDate(2026, 10, 31));
        QVERIFY(Sql::scalar(db, "SELECT COUNT(DISTINCT it.productId) FROM salesInvoices i JOIN salesInvoiceItems it ON "
                                "it.invoiceId = i.id WHERE i.invoiceDate LIKE '2026-10-%'")
                    .value_or(0)
                    .toLongLong() > qint64(ProductPeriodSales::kLookedUpOneByOne));
        const StoreMovementDashboard d =
            shop.service().reports().storeMovementSummaryBetween(month.from(), month.to(), 15);
        const GroupedItems now = groupedItems(db, month);
        const GroupedItems before = groupedItems(db, month.previous());
        QVERIFY(now.lines > 0 && before.lines > 0);
        QVERIFY2(near(d.amount("salesTax"), now.lines * 0.15),
                 qPrintable(QStringLiteral("%1 against %2").arg(d.amount("salesTax")).arg(now.lines * 0.15)));
        QVERIFY2(near(d.amount("grossProfit"), now.grossProfit),
                 qPrintable(QStringLiteral("%1 against %2").arg(d.amount("grossProfit")).arg(now.grossProfit)));
        QVERIFY2(near(d.previousAmounts.value("grossProfit"), before.grossProfit),
                 qPrintable(QStringLiteral("%1 against %2").arg(d.previousAmounts.value("grossProfit")).arg(before.grossProfit)));
        QCOMPARE(rankText(d.topProducts), rankText(now.top));

        // The catalogue read in ranges and appended holds what one pass
        // holds, in the same order, each product found by its id.
        const std::atomic<bool> wanted{true};
        CatalogueCosts whole;
        whole.read(db, CatalogTestScope::kOrg, CatalogTestScope::kBranch, CatalogueCosts::Order::byId, wanted);
        QCOMPARE(whole.size(), std::size_t(count - 2));
        for (const int parts : {2, 3, 5}) {
            CatalogueCosts joined;
            for (const ProductIdRange& range : ProductIdRange::cut(parts)) {
                CatalogueCosts part;
                part.read(db, CatalogTestScope::kOrg, CatalogTestScope::kBranch, CatalogueCosts::Order::byId, wanted, 0,
                          range);
                if (range.low.isEmpty()) {
                    joined = std::move(part);
                } else {
                    joined.append(std::move(part));
                }
            }
            QVERIFY(joined.complete());
            QCOMPARE(joined.size(), whole.size());
            for (std::size_t i = 0; i < whole.size(); ++i) {
                QCOMPARE(joined.idAt(i), whole.idAt(i));
                QCOMPARE(joined.nameAt(i), whole.nameAt(i));
                QCOMPARE(joined.costPriceAt(i), whole.costPriceAt(i));
                QCOMPARE(joined.frozenAt(i), whole.frozenAt(i));
                QCOMPARE(joined.find(whole.idAt(i)), qsizetype(i));
            }
            QCOMPARE(joined.find(QByteArrayView("z-gone")), qsizetype(-1));
            // Many ids at once, in another order than the table's, ids
            // not there (one the start of a stored id, one of its bytes
            // changed) and one asked twice among them, as one by one.
            std::vector<QByteArrayView> asked;
            std::vector<QByteArray> missing;
            missing.reserve(whole.size());
            for (std::size_t i = whole.size(); i-- > 0;) {
                asked.push_back(whole.idAt(i));
                if (i % 7 == 0) {
                    QByteArray changed = whole.idAt(i).toByteArray();
                    changed[changed.size() - 1] = changed.back() == 'x' ? 'y' : 'x';
                    missing.push_back(changed);
                    asked.push_back(missing.back());
                    missing.push_back(whole.idAt(i).first(whole.idAt(i).size() - 1).toByteArray());
                    asked.push_back(missing.back());
                }
            }
            asked.push_back(whole.idAt(0));
            std::vector<qsizetype> places;
            joined.findEach(asked, places);
            QCOMPARE(places.size(), asked.size());
            for (std::size_t j = 0; j < asked.size(); ++j) {
                QCOMPARE(places[j], joined.find(asked[j]));
                QCOMPARE(places[j] < 0, std::find(missing.cbegin(), missing.cend(), asked[j].toByteArray()) != missing.cend());
            }
        }
    }
};

QTEST_MAIN(TestStoreMovementProductSums)
#include "tst_store_movement_product_sums.moc"
