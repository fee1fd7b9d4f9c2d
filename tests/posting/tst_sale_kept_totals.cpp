// A sale of twenty lines that names some products on several lines, then
// edited, voided or returned: after every step each kept figure equals the
// sum of its rows (the branch's totals by day and for all time, the
// customers' and the products' sales by month and year, the partners'
// balances and their split, the stock figures and the product count), and
// each product's total is the sum of its warehouses.
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "returns/returns_service.h"
#include "storage/sql.h"
#include "support/branch_totals_check.h"
#include "support/catalog_test_scope.h"
#include "support/customer_sales_totals_check.h"
#include "support/partner_totals_check.h"
#include "support/product_sales_totals_check.h"

#include <QtTest>

namespace {
// The stock figures made afresh from the products against the kept ones (a
// kept row of zeros counts as a missing one): the first difference, or
// empty.
QString stockFiguresDifference(QSqlDatabase db) {
    const QString fresh = QStringLiteral(
        "SELECT organizationId AS o, branchId AS b, COALESCE(categoryId, '') AS c, isService = 1 AS s, isHidden = 1 AS "
        "h, stockQty <= 0 AS l, COUNT(*) AS n, SUM(stockQty) AS q, SUM(ABS(stockQty)) AS a, SUM(stockQty * costPrice) "
        "AS v FROM products WHERE organizationId IS NOT NULL AND branchId IS NOT NULL AND isFrozen = 0 GROUP BY 1, 2, "
        "3, 4, 5, 6");
    const QString kept = QStringLiteral(
        "SELECT organizationId AS o, branchId AS b, categoryId AS c, isService AS s, isHidden AS h, isLow AS l, products "
        "AS n, qty AS q, qtyAbs AS a, value AS v FROM branchStockFigures WHERE products <> 0 OR ABS(qty) > 1e-9 OR "
        "ABS(qtyAbs) > 1e-9 OR ABS(value) > 1e-9");
    const QString differ = QStringLiteral(
        "SELECT x.o, x.c, x.s, x.h, x.l, x.n, x.q, x.v, y.n, y.q, y.v FROM (%1) x LEFT JOIN (%2) y ON y.o = x.o AND y.b = "
        "x.b AND y.c = x.c AND y.s = x.s AND y.h = x.h AND y.l = x.l WHERE y.n IS NULL OR y.n <> x.n OR ABS(y.q - x.q) > "
        "1e-6 OR ABS(y.a - x.a) > 1e-6 OR ABS(y.v - x.v) > 1e-6 LIMIT 1");
    for (const auto& [from, to] : {std::pair{fresh, kept}, std::pair{kept, fresh}}) {
        const auto row = Sql::row(db, differ.arg(from, to));
        if (row) {
            QStringList values;
            for (auto it = row->cbegin(); it != row->cend(); ++it) {
                values << it.key() + QLatin1Char('=') + it.value().toString();
            }
            return QStringLiteral("stock figures: ") + values.join(QStringLiteral(", "));
        }
    }
    return {};
}

// Every kept figure against its rows: the first difference, or empty.
QString keptDifference(CatalogTestScope& s) {
    QSqlDatabase db = s.db();
    for (const QString& found :
         {BranchTotalsCheck::firstDifference(db), CustomerSalesTotalsCheck::firstDifference(db),
          ProductSalesTotalsCheck::firstDifference(db), PartnerTotalsCheck::firstDifference(db),
          stockFiguresDifference(db)}) {
        if (!found.isEmpty()) {
            return found;
        }
    }
    if (s.number(QStringLiteral("SELECT COUNT(*) FROM products")) !=
        s.number(QStringLiteral("SELECT COALESCE(SUM(products), 0) FROM branchProductCounts"))) {
        return QStringLiteral("the kept product count is not the products' count");
    }
    const QString total = s.text(QStringLiteral(
        "SELECT p.name FROM products p WHERE ABS(COALESCE(p.stockQty, 0) - (SELECT COALESCE(SUM(qty), 0) FROM "
        "product_stock s WHERE s.productId = p.id)) > 1e-9 AND EXISTS (SELECT 1 FROM product_stock s WHERE "
        "s.productId = p.id) LIMIT 1"));
    if (!total.isEmpty()) {
        return QStringLiteral("the total of %1 is not the sum of its warehouses").arg(total);
    }
    return {};
}

InvoiceLineInput lineOf(const QString& product, double quantity, double price) {
    InvoiceLineInput line;
    line.productId = product;
    line.quantity = quantity;
    line.unitPrice = price;
    return line;
}
} // namespace

