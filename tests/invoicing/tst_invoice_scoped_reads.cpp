// Reads of one invoice by its id stay inside the session's organization and
// branch, like the lists: an invoice of another branch or organization
// reads as missing, whatever road asks for it.
#include "domain/accounting_service.h"
#include "invoicing/invoicing_messages.h"
#include "invoicing/invoicing_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include "support/side_of.h"

#include <QtTest>

// Saves one sale through the invoicing service, rewrites its owner columns directly in the
// database, then asks for it through several read methods by the same id. The data rows supply the
// organization and branch to write and a single visible flag, from which the expected result of
// each read follows. The sale has to be saved before the rewrite, because the service itself
// creates it and hands back the id the reads use.
class TestInvoiceScopedReads : public QObject {
    Q_OBJECT

private slots:
    void readsByIdStayInTheSessionsBranch_data() {
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("visible");
        // The two hidden rows each change one column only, so a read that filters by organization
        // but forgets the branch still fails on "other branch".
        QTest::newRow("own branch") << CatalogTestScope::kOrg << CatalogTestScope::kBranch << true;
        QTest::newRow("other branch") << CatalogTestScope::kOrg << "br-2" << false;
        QTest::newRow("other organization") << "org-2" << CatalogTestScope::kBranch << false;
    }
    void readsByIdStayInTheSessionsBranch() {
        QFETCH(QString, organization);
        QFETCH(QString, branch);
        QFETCH(bool, visible);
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
        // The splits add up to the sale total: 2 x 10 = 20 = 5 + 15. Two of them give the split
        // reads a count to check.
        in.paymentSplits = QList<InvoicePaymentSplitInput>{InvoicePaymentSplitInput(PaymentKind::Cash, 5),
                                                           InvoicePaymentSplitInput(PaymentKind::Wallet, 15)};
        const QString id = invoices.createSale(in).invoiceId;
        // The invoice as another branch or organization wrote it.
        QSqlDatabase db = scope.db();
        // Both tables move together so the splits keep the same owner as their invoice. The
        // invoice is matched by its own id, the splits by invoiceId.
        for (const char* table : {"salesInvoices", "invoice_payment_splits"}) {
            Sql::exec(db,
                      QStringLiteral("UPDATE %1 SET organizationId = ?, branchId = ? WHERE %2 = ?")
                          .arg(table, QLatin1String(table) == QLatin1String("salesInvoices") ? "id" : "invoiceId"),
                      {organization, branch, id});
        }
        const QString refusal = CatalogTestScope::refusal([&] { invoices.invoiceForPrint(id, "sale"); });
        QCOMPARE(refusal, visible ? QStringLiteral("<no refusal>") : InvoicingMessages::invoiceNotFound());
        // Called outside the refusal helper, so only for the row where no refusal is expected.
        if (visible) {
            QCOMPARE(invoices.invoiceForPrint(id, "sale").paymentSplits.size(), 2);
        }
        // These reads report a missing invoice through their result instead of a refusal: an empty
        // optional, an empty list or "-" as the number.
        QCOMPARE(invoices.invoiceHeaderById(id, DocumentSide::Sale).has_value(), visible);
        QCOMPARE(invoices.salesInvoiceItemsForEdit(id).size(), size_t(visible ? 1 : 0));
        QCOMPARE(invoices.listInvoicePaymentSplits(id, "sale").size(), visible ? 2 : 0);
        QCOMPARE(invoices.invoiceListRowById(id, DocumentSide::Sale).has_value(), visible);
        QCOMPARE(invoices.invoiceDisplayNumber(id, DocumentSide::Sale) == QLatin1String("-"), !visible);
    }
};

QTEST_GUILESS_MAIN(TestInvoiceScopedReads)
#include "tst_invoice_scoped_reads.moc"
