// A customer's product totals of a period on a real database file: the
// rows, their sums and their order on one small shop, for periods that cut
// through its sales at the edges of days and months. By name as stored
// bytes compare (a lower-case name after the capitals); the products gone
// since or of another branch all read "?" and go by id; a frozen one is
// still listed; quotes, voided invoices and other customers' or
// branches' invoices are not counted.
#include "domain/accounting_service.h"
#include "reports/reports_service.h"
#include "support/report_test_shop.h"
#include "support/test_rows.h"

#include <QtTest>

namespace {
using Item = ReportTestShop::Item;

// The rows as "name quantity total", one a line.
QStringList texts(const QList<CustomerProductTotalRow>& rows) {
    QStringList out;
    for (const CustomerProductTotalRow& r : rows) {
        out << QStringLiteral("%1 %2 %3").arg(r.productName).arg(r.quantitySold).arg(r.lineTotal);
    }
    return out;
}

// A product of a fixed id.
void addProduct(ReportTestShop& shop, const QString& id, const QString& name, const QString& branch,
                bool frozen = false) {
    QSqlDatabase db = shop.db();
    TestRows::insert(db, QStringLiteral("products"),
                     {{"id", id}, {"organizationId", CatalogTestScope::kOrg}, {"branchId", branch}, {"name", name},
                      {"costPrice", 1}, {"salePrice", 2}, {"isFrozen", frozen ? 1 : 0}});
}
} // namespace

class TestCustomerProductTotals : public QObject {
    Q_OBJECT

private slots:
    void rowsOfThePeriod_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        const QStringList whole{"? 4 12",   "? 1 5",           "Black tea 1 11", "Figs 2 8",
                                "Tea 3 30", "Tea, green 7 71", "Zest 6 6",       "apple 1.5 4.5"};
        QTest::newRow("the month") << QDate(2026, 3, 1) << QDate(2026, 3, 31)
                                   << QStringList{"? 4 12", "? 1 5", "Black tea 1 11", "Figs 2 8", "Tea 3 30",
                                                  "Tea, green 4 41", "apple 1.5 4.5"};
        QTest::newRow("its first day") << QDate(2026, 3, 1) << QDate(2026, 3, 1)
                                       << QStringList{"? 1 5", "Tea 2 20"};
        QTest::newRow("its last day") << QDate(2026, 3, 31) << QDate(2026, 3, 31)
                                      << QStringList{"Tea, green 4 41", "apple 0.5 1.5"};
        QTest::newRow("across the months") << QDate(2026, 2, 28) << QDate(2026, 4, 1) << whole;
        QTest::newRow("a day without sales") << QDate(2026, 3, 15) << QDate(2026, 3, 15) << QStringList{};
        QTest::newRow("a whole year") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << whole;
    }
    void rowsOfThePeriod() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        ReportTestShop shop;
        const QString branch = CatalogTestScope::kBranch;
        addProduct(shop, QStringLiteral("p-tea-2"), QStringLiteral("Black tea"), branch);
        addProduct(shop, QStringLiteral("p-tea-1"), QStringLiteral("Tea"), branch);
        addProduct(shop, QStringLiteral("p-tea-3"), QStringLiteral("Tea, green"), branch);
        addProduct(shop, QStringLiteral("p-apple"), QStringLiteral("apple"), branch);
        addProduct(shop, QStringLiteral("p-figs"), QStringLiteral("Figs"), branch, true);
        addProduct(shop, QStringLiteral("p-zest"), QStringLiteral("Zest"), branch);
        addProduct(shop, QStringLiteral("p-elsewhere"), QStringLiteral("Elsewhere"), QStringLiteral("br-other"));
        const QString ali = shop.customer(QStringLiteral("Ali"));
        const QString other = shop.customer(QStringLiteral("Other"));
        // The first instant of the month: one tea and a product gone since.
        shop.sale("2026-03-01T00:00:00.000", 25, "cash", {}, ali, {{"p-tea-1", 2, 20}, {"p-gone", 1, 5}});
        // The same tea again, another tea and a frozen product.
        shop.sale("2026-03-10T12:00:00.000", 29, "deferred", "posted", ali,
                  {{"p-tea-1", 1, 10}, {"p-tea-2", 1, 11}, {"p-figs", 2, 8}});
        // A product of another branch reads as one gone.
        shop.sale("2026-03-12T08:00:00.000", 15, "cash", {}, ali, {{"p-elsewhere", 4, 12}, {"p-apple", 1, 3}});
        // The last instant of the month.
        shop.sale("2026-03-31T23:59:59.999", 42.5, "cash", {}, ali, {{"p-tea-3", 4, 41}, {"p-apple", 0.5, 1.5}});
        // Not counted: a quote, a voided sale, another customer's sale.
        shop.sale("2026-03-20T09:00:00.000", 99, "cash", "quote", ali, {{"p-tea-1", 9, 99}});
        shop.sale("2026-03-21T09:00:00.000", 99, "cash", "voided", ali, {{"p-apple", 9, 99}});
        shop.sale("2026-03-22T09:00:00.000", 50, "cash", {}, other, {{"p-tea-1", 5, 50}});
        // Outside the month on both sides.
        shop.sale("2026-02-28T23:59:59.999", 6, "cash", {}, ali, {{"p-zest", 6, 6}});
        shop.sale("2026-04-01T00:00:00.000", 30, "cash", {}, ali, {{"p-tea-3", 3, 30}});
        // Another branch's invoice of the same customer.
        {
            QSqlDatabase db = shop.db();
            TestRows::insert(db, QStringLiteral("salesInvoices"),
                             {{"id", "s-other-branch"}, {"organizationId", CatalogTestScope::kOrg},
                              {"branchId", "br-other"}, {"invoiceDate", "2026-03-11T10:00:00.000"},
                              {"customerId", ali}, {"total", 70}, {"paymentType", "cash"}});
            TestRows::insert(db, QStringLiteral("salesInvoiceItems"),
                             {{"id", "s-other-branch-1"}, {"invoiceId", "s-other-branch"}, {"productId", "p-tea-1"},
                              {"quantity", 7}, {"lineTotal", 70}});
        }
        ReportsService& reports = shop.service().reports();
        QCOMPARE(texts(reports.customerProductTotalsBetween(ali, from, to)), rows);
        QVERIFY(reports.customerProductTotalsBetween(QStringLiteral("nobody"), from, to).isEmpty());
    }
};

QTEST_MAIN(TestCustomerProductTotals)
#include "tst_customer_product_totals.moc"
