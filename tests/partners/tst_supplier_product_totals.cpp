// A supplier's purchases by product, summed here line by line and named by
// id in one statement: the rows equal one grouped read of the lines
// joined to their products, in name then id order (the stored texts'
// bytes), for products gone since (named "?", beside a product named so),
// of another branch, named with nothing, with names whose UTF-8 and UTF-16
// orders differ, ids holding a quote, a backslash or a control character,
// lines of another supplier, branch, voided invoice or day outside the
// period, and a product bought several times on one invoice.
#include "foundation/local_timestamp.h"
#include "partners/partner_reports.h"
#include "partners/partner_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include <QtTest>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

void product(QSqlDatabase& db, const QString& id, const QString& name, const QString& branch = kBranch) {
    TestRows::insert(db, "products",
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", branch}, {"name", name}, {"salePrice", 3},
                      {"costPrice", 1}, {"createdAt", "2026-01-01T00:00:00.000"}});
}

void purchase(QSqlDatabase& db, const QString& id, const QString& supplier, const QString& stamp,
              const QString& status, const QList<std::tuple<QString, double, double>>& lines,
              const QString& branch = kBranch) {
    TestRows::insert(db, "purchaseInvoices",
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", branch}, {"supplierId", supplier},
                      {"invoiceDate", stamp}, {"total", 10}, {"paymentType", "cash"}, {"invoiceStatus", status},
                      {"createdBy", "u"}});
    int n = 0;
    for (const auto& [productId, quantity, total] : lines) {
        TestRows::insert(db, "purchaseInvoiceItems",
                         {{"id", QStringLiteral("%1/%2").arg(id).arg(++n)}, {"invoiceId", id}, {"productId", productId},
                          {"quantity", quantity}, {"unitCost", quantity > 0 ? total / quantity : 0.0},
                          {"lineTotal", total}});
    }
}

// One line a row: id, name, quantity and total as SQL gives them.
QStringList rowsOf(const std::vector<PartnerProductTotalRow>& rows) {
    QStringList out;
    for (const PartnerProductTotalRow& r : rows) {
        out << QStringLiteral("%1 | %2 | %3 | %4")
                   .arg(r.productId, r.productName,
                        r.quantityPurchased ? QString::number(*r.quantityPurchased, 'g', 12) : QStringLiteral("none"),
                        QString::number(r.lineTotal, 'g', 12));
    }
    return out;
}

QStringList groupedRead(QSqlDatabase& db, const QString& supplier, const QDate& from, const QDate& to) {
    QStringList out;
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT it.productId AS id, COALESCE(p.name, '?') AS name, SUM(it.quantity) AS q, "
                                  "COALESCE(SUM(it.lineTotal), 0) AS t FROM purchaseInvoiceItems it JOIN "
                                  "purchaseInvoices pi ON pi.id = it.invoiceId LEFT JOIN products p ON p.id = "
                                  "it.productId WHERE pi.organizationId = ? AND pi.branchId = ? AND pi.supplierId = ? "
                                  "AND COALESCE(pi.invoiceStatus, 'posted') <> 'voided' AND pi.invoiceDate >= ? AND "
                                  "pi.invoiceDate <= ? GROUP BY it.productId ORDER BY name, it.productId"),
                   {kOrg, kBranch, supplier, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)})) {
        out << QStringLiteral("%1 | %2 | %3 | %4")
                   .arg(r.value("id").toString(), r.value("name").toString(),
                        r.value("q").isNull() ? QStringLiteral("none") : QString::number(r.value("q").toDouble(), 'g', 12),
                        QString::number(r.value("t").toDouble(), 'g', 12));
    }
    return out;
}
} // namespace

class TestSupplierProductTotals : public QObject {
    Q_OBJECT

private slots:
    void rowsEqualOneGroupedReadInNameThenIdOrder_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("rows");
        QTest::newRow("the year") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << 14;
        QTest::newRow("one day, to its last moment") << QDate(2026, 3, 9) << QDate(2026, 3, 9) << 14;
        QTest::newRow("the day after") << QDate(2026, 3, 10) << QDate(2026, 3, 10) << 1;
        QTest::newRow("nothing bought") << QDate(2027, 1, 1) << QDate(2027, 1, 31) << 0;
    }
    void rowsEqualOneGroupedReadInNameThenIdOrder() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, rows);
        CatalogTestScope scope;
        QSqlDatabase db = scope.db();
        const QString supplier = scope.addPartner("suppliers", QStringLiteral("Sam"));
        const QString other = scope.addPartner("suppliers", QStringLiteral("Other"));
        product(db, "p-tea", "Tea");
        product(db, "p-tea-green", "Tea green");
        product(db, "p-apple", QString::fromUtf8("\xF0\x9F\x8D\x8E apple"));
        product(db, "p-fig", QString::fromUtf8("\xEF\xAC\x81 fig"));
        product(db, "p-arabic", QString::fromUtf8("\xD8\xB4\xD8\xA7\xD9\x8A"));
        product(db, "p-empty", "");
        product(db, "p-question", "?");
        product(db, "p-far", "Tea", "br-2");
        product(db, QStringLiteral("q\"\\ 1"), "Quoted");
        product(db, QStringLiteral("c\t\x01"), "Control");
        product(db, "p-brand-1", "Olive Oil Colgate 1 L #1");
        product(db, "p-brand-2", "Olive Oil Colgate 1 L #2");
        // Two products never in the catalogue (or gone since): "?" both,
        // ordered by id beside the product named "?".
        const QList<std::tuple<QString, double, double>> all{
            {"p-tea", 1, 2.5},      {"p-tea-green", 2, 4},  {"p-apple", 0.5, 1.25},       {"p-fig", 3, 9},
            {"p-arabic", 4, 8},     {"p-empty", 1, 1},      {"p-question", 2, 2},         {"p-far", 5, 5},
            {"q\"\\ 1", 6, 6},      {"c\t\x01", 7, 7},      {"p-brand-2", 1, 10},         {"p-brand-1", 1, 11},
            {"p-gone-b", 1, 12},    {"p-gone-a", 2, 13},    {"p-tea", 1.5, 0.75}};
        purchase(db, "pi-1", supplier, "2026-03-09T08:00:00.000", "posted", all);
        purchase(db, "pi-2", supplier, "2026-03-09T23:59:59.999", "posted",
                 {{"p-tea", 2, 3}, {"p-gone-a", 1, 1}, {"p-fig", 1, 1}});
        purchase(db, "pi-3", supplier, "2026-05-01T10:00:00.000", "draft", {{"p-brand-1", 3, 30}});
        // Not the supplier's, not counted, not the branch's.
        purchase(db, "pi-4", other, "2026-03-09T10:00:00.000", "posted", {{"p-tea", 100, 100}});
        purchase(db, "pi-5", supplier, "2026-03-09T11:00:00.000", "voided", {{"p-tea", 100, 100}});
        purchase(db, "pi-6", supplier, "2026-03-09T12:00:00.000", "posted", {{"p-tea", 100, 100}}, "br-2");
        purchase(db, "pi-7", supplier, "2026-03-10T00:00:00.000", "posted", {{"p-apple", 1, 1}});
        const QStringList expected = groupedRead(db, supplier, from, to);
        const QStringList read =
            rowsOf(scope.service().partners().reports().supplierProductTotalsBetween(supplier, from, to));
        QCOMPARE(read.size(), qsizetype(rows));
        QCOMPARE(read, expected);
    }
};

QTEST_GUILESS_MAIN(TestSupplierProductTotals)
#include "tst_supplier_product_totals.moc"
