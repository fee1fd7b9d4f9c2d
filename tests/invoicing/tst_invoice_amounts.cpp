// The pure invoice figures: header amounts, payment splits, display amounts
// and display numbers.
#include "invoicing/invoice_amounts.h"
#include "printing/invoice_display_number.h"
#include "invoicing/invoice_print_payload.h"

#include <QtTest>
#include <limits>

namespace {
InvoiceLineInput line(double q, double p) {
    InvoiceLineInput l;
    l.productId = QStringLiteral("p");
    l.quantity = q;
    l.unitPrice = p;
    return l;
}
using Splits = QList<InvoicePaymentSplitInput>;
// A payment code as typed or stored, read the way the program reads it.
PaymentKind kind(const char* code) {
    return PaymentKinds::fromStored(QString::fromLatin1(code));
}
} // namespace

Q_DECLARE_METATYPE(std::vector<InvoiceLineInput>)

class TestInvoiceAmounts : public QObject {
    Q_OBJECT
private slots:
    void headerAmounts_data() {
        QTest::addColumn<std::vector<InvoiceLineInput>>("lines");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("clamped");
        QTest::addColumn<double>("taxAmount");
        QTest::addColumn<double>("total");
        QTest::newRow("no lines") << std::vector<InvoiceLineInput>{} << 5.0 << 15.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("discount above subtotal")
            << std::vector<InvoiceLineInput>{line(1, 100)} << 120.0 << 15.0 << 100.0 << 100.0 << 0.0 << 0.0;
        QTest::newRow("negative discount")
            << std::vector<InvoiceLineInput>{line(2, 100)} << -5.0 << 10.0 << 200.0 << 0.0 << 20.0 << 220.0;
        // 0.15 x 36 in doubles, not 36 x 15 / 100.
        QTest::newRow("order of operations") << std::vector<InvoiceLineInput>{line(3, 10), line(2, 5)} << 4.0 << 15.0
                                             << 40.0 << 4.0 << 15.0 / 100 * 36.0 << 36.0 + 15.0 / 100 * 36.0;
        QTest::newRow("unrounded line") << std::vector<InvoiceLineInput>{line(3, 0.1)} << 0.0 << 0.0 << 3 * 0.1 << 0.0
                                        << 0.0 << 3 * 0.1;
    }
    void headerAmounts() {
        QFETCH(std::vector<InvoiceLineInput>, lines);
        QFETCH(double, discount);
        QFETCH(double, tax);
        const InvoiceHeaderAmounts a = InvoiceAmounts::computeInvoiceHeaderAmounts(lines, discount, tax);
        QTEST(a.lineSubtotal, "subtotal");
        QTEST(a.discount, "clamped");
        QTEST(a.taxAmount, "taxAmount");
        QTEST(a.grandTotal, "total");
    }

