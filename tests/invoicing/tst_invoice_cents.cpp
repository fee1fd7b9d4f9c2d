// Money rounded to cents when a document is computed: what sales,
// purchases, quotes, quotes turned into sales and returns store, put in the
// cash box and on the partner's account has no fraction of a cent, and the
// stored header adds up from the stored lines.
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoicing_service.h"
#include "returns/returns_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include "support/side_of.h"

#include <QtTest>
#include <cmath>

namespace {
// The line carries just product, quantity and price. Every amount the tests check is therefore
// worked out by the service, and the test adds no rounding of its own.
InvoiceLineInput centsLine(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// The value is scaled to cents and compared with its nearest whole number. The tolerance absorbs
// binary noise, because 1666.67 * 100 need not come out as exactly 166667. A real half cent is far
// outside it: 1666.665 gives 166666.5, which is 0.5 away. The sign doesn't matter, so signed
// ledger amounts pass through the same check.
bool holdsCents(double v) { return std::fabs(v * 100 - std::round(v * 100)) < 1e-6; }

// Every stored amount that is money, with where it came from, when it
// holds a fraction of a cent.
QStringList centsOffenders(QSqlDatabase& db) {
    QStringList out;
    const QList<QPair<QString, QString>> columns{
        {"salesInvoices", "total"},           {"salesInvoices", "lineSubtotal"},
        {"salesInvoices", "discountAmount"},  {"salesInvoices", "paidAmount"},
        {"purchaseInvoices", "total"},        {"purchaseInvoices", "lineSubtotal"},
        {"purchaseInvoices", "paidAmount"},   {"salesInvoiceItems", "lineTotal"},
        {"purchaseInvoiceItems", "lineTotal"}, {"salesReturns", "total"},
        {"salesReturnItems", "lineTotal"},    {"cashTransactions", "amount"},
        {"partnerLedger", "amountSigned"},    {"invoice_payment_splits", "amount"}};
    for (const auto& [table, column] : columns) {
        // Table and column names can't be bound as SQL parameters, so they are put into the text.
        // They come from the fixed list above. The scan has no WHERE, so it covers rows written as
        // a side effect, such as cash box and ledger entries.
        for (const QVariantMap& r : Sql::rows(db, QStringLiteral("SELECT %1 AS v FROM %2").arg(column, table))) {
            if (!r.value("v").isNull() && !holdsCents(r.value("v").toDouble())) {
                // Seventeen significant digits tell any two doubles apart. With the default six,
                // 1666.665 would be printed as if it were already rounded to cents.
                out << table + "." + column + "=" + QString::number(r.value("v").toDouble(), 'g', 17);
            }
        }
    }
    return out;
}
} // namespace

// Each data row gets its own database, builds one kind of document through the service and then
// reads the tables directly. The checks rest on what was stored, not on the amounts the service
// hands back.
class TestInvoiceCents : public QObject {
    Q_OBJECT

private slots:
    void documentsStoreCents_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("taxPercent");
        QTest::addColumn<double>("total");
        // 0.5 x 3333.33 = 1666.665: the half cent goes up.
        QTest::newRow("sale half cent") << "sale" << 0.5 << 3333.33 << 0.0 << 1666.67;
        // The line is rounded before the tax is added: 1666.665 becomes 1666.67, 10% of that is
        // 166.667, and the total is 1833.34. Taxing the unrounded line would give 1833.3315, so
        // 1833.33 and a failing row.
        QTest::newRow("sale with tax") << "sale" << 0.5 << 3333.33 << 10.0 << 1833.34;
        // 3 x 1.2345 = 3.7035, which goes down to 3.70. This covers a unit price that itself has
        // more than two decimals.
        QTest::newRow("deferred sale") << "deferred" << 3.0 << 1.2345 << 0.0 << 3.70;
        QTest::newRow("purchase") << "purchase" << 0.5 << 3333.33 << 0.0 << 1666.67;
        // The line is stored as 3.70, and 7% tax brings it to 3.959, so 3.96.
        QTest::newRow("quote") << "quote" << 3.0 << 1.2345 << 7.0 << 3.96;
        QTest::newRow("sale from a quote") << "quoteSale" << 3.0 << 1.2345 << 7.0 << 3.96;
        QTest::newRow("split sale") << "split" << 0.5 << 3333.33 << 0.0 << 1666.67;
        // The sale is made first and then returned whole, so the return must come to the same
        // taxed total as the sale.
        QTest::newRow("return") << "return" << 0.5 << 3333.33 << 10.0 << 1833.34;
    }
    void documentsStoreCents() {
        QFETCH(QString, document);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(double, taxPercent);
        QFETCH(double, total);
        CatalogTestScope scope;
        const QString product = scope.addProduct(QStringLiteral("Tea"), {}, 10);
        QSqlDatabase db = scope.db();
        const QString customer = QStringLiteral("cust-1");
        Sql::exec(db, "INSERT INTO customers (id, organizationId, branchId, name, createdAt) VALUES (?, ?, ?, 'C', ?)",
                  {customer, CatalogTestScope::kOrg, CatalogTestScope::kBranch, "2026-01-01T00:00:00.000"});
        InvoicingService& invoices = scope.service().invoicing();
        InvoiceCreateInput in;
        in.partnerId = customer;
        in.invoiceDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        in.lines = {centsLine(product, quantity, price)};
        in.taxPercent = taxPercent;
        in.paymentKind = PaymentKind::Cash;
        QString id;
        QString table = QStringLiteral("salesInvoices");
        if (document == "sale" || document == "return") {
            id = invoices.createSale(in).invoiceId;
        } else if (document == "deferred") {
            // Paying 1.00 of 3.70 leaves 2.70 open, so this row has both a paid and an unpaid part
            // to keep in cents.
            in.paymentKind = PaymentKind::Deferred;
            in.paidAmount = 1.0;
            id = invoices.createSale(in).invoiceId;
        } else if (document == "purchase") {
            // The partner set above is a customer, so it is taken off before the same input is
            // used for a purchase.
            in.partnerId.reset();
            id = invoices.createPurchase(in).invoiceId;
            table = QStringLiteral("purchaseInvoices");
        } else if (document == "split") {
            // Splits are whole cents (a fraction of a cent is refused at
            // the door); the half cent of the total is still rounded up.
            in.paymentSplits =
                QList<InvoicePaymentSplitInput>{InvoicePaymentSplitInput(PaymentKind::Cash, 1000.01),
                                                InvoicePaymentSplitInput(PaymentKind::Deferred, 666.66)};
            id = invoices.createSale(in).invoiceId;
        } else {
            // Quotes are stored in salesInvoices like sales, so the table name stays as it is for
            // both quote cases.
            PriceQuoteInput q;
            q.customerId = customer;
            q.lines = in.lines;
            q.taxPercent = taxPercent;
            id = invoices.createPriceQuote(q);
            if (document == "quoteSale") {
                // The quote's stored total is checked before the conversion and then handed to it.
                // The id that comes back is the one the checks below look up.
                const double stored =
                    invoices.invoiceHeaderById(id, DocumentSide::Sale)->total;
                QCOMPARE(stored, total);
                id = invoices.convertPriceQuoteToSale(std::nullopt, id, true, stored);
            }
        }
        if (document == "return") {
            // The sale's id goes in as the document being returned, and the variable then takes
            // the return's id. From here on the header checks read the return.
            id = scope.service().returns().createSaleReturn(customer, in.lines, id, RefundKind::Cash, {});
            table = QStringLiteral("salesReturns");
        }
        const auto header = Sql::row(db, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table), {id});
        QVERIFY(header);
        QCOMPARE(header->value("total").toDouble(), total);
        // The whole database is scanned, so a fraction in a cash box or ledger row fails the test
        // even when the header is right.
        const QStringList offenders = centsOffenders(db);
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(", ")));
        if (table != QLatin1String("salesReturns")) {
            // The stored header adds up from the stored lines.
            const QString items = table == QLatin1String("salesInvoices") ? "salesInvoiceItems" : "purchaseInvoiceItems";
            const double lines =
                Sql::scalar(db, QStringLiteral("SELECT SUM(lineTotal) FROM %1 WHERE invoiceId = ?").arg(items), {id})
                    ->toDouble();
            // The subtotal is compared, not the total, because the total also holds the tax: the
            // 7% quote has lines of 3.70 and a total of 3.96. QCOMPARE on doubles allows for tiny
            // relative differences, so summing in SQL does no harm.
            QCOMPARE(header->value("lineSubtotal").toDouble(), lines);
        }
    }

    // A quote stored with a fourth decimal by an older program still turns
    // into a sale that pays the box in cents.
    void olderQuoteSellsInCents() {
        CatalogTestScope scope;
        const QString product = scope.addProduct(QStringLiteral("Tea"), {}, 10);
        QSqlDatabase db = scope.db();
        InvoicingService& invoices = scope.service().invoicing();
        PriceQuoteInput q;
        q.lines = {centsLine(product, 3, 1.2345)};
        const QString quote = invoices.createPriceQuote(q);
        // Header and line are changed together, so the planted quote still adds up and differs
        // from a new one just in its decimals.
        Sql::exec(db, "UPDATE salesInvoices SET total = 3.7035, lineSubtotal = 3.7035 WHERE id = ?", {quote});
        Sql::exec(db, "UPDATE salesInvoiceItems SET lineTotal = 3.7035 WHERE invoiceId = ?", {quote});
        // The total passed is the planted 3.7035, the value now stored, not the rounded 3.70.
        invoices.convertPriceQuoteToSale(std::nullopt, quote, true, 3.7035);
        QCOMPARE(Sql::scalar(db, "SELECT SUM(amount) FROM cashTransactions WHERE transactionType = 'in'")->toDouble(),
                 3.70);
        // The planted 3.7035 may still be found in the invoice tables, so just the entries naming
        // cashTransactions count as a failure. The message lists all offenders to help find the
        // cause.
        const QStringList offenders = centsOffenders(db);
        QVERIFY2(offenders.filter("cashTransactions").isEmpty(), qPrintable(offenders.join(", ")));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceCents)
#include "tst_invoice_cents.moc"
