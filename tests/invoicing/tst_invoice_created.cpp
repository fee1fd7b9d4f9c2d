// Creating an invoice hands back what was saved: the screen shows the number,
// the total and the payment from it without reading the invoice again, so
// each must be what the stored row holds.
#include "invoicing/invoicing_service.h"
#include "printing/invoice_display_number.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QtTest>

namespace {
// Stock is 10 of each product. A test row creates two invoices from the same input, which on the
// sale side takes 6 teas and 4 sugars, so stock doesn't run out.
struct CreatedShop {
    CatalogTestScope scope;
    QString tea, sugar, customer, supplier;

    CreatedShop() {
        tea = scope.addProduct(QStringLiteral("Tea"), {}, 10);
        sugar = scope.addProduct(QStringLiteral("Sugar"), {}, 10);
        customer = scope.addPartner("customers", QStringLiteral("C"));
        supplier = scope.addPartner("suppliers", QStringLiteral("S"));
    }
    InvoicingService& invoices() { return scope.service().invoicing(); }
    // 3 x 10 + 2 x 5 = 40.
    InvoiceCreateInput input(bool sale) {
        InvoiceCreateInput in;
        // The partner must match the side of the document: a customer for a sale, a supplier for a
        // purchase.
        in.partnerId = sale ? customer : supplier;
        in.invoiceDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        InvoiceLineInput a;
        a.productId = tea;
        a.quantity = 3;
        a.unitPrice = 10;
        InvoiceLineInput b;
        b.productId = sugar;
        b.quantity = 2;
        b.unitPrice = 5;
        in.lines = {a, b};
        return in;
    }
};
} // namespace

// Each row creates the same invoice twice in a fresh shop and compares the second result with
// three things: the stored row, the expected amounts of the data row, and the service's own reader
// of open amounts.
class TestInvoiceCreated : public QObject {
    Q_OBJECT

private slots:
    void theResultIsWhatWasStored_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<PaymentKind>("kind");
        // A negative value means that no paid amount is given at all. That differs from 0, which
        // says outright that nothing was paid.
        QTest::addColumn<double>("paidIn");
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("keepChange");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("open");
        QTest::addColumn<double>("credit");
        // No paid amount is given, and the cash sale counts as paid in full: 40 paid, 0 open.
        QTest::newRow("cash sale paid in full")
            << true << PaymentKind::Cash << -1.0 << false << false << 40.0 << 0.0 << 0.0;
        // 10 paid of 40 leaves 30 open.
        QTest::newRow("deferred sale paid short")
            << true << PaymentKind::Deferred << 10.0 << false << false << 10.0 << 30.0 << 0.0;
        // 50 handed over for 40: the paid amount stays 50, nothing is open, and the extra 10 is
        // kept as the customer's credit.
        QTest::newRow("cash sale overpaid, change kept")
            << true << PaymentKind::Cash << 50.0 << false << true << 50.0 << 0.0 << 10.0;
        // The same payment without keeping the change. The paid amount is still 50, so just the
        // credit tells this row from the one before.
        QTest::newRow("cash sale overpaid, change handed back")
            << true << PaymentKind::Cash << 50.0 << false << false << 50.0 << 0.0 << 0.0;
        // The split gives 25 in cash and 15 on account. The cash part alone counts as paid, and
        // the deferred part becomes the open amount.
        QTest::newRow("split cash and on account")
            << true << PaymentKind::Split << -1.0 << true << false << 25.0 << 15.0 << 0.0;
        // An explicit 0 leaves the whole 40 open.
        QTest::newRow("purchase on account")
            << false << PaymentKind::Deferred << 0.0 << false << false << 0.0 << 40.0 << 0.0;
        // With no paid amount given, a wallet payment settles the whole 40, as cash does.
        QTest::newRow("wallet purchase")
            << false << PaymentKind::Wallet << -1.0 << false << false << 40.0 << 0.0 << 0.0;
    }
    void theResultIsWhatWasStored() {
        QFETCH(bool, sale);
        QFETCH(PaymentKind, kind);
        QFETCH(double, paidIn);
        QFETCH(bool, split);
        QFETCH(bool, keepChange);
        CreatedShop shop;
        InvoiceCreateInput in = shop.input(sale);
        in.paymentKind = kind;
        // Writing the -1 through would turn "not given" into an amount, so the field is left unset
        // for negative values.
        if (paidIn >= 0) {
            in.paidAmount = paidIn;
        }
        if (split) {
            in.paymentSplits =
                QList<InvoicePaymentSplitInput>{InvoicePaymentSplitInput(PaymentKind::Cash, 25),
                                                InvoicePaymentSplitInput(PaymentKind::Deferred, 15)};
        }
        in.creditOverpayToCustomer = keepChange;
        // The lambda reads the input by reference and leaves it unchanged, so both calls create
        // equal invoices.
        const auto create = [&] {
            return sale ? shop.invoices().createSale(in) : shop.invoices().createPurchase(in);
        };
        // The first invoice is there to give the second a predecessor: its number must be one
        // higher and shown as 0002. A number that never moved on would go unnoticed with a single
        // invoice.
        const InvoiceCreated first = create();
        const InvoiceCreated created = create();

        const QString table = sale ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
        QSqlDatabase db = shop.scope.db();
        const auto row =
            Sql::row(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"),
                     {created.invoiceId});
        QVERIFY(row);
        QCOMPARE(created.invoiceNumber, row->value("invoiceNumber").toLongLong());
        QCOMPARE(created.invoiceNumber, first.invoiceNumber + 1);
        // The display number is checked twice: against what the stored row gives, and against a
        // fixed text. The second check catches an error shared by the result and the row reader.
        QCOMPARE(created.displayNumber, InvoiceDisplayNumber::fromRow(*row));
        QCOMPARE(created.displayNumber, QStringLiteral("0002"));
        QCOMPARE(created.amounts.grandTotal, row->value("total").toDouble());
        QCOMPARE(created.amounts.lineSubtotal, 40.0);
        QCOMPARE(created.paidAmount, row->value("paidAmount").toDouble());
        // QTEST compares with the data column of that name for the current row, so the expected
        // amounts need no QFETCH.
        QTEST(created.paidAmount, "paid");
        // The kind is checked both as read back from its stored text and against the input, so a
        // kind lost on the way to the database shows up.
        QCOMPARE(created.paymentKind, PaymentKinds::fromStored(row->value("paymentType").toString()));
        QCOMPARE(created.paymentKind, kind);
        QTEST(created.openAmount, "open");
        QTEST(created.creditKept, "credit");
        QVERIFY(!created.settlementWritten);
        QVERIFY(!created.postedStages.isEmpty());
        QVERIFY(created.queuedForCloud);
        // The queued flag alone proves little, so the outbox must really hold at least one entry
        // for this invoice.
        QVERIFY(shop.scope.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ?",
                                 {created.invoiceId}) > 0);
        // The open amount is what the service's own reader reports as owed.
        QCOMPARE(created.openAmount,
                 InvoicingService::invoiceOpenAmount(db, sale ? DocumentSide::Sale : DocumentSide::Purchase,
                                                     CatalogTestScope::kOrg, CatalogTestScope::kBranch,
                                                     created.invoiceId));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceCreated)
#include "tst_invoice_created.moc"