    void negativeSubtotalIsRefused() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 InvoiceAmounts::computeInvoiceHeaderAmounts({line(1, -5)}, 0, 0));
    }

    void splitRules_data() {
        QTest::addColumn<Splits>("splits");
        QTest::addColumn<double>("total");
        QTest::addColumn<Splits>("normalized");
        QTest::addColumn<QString>("header");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("needsLedger");
        QTest::newRow("zero dropped, card and transfer")
            << Splits{{kind("cash"), 0}, {kind("card"), 50}, {kind("transfer"), 30}} << 80.0
            << Splits{{kind("wallet"), 50}, {kind("bank"), 30}} << "split" << 80.0 << false;
        QTest::newRow("single card") << Splits{{kind("card"), 40}} << 40.0 << Splits{{kind("wallet"), 40}}
                                     << "wallet" << 40.0 << false;
        QTest::newRow("none") << Splits{} << 10.0 << Splits{} << "cash" << 0.0 << false;
        QTest::newRow("cash and deferred")
            << Splits{{kind("cash"), 60}, {kind("deferred"), 40}} << 100.0
            << Splits{{kind("cash"), 60}, {kind("deferred"), 40}} << "split" << 60.0 << true;
        QTest::newRow("deferred zero dropped") << Splits{{kind("cash"), 100}, {kind("deferred"), 0}} << 100.0
                                               << Splits{{kind("cash"), 100}} << "cash" << 100.0 << false;
        QTest::newRow("short wallet") << Splits{{kind("WALLET "), 30}} << 100.0
                                      << Splits{{kind("wallet"), 30}} << "wallet" << 30.0 << true;
    }
    void splitRules() {
        QFETCH(Splits, splits);
        QFETCH(double, total);
        const Splits normalized = InvoiceAmounts::normalizePaymentSplits(splits);
        QTEST(normalized, "normalized");
        QCOMPARE(InvoiceAmounts::normalizePaymentSplits(normalized), normalized); // idempotent
        QTEST(PaymentKinds::toStored(InvoiceAmounts::headerPaymentKindFromSplits(normalized)), "header");
        QTEST(InvoiceAmounts::immediatePaidFromSplits(normalized), "paid");
        QTEST(InvoiceAmounts::splitNeedsPartnerLedger(normalized, total), "needsLedger");
    }

    void displayAmounts() {
        const QVariantMap cash0{{"paidAmount", 0.0}, {"paymentType", "cash"}};
        const QVariantMap deferred0{{"paidAmount", 0.0}, {"paymentType", "deferred"}};
        const QVariantMap cash120{{"paidAmount", 120.0}, {"paymentType", "cash"}};
        QCOMPARE(InvoiceAmounts::invoicePaidAmountForDisplay(cash0, 100), 100.0);
        QCOMPARE(InvoiceAmounts::invoicePaidAmountForDisplay(deferred0, 100), 0.0);
        QCOMPARE(InvoiceAmounts::invoiceRemainingForDisplay(100, 0), 100.0);
        QCOMPARE(InvoiceAmounts::invoicePaidAmountForDisplay(cash120, 100), 120.0);
        QCOMPARE(InvoiceAmounts::invoiceRemainingForDisplay(100, 120), 0.0);
        QCOMPARE(InvoiceAmounts::invoiceChangeToCustomerForDisplay(100, 120), 20.0);
        QCOMPARE(InvoiceAmounts::invoiceChangeToCustomerForDisplay(100, 60), 0.0);

        QVERIFY(!InvoiceAmounts::invoiceHasSplitPaymentDetails("wallet", {{kind("wallet"), 5}}));
        QVERIFY(InvoiceAmounts::invoiceHasSplitPaymentDetails("split", {{kind("cash"), 5}}));
        QVERIFY(
            InvoiceAmounts::invoiceHasSplitPaymentDetails("cash", {{kind("cash"), 5}, {kind("bank"), 1}}));
        QVERIFY(!InvoiceAmounts::invoiceHasSplitPaymentDetails("split", {}));
    }

    void splitsFromPayload() {
        const QVariantList stored{QVariantMap{{"paymentType", "cash"}, {"amount", 0.0000000001}},
                                  QVariantMap{{"paymentType", "card"}, {"amount", 40.0}}, QVariant(7)};
        QCOMPARE(InvoiceAmounts::paymentSplitsFromPrintPayload(QVariant(stored)),
                 (Splits{{kind("wallet"), 40}}));
        QVERIFY(InvoiceAmounts::paymentSplitsFromPrintPayload(QVariant(QStringLiteral("x"))).isEmpty());
        QCOMPARE(InvoiceAmounts::totalAllocatedFromSplits({{kind("cash"), 1.5}, {kind("bank"), 2}}), 3.5);

        // The payload's map form carries the same splits back.
        InvoicePrintPayload payload;
        payload.type = QStringLiteral("sale");
        payload.paymentSplits = {{kind("card"), 40}, {kind("cash"), 0}};
        const QVariantMap map = payload.toVariantMap();
        QCOMPARE(map.keys().size(), 6);
        QCOMPARE(InvoiceAmounts::paymentSplitsFromPrintPayload(map.value("paymentSplits")),
                 (Splits{{kind("wallet"), 40}}));
    }

    void displayNumbers_data() {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1") << QVariant(1) << "0001";
        QTest::newRow("9999") << QVariant(9999) << "9999";
        QTest::newRow("12345") << QVariant(12345) << "12345";
        QTest::newRow("six digits whole") << QVariant(123456) << "123456";
        QTest::newRow("seven digits whole") << QVariant(1234567) << "1234567";
        QTest::newRow("missing") << QVariant() << "-";
        QTest::newRow("zero") << QVariant(0) << "-";
        QTest::newRow("negative") << QVariant(-3) << "-";
        QTest::newRow("fraction") << QVariant(2.5) << "-";
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "-";
        QTest::newRow("number text") << QVariant(QStringLiteral("42")) << "0042";
    }
    void displayNumbers() {
        QFETCH(QVariant, number);
        QVariantMap row;
        if (number.isValid()) {
            row.insert(QStringLiteral("invoiceNumber"), number);
        }
        QTEST(InvoiceDisplayNumber::fromRow(row), "shown");
    }
};

QTEST_GUILESS_MAIN(TestInvoiceAmounts)
#include "tst_invoice_amounts.moc"
