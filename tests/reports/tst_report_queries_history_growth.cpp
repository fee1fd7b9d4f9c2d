// The report queries of one customer and of a month do the same SQLite work
// whatever else the store holds: the deferred list, a customer's product
// totals and cash receipts, a supplier's cash payments and the count by
// category of the same month, once after 100 and once after 4,000 older
// documents of other customers and suppliers (sales with lines, deferred
// sales, purchases, their cash rows and returns), and they give the same
// rows in both stores.
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/report_rows_match.h"
#include "support/report_test_shop.h"
#include "support/sqlite_work_count.h"
#include "support/work_growth_check.h"

#include <QtTest>
#include <functional>

namespace {
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

struct Work {
    CountedWork counted;
    QList<ReportRow> result;
};

QString stamp(const QDate& day, int k) {
    return QDateTime(day, QTime(8 + k % 12, k % 60)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

struct Shop {
    ReportTestShop shop;
    QStringList products;
    QString ali;
    QString sam;
    QStringList customers;
    QStringList suppliers;

    Shop() {
        QStringList categories;
        for (int i = 0; i < 3; ++i) {
            categories << shop.category(QStringLiteral("Category %1").arg(i));
        }
        for (int i = 0; i < 6; ++i) {
            products << shop.product(QStringLiteral("Product %1").arg(i), 2 + i, 50 + i, false, categories.at(i % 3));
        }
        ali = shop.customer(QStringLiteral("Ali"));
        sam = shop.supplier(QStringLiteral("Sam"));
        for (int i = 0; i < 8; ++i) {
            customers << shop.customer(QStringLiteral("Customer %1").arg(i));
        }
        for (int i = 0; i < 3; ++i) {
            suppliers << shop.supplier(QStringLiteral("Supplier %1").arg(i));
        }
    }

    // Document k of a day for a customer and a supplier: a sale with a line
    // (every third deferred), its cash receipt, a purchase every fourth with
    // its cash payment, a return every ninth.
    void document(const QDate& day, int k, const QString& customer, const QString& supplier) {
        const QString at = stamp(day, k);
        const QString product = products.at(k % products.size());
        const double total = 10 + k % 40;
        const QString sale = shop.sale(at, total, k % 3 == 0 ? "deferred" : "cash", {}, QVariant(customer),
                                       {{product, double(1 + k % 3), total}});
        shop.cash(at, "in", total, "sale", sale);
        if (k % 4 == 0) {
            const QString bill = shop.purchase(at, 3 * total, "cash", {}, QVariant(supplier), {{product, 3, 3 * total}});
            shop.cash(at, "out", 3 * total, "purchase", bill);
        }
        if (k % 9 == 0) {
            shop.salesReturn(at, total / 4, {}, sale, {{product, 1, total / 4}});
        }
    }

    void history(int count) {
        QSqlDatabase db = shop.db();
        SqlTransaction tx(db);
        // Other partners' documents of the two years before, a day at a time.
        const QDate first(2024, 1, 1);
        const int days = int(first.daysTo(QDate(2025, 12, 31)));
        for (int n = 0; n < count; ++n) {
            document(first.addDays(n * days / count), 1000 + n, customers.at(n % customers.size()),
                     suppliers.at(n % suppliers.size()));
        }
        // The month itself, the same in every store: Ali's and Sam's
        // documents among the others'.
        for (int d = 0; d < 31; ++d) {
            for (int i = 0; i < 3; ++i) {
                const int k = d * 3 + i;
                document(kFrom.addDays(d), k, i == 0 ? ali : customers.at(k % customers.size()),
                         i == 0 ? sam : suppliers.at(k % suppliers.size()));
            }
        }
        tx.commit();
        Sql::exec(db, QStringLiteral("ANALYZE"));
    }

    Work measure(const std::function<QList<ReportRow>()>& call) {
        call(); // statements prepared, pages warm
        Work w;
        SqliteWorkCount count(shop.db());
        w.result = call();
        w.counted = countedWork(count);
        return w;
    }
};

QStringList texts(const QList<ReportRow>& rows) {
    QStringList out;
    for (const ReportRow& r : rows) {
        QStringList cells;
        for (const auto& [key, value] : r) {
            // Ids differ from store to store; everything else is the month's.
            if (key != QLatin1String("id") && key != QLatin1String("invoiceId") && key != QLatin1String("customerId")) {
                cells << key + QLatin1Char('=') + value.toString();
            }
        }
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}
} // namespace

class TestReportQueriesHistoryGrowth : public QObject {
    Q_OBJECT
private slots:
    void monthWorkDoesNotGrowWithOtherHistory_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("deferred sales") << "deferred";
        QTest::newRow("a customer's product totals") << "customerProducts";
        QTest::newRow("a customer's cash receipts") << "customerCash";
        QTest::newRow("a supplier's cash payments") << "supplierCash";
        QTest::newRow("count by category") << "categories";
    }
    void monthWorkDoesNotGrowWithOtherHistory() {
        QFETCH(QString, query);
        const int sizes[2] = {100, 4000};
        Work work[2];
        for (int round = 0; round < 2; ++round) {
            Shop s;
            s.history(sizes[round]);
            ReportsService& r = s.shop.service().reports();
            const QHash<QString, std::function<QList<ReportRow>()>> calls{
                {QStringLiteral("deferred"), [&] { return ReportRowsMatch::cells(r.salesDeferredBetween(kFrom, kTo)); }},
                {QStringLiteral("customerProducts"), [&] { return ReportRowsMatch::cells(r.customerProductTotalsBetween(s.ali, kFrom, kTo)); }},
                {QStringLiteral("customerCash"),
                 [&] { return ReportRowsMatch::cells(r.cashReceiptsFromCustomerSalesBetween(s.ali, kFrom, kTo)); }},
                {QStringLiteral("supplierCash"),
                 [&] { return ReportRowsMatch::cells(r.cashPaymentsToSupplierPurchasesBetween(s.sam, kFrom, kTo)); }},
                {QStringLiteral("categories"),
                 [&] { return ReportRowsMatch::cells(r.inventoryCategoryCountBetween(kFrom, kTo, {})); }},
            };
            work[round] = s.measure(calls.value(query));
        }
        QVERIFY(!work[0].result.isEmpty());
        QCOMPARE(texts(work[1].result), texts(work[0].result));
        const QString fault =
            workGrowthFault(work[0].counted, sizes[0], work[1].counted, sizes[1]);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(TestReportQueriesHistoryGrowth)
#include "tst_report_queries_history_growth.moc"
