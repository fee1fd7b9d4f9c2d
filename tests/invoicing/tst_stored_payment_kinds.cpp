// Payment codes as the database holds them: a code the program does not
// know (a row written by a newer build, an import, a hand edit) reads as
// cash wherever an invoice is read back, and the next save of the invoice
// writes its codes in their one stored form.
#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/saved_invoice_load.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QtTest>

// Follows payment codes from stored text back to payment kinds, along two paths. The table test
// feeds a hand-built header and split rows to SavedInvoiceLoad::build without a database, and
// checks the kind and the split state that come out. The other test saves a split sale through the
// invoicing service, overwrites its codes with raw SQL, reads it through the list and the print
// payload, then saves the same input again. Its order matters, since the last step shows that a
// save restores the codes the SQL had changed.
class TestStoredPaymentKinds : public QObject {
    Q_OBJECT

private slots:
    void editorLoadReadsTheStoredCode_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("allowCredit");
        QTest::addColumn<int>("splitCount");
        QTest::addColumn<PaymentKind>("kind");
        QTest::addColumn<bool>("splitOn");
        QTest::newRow("cash") << "cash" << true << 0 << PaymentKind::Cash << false;
        // The code is matched without its blanks and letter case, and "card" stands for the wallet
        // kind.
        QTest::newRow("card reads as wallet") << " Card " << true << 0 << PaymentKind::Wallet << false;
        QTest::newRow("unknown reads as cash") << "bitcoin" << true << 0 << PaymentKind::Cash << false;
        // A null QString makes the test leave the paymentType key out of the header, which is a
        // different case from a header that holds an unknown code.
        QTest::newRow("missing reads as cash") << QString() << true << 0 << PaymentKind::Cash << false;
        QTest::newRow("deferred") << "deferred" << true << 0 << PaymentKind::Deferred << false;
        // The stored code alone does not decide: with credit sales off, a deferred invoice loads
        // as cash.
        QTest::newRow("deferred without credit sales")
            << "deferred" << false << 0 << PaymentKind::Cash << false;
        QTest::newRow("split") << "split" << true << 2 << PaymentKind::Split << true;
        // The split state follows the split rows, so two rows turn it on even though the unknown
        // header code loads as cash.
        QTest::newRow("unknown header with two splits") << "??" << true << 2 << PaymentKind::Cash << true;
    }
    void editorLoadReadsTheStoredCode() {
        QFETCH(QString, stored);
        QFETCH(bool, allowCredit);
        QFETCH(int, splitCount);
        QFETCH(PaymentKind, kind);
        QFETCH(bool, splitOn);
        SavedInvoiceLoad::Source source;
        source.allowCreditSales = allowCredit;
        source.invoiceId = QStringLiteral("inv-1");
        QVariantMap header{{QStringLiteral("id"), source.invoiceId},
                           {QStringLiteral("invoiceNumber"), 7},
                           {QStringLiteral("invoiceDate"), QStringLiteral("2026-03-05T10:00:00.000")},
                           {QStringLiteral("total"), 20.0}};
        if (!stored.isNull()) {
            header.insert(QStringLiteral("paymentType"), stored);
        }
        source.header = InvoiceHeaderRow::fromMap(header, DocumentSide::Sale);
        // Row 0 is cash and row 1 wallet, 10 each, which adds up to the header's total of 20.
        for (int i = 0; i < splitCount; ++i) {
            source.splits.append(InvoicePaymentSplitInput(i ? PaymentKind::Wallet : PaymentKind::Cash, 10));
        }
        source.now = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
        const SavedInvoiceLoad load = SavedInvoiceLoad::build(source);
        QCOMPARE(load.paymentKind, kind);
        QCOMPARE(load.splitOn, splitOn);
        QCOMPARE(load.splits.size(), splitOn ? splitCount : 0);
    }

    // Split rows whose stored codes are stray read back as cash (and "card"
    // as wallet) through every reader; an edit that keeps the same payment
    // rewrites them in their stored form, and the books follow the kinds.
    void strayStoredSplitCodesReadAsCashAndAreRewrittenOnEdit() {
        CatalogTestScope scope;
        const QString product = scope.addProduct(QStringLiteral("Tea"), {}, 10);
        InvoicingService& invoices = scope.service().invoicing();
        InvoiceCreateInput in;
        InvoiceLineInput line;
        line.productId = product;
        line.quantity = 2;
        line.unitPrice = 10;
        in.lines = {line};
        in.invoiceDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        // The two parts, 5 and 15, cover the sale's total of 2 x 10 = 20.
        in.paymentSplits = QList<InvoicePaymentSplitInput>{InvoicePaymentSplitInput(PaymentKind::Cash, 5),
                                                           InvoicePaymentSplitInput(PaymentKind::Wallet, 15)};
        const QString id = invoices.createSale(in).invoiceId;
        // The input names no paymentKind, yet the header is stored as "split".
        QCOMPARE(scope.text("SELECT paymentType FROM salesInvoices WHERE id = ?", {id}),
                 QStringLiteral("split"));
        QCOMPARE(scope.text("SELECT group_concat(paymentType, ',') FROM (SELECT paymentType FROM "
                            "invoice_payment_splits WHERE invoiceId = ? ORDER BY lineOrder)",
                            {id}),
                 QStringLiteral("cash,wallet"));

        QSqlDatabase db = scope.db();
        Sql::exec(
            db,
            "UPDATE invoice_payment_splits SET paymentType = ' CARD ' WHERE invoiceId = ? AND lineOrder = 0",
            {id});
        Sql::exec(
            db,
            "UPDATE invoice_payment_splits SET paymentType = 'bitcoin' WHERE invoiceId = ? AND lineOrder = 1",
            {id});
        const QList<InvoicePaymentSplitInput> read =
            invoices.listInvoicePaymentSplits(id, QStringLiteral("sale"));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].paymentKind(), PaymentKind::Wallet);
        QCOMPARE(read[1].paymentKind(), PaymentKind::Cash);
        const InvoicePrintPayload printed = invoices.invoiceForPrint(id, QStringLiteral("sale"));
        QCOMPARE(printed.paymentSplits.size(), 2);
        QCOMPARE(printed.paymentSplits[1].paymentKind(), PaymentKind::Cash);

        // The edit brings the codes the cashier chose; the stray ones go.
        QVERIFY(invoices.updateSaleInvoice(id, in));
        // The input is the one the sale was created with, so its lines and amounts are unchanged
        // and the stored codes are what the edit has to write back.
        QCOMPARE(scope.text("SELECT group_concat(paymentType, ',') FROM (SELECT paymentType FROM "
                            "invoice_payment_splits WHERE invoiceId = ? ORDER BY lineOrder)",
                            {id}),
                 QStringLiteral("cash,wallet"));
        QCOMPARE(scope.text("SELECT paymentType FROM salesInvoices WHERE id = ?", {id}),
                 QStringLiteral("split"));
    }
};

QTEST_GUILESS_MAIN(TestStoredPaymentKinds)
#include "tst_stored_payment_kinds.moc"