class TestSaleKeptTotals : public QObject {
    Q_OBJECT

private slots:
    // steps after the sale, in order: e edit, r return, x void of the
    // return, v void (a sale with a live return is neither edited nor
    // voided).
    void everyStepLeavesTheKeptTotalsEqualToTheirRows_data() {
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("steps");
        QTest::newRow("cash sale") << "cash" << "";
        QTest::newRow("cash sale edited") << "cash" << "e";
        QTest::newRow("cash sale voided") << "cash" << "v";
        QTest::newRow("cash sale returned, the return voided, the sale voided") << "cash" << "rxv";
        QTest::newRow("deferred sale edited, returned, the return voided, edited") << "deferred" << "erxe";
        QTest::newRow("deferred sale returned, the return voided, voided") << "deferred" << "rxv";
        QTest::newRow("deferred sale edited twice") << "deferred" << "ee";
    }

    void everyStepLeavesTheKeptTotalsEqualToTheirRows() {
        QFETCH(QString, payment);
        QFETCH(QString, steps);
        CatalogTestScope s;
        const QString second = s.addWarehouse(QStringLiteral("W2"));
        // Stock in both warehouses, so a product's total is a sum of two
        // rows; one product runs out and below (its figures change group).
        QStringList products;
        for (const char* name : {"Tea", "Sugar", "Rice", "Salt", "Oil"}) {
            products << s.addProduct(QString::fromLatin1(name), {}, 12);
        }
        const QString delivery = s.addProduct(QStringLiteral("Delivery"), {}, 0, true);
        InvoicingService& invoices = s.service().invoicing();
        InvoiceCreateInput restock;
        restock.invoiceDate = QDateTime(QDate(2026, 2, 27), QTime(9, 0));
        restock.paymentKind = PaymentKind::Cash;
        restock.warehouseId = second;
        for (const QString& p : products) {
            restock.lines.push_back(lineOf(p, 3, 2));
        }
        invoices.createPurchase(restock);
        QCOMPARE(keptDifference(s), QString());

        const QString customer = s.addPartner("customers", QStringLiteral("C1"));
        InvoiceCreateInput sale;
        sale.invoiceDate = QDateTime(QDate(2026, 2, 28), QTime(23, 30));
        sale.paymentKind = PaymentKinds::fromStored(payment);
        sale.partnerId = customer;
        sale.allowCreditLimitOverride = true;
        sale.warehouseId = s.service().inventory().getDefaultWarehouseId();
        // Twenty lines over five products and a service: Tea on nine lines
        // (20 pieces, more than the warehouse holds), the rest repeated.
        for (int l = 0; l < 19; ++l) {
            const QString& p = products.at(l % 3 == 0 ? 0 : l % products.size());
            sale.lines.push_back(lineOf(p, p == products.at(0) ? (l == 0 ? 4 : 2) : 1, 2.5 + l));
        }
        sale.lines.push_back(lineOf(delivery, 1, 7));
        const QString id = invoices.createSale(sale).invoiceId;
        QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM salesInvoiceItems WHERE invoiceId = ?"), {id}), 20);
        QVERIFY(s.qty(products.at(0), sale.warehouseId.value()) < 0);
        QCOMPARE(keptDifference(s), QString());

        int edits = 0;
        QString returned;
        for (const QChar step : steps) {
            if (step == QLatin1Char('e')) {
                // A line dropped, a quantity changed, a product added and
                // the sale moved into March.
                InvoiceCreateInput edited = sale;
                edited.lines.erase(edited.lines.begin() + 1);
                edited.lines.front().quantity = 1 + edits;
                edited.lines.push_back(lineOf(products.at(4), 2, 9));
                edited.invoiceDate = QDateTime(QDate(2026, 3, 1 + edits), QTime(8, 0));
                invoices.updateSaleInvoice(id, edited);
                sale = edited;
                ++edits;
            } else if (step == QLatin1Char('r')) {
                returned = s.service().returns().createSaleReturn(
                    customer, {lineOf(products.at(0), 2, 2.5), lineOf(products.at(1), 1, 3.5)}, id,
                    RefundKind::Cash, {});
            } else if (step == QLatin1Char('x')) {
                s.service().returns().voidSaleReturn(returned);
            } else {
                invoices.voidSaleInvoice(id);
            }
            QVERIFY2(keptDifference(s).isEmpty(), qPrintable(QStringLiteral("after %1: ").arg(step) + keptDifference(s)));
        }
    }
};

QTEST_GUILESS_MAIN(TestSaleKeptTotals)
#include "tst_sale_kept_totals.moc"
