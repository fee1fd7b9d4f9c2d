// One reading of a stored invoice's totals for the invoice PDF, the partner
// statement and the customer reports, for headers of each stored format:
// rows saved before discounts and taxes were stored, older rows with a
// percent, and the current format with its lines subtotal.
#include "invoicing/invoice_pdf_totals.h"
#include "partners/customer_invoice_report_figures.h"
#include "partners/partner_statement_table.h"

#include <QtTest>

class TestInvoiceTotalsFormat : public QObject {
    Q_OBJECT

private slots:
    void threeReadersAgree_data() {
        QTest::addColumn<QVariantMap>("header");
        QTest::addColumn<QList<double>>("expected"); // subtotal, discount, tax, net
        auto header = [](QVariant format, double lines, double discount, double percent, double total) {
            return QVariantMap{{"totalsFormat", format}, {"lineSubtotal", lines}, {"discountAmount", discount},
                               {"taxPercent", percent}, {"total", total}, {"paymentType", "cash"}};
        };
        // Upgraded from before discounts and taxes: percent 0, the subtotal
        // set to the total. The store now taxes 15 %, which must not be
        // added to what the customer was charged.
        QTest::newRow("saved before taxes were stored")
            << header(0, 200, 0, 0, 200) << QList<double>{200, 0, 0, 200};
        QTest::newRow("older row with its own percent")
            << header(0, 0, 0, 15, 230) << QList<double>{200, 0, 30, 230};
        QTest::newRow("no format at all") << header(QVariant(), 0, 0, 15, 115) << QList<double>{100, 0, 15, 115};
        QTest::newRow("current format") << header(1, 100, 10, 15, 103.5) << QList<double>{100, 10, 13.5, 103.5};
        QTest::newRow("current format, tax with a half cent")
            << header(1, 1666.67, 0, 10, 1833.34) << QList<double>{1666.67, 0, 166.67, 1833.34};
        QTest::newRow("current format without its subtotal")
            << header(1, 0, 5, 0, 80) << QList<double>{80, 0, 0, 80};
    }
    void threeReadersAgree() {
        QFETCH(QVariantMap, header);
        QFETCH(QList<double>, expected);
        const InvoicePdfTotals pdf =
            InvoicePdfTotals::compute(InvoiceHeaderRow::fromMap(header, DocumentSide::Sale), {}, 15, std::nullopt);
        const PartnerStatementTable::DisplayAmounts statement = PartnerStatementTable::invoiceAmounts(header);
        const CustomerInvoiceReportFigures::Totals report = CustomerInvoiceReportFigures::totals(header);
        const QList<QList<double>> got{{pdf.subtotal, pdf.discount, pdf.taxAmount, pdf.net},
                                       {statement.subtotal, statement.discount, statement.tax, statement.net},
                                       {report.subtotal, report.discount, report.tax, report.net}};
        const QStringList names{"pdf", "statement", "report"};
        for (int reader = 0; reader < 3; ++reader) {
            for (int i = 0; i < 4; ++i) {
                QVERIFY2(std::fabs(got[reader][i] - expected[i]) < 1e-9,
                         qPrintable(QString("%1 figure %2: %3").arg(names[reader]).arg(i).arg(got[reader][i], 0, 'g', 12)));
            }
        }
        // What is paid and left follows the net the customer was charged.
        QCOMPARE(pdf.paid, header.value("total").toDouble());
        QCOMPARE(pdf.remaining, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestInvoiceTotalsFormat)
#include "tst_invoice_totals_format.moc"
