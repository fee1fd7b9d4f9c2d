// The pure invoice figures: header amounts, payment splits, display amounts
// and display numbers.
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_header_row.h"
#include "invoicing/invoice_pdf_totals.h"
#include "printing/invoice_display_number.h"
#include "invoicing/invoice_print_payload.h"

#include <QtTest>
#include <limits>

namespace {
// The product id is fixed because these tests look at money alone; quantity and unit price are the
// two inputs that change a result.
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
    // Expected values go through the same reader as the inputs, so a row may write kind("card") on
    // one side and kind("wallet") on the other when both codes stand for one kind.
    return PaymentKinds::fromStored(QString::fromLatin1(code));
}
} // namespace

// Declared at global scope, since QTest columns store their values by metatype and the macro
// specializes a Qt template, which cannot be done inside the anonymous namespace.
Q_DECLARE_METATYPE(std::vector<InvoiceLineInput>)
Q_DECLARE_METATYPE(InvoiceStatus)

class TestInvoiceAmounts : public QObject {
    Q_OBJECT
private slots:
    // The first three columns are the inputs; the last four are the expected header figures, where
    // "clamped" is the discount after it has been limited to the range from 0 to the subtotal.
    void headerAmounts_data() {
        QTest::addColumn<std::vector<InvoiceLineInput>>("lines");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("clamped");
        QTest::addColumn<double>("taxAmount");
        QTest::addColumn<double>("total");
        // With a subtotal of 0 the discount of 5 has nothing to reduce and becomes 0, so the total
        // stays at 0 instead of going to -5.
        QTest::newRow("no lines") << std::vector<InvoiceLineInput>{} << 5.0 << 15.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // The discount of 120 is cut to the subtotal of 100. That leaves a taxable base of 0, so
        // 15 percent adds nothing and the total is 0.
        QTest::newRow("discount above subtotal")
            << std::vector<InvoiceLineInput>{line(1, 100)} << 120.0 << 15.0 << 100.0 << 100.0 << 0.0 << 0.0;
        // A discount below zero counts as none: the base stays 200, tax is 20 and the total 220.
        // Taken as it stands, -5 would raise the base to 205.
        QTest::newRow("negative discount")
            << std::vector<InvoiceLineInput>{line(2, 100)} << -5.0 << 10.0 << 200.0 << 0.0 << 20.0 << 220.0;
        // 0.15 x 36 in doubles, not 36 x 15 / 100.
        QTest::newRow("order of operations") << std::vector<InvoiceLineInput>{line(3, 10), line(2, 5)} << 4.0 << 15.0
                                             << 40.0 << 4.0 << 15.0 / 100 * 36.0 << 36.0 + 15.0 / 100 * 36.0;
        // With no discount and no tax the total has to be the plain line product, so both
        // expectations repeat the expression 3 * 0.1.
        QTest::newRow("unrounded line") << std::vector<InvoiceLineInput>{line(3, 0.1)} << 0.0 << 0.0 << 3 * 0.1 << 0.0
                                        << 0.0 << 3 * 0.1;
    }
    void headerAmounts() {
        QFETCH(std::vector<InvoiceLineInput>, lines);
        QFETCH(double, discount);
        QFETCH(double, tax);
        const InvoiceHeaderAmounts a = InvoiceAmounts::computeInvoiceHeaderAmounts(lines, discount, tax);
        // QTest compares doubles with a relative tolerance, but an expected 0.0 matches nothing
        // except an exact zero, so a tiny remainder in a clamped case still fails.
        QTEST(a.lineSubtotal, "subtotal");
        QTEST(a.discount, "clamped");
        QTEST(a.taxAmount, "taxAmount");
        QTEST(a.grandTotal, "total");
    }

    void negativeSubtotalIsRefused() {
        // One piece at -5 gives a subtotal of -5. The input is rejected with an exception, unlike
        // a bad discount, which is quietly clamped.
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
        // The zero cash part goes, card reads as wallet and transfer as bank. Two kinds remain, so
        // the header says "split"; 50 + 30 covers the total of 80 and no partner ledger is needed.
        QTest::newRow("zero dropped, card and transfer")
            << Splits{{kind("cash"), 0}, {kind("card"), 50}, {kind("transfer"), 30}} << 80.0
            << Splits{{kind("wallet"), 50}, {kind("bank"), 30}} << "split" << 80.0 << false;
        QTest::newRow("single card") << Splits{{kind("card"), 40}} << 40.0 << Splits{{kind("wallet"), 40}}
                                     << "wallet" << 40.0 << false;
        // With no splits at all the header falls back to cash, and no ledger is asked for although
        // 0 of the 10 is paid.
        QTest::newRow("none") << Splits{} << 10.0 << Splits{} << "cash" << 0.0 << false;
        // A deferred part stays in the list but does not count as paid now: 60 of 100 is
        // immediate, and the remaining 40 calls for a partner ledger.
        QTest::newRow("cash and deferred")
            << Splits{{kind("cash"), 60}, {kind("deferred"), 40}} << 100.0
            << Splits{{kind("cash"), 60}, {kind("deferred"), 40}} << "split" << 60.0 << true;
        // The zero deferred part has to be dropped before the header kind is chosen; otherwise
        // this plain cash sale would read as a split.
        QTest::newRow("deferred zero dropped") << Splits{{kind("cash"), 100}, {kind("deferred"), 0}} << 100.0
                                               << Splits{{kind("cash"), 100}} << "cash" << 100.0 << false;
        // Case and the trailing space of the code are ignored. Only 30 of 100 is covered, so the
        // ledger is needed even though no part is deferred.
        QTest::newRow("short wallet") << Splits{{kind("WALLET "), 30}} << 100.0
                                      << Splits{{kind("wallet"), 30}} << "wallet" << 30.0 << true;
    }
    void splitRules() {
        QFETCH(Splits, splits);
        QFETCH(double, total);
        const Splits normalized = InvoiceAmounts::normalizePaymentSplits(splits);
        QTEST(normalized, "normalized");
        QCOMPARE(InvoiceAmounts::normalizePaymentSplits(normalized), normalized); // idempotent
        // The three derived values are taken from the normalized list, not the raw one, so the
        // zero parts are already gone when kind, paid amount and ledger need are worked out.
        QTEST(PaymentKinds::toStored(InvoiceAmounts::headerPaymentKindFromSplits(normalized)), "header");
        QTEST(InvoiceAmounts::immediatePaidFromSplits(normalized), "paid");
        QTEST(InvoiceAmounts::splitNeedsPartnerLedger(normalized, total), "needsLedger");
    }

    // Stored headers with gaps (a null or unreadable paid amount, an empty
    // or stray payment code, text amounts, no tax rate, an older totals
    // format, a quote, a voided split): the typed row reads each column
    // once, and what the screens, the statement and the PDF show from it
    // is what the stored row showed before.
    void storedHeadersWithGaps_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<InvoiceStatus>("status");
        QTest::addColumn<PaymentKind>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QVariant>("taxPercent");
        QTest::addColumn<QList<double>>("totals"); // subtotal, discount, tax, net
        // The paid amount as shown can differ from the stored one, and "open" is what is still
        // owed after it; in these rows the two add up to the net total.
        QTest::addColumn<double>("paidShown");
        QTest::addColumn<double>("open");
        // A null paid amount on a deferred invoice reads as 0, so all of 115 stays open. The tax
        // is 15 percent of 100.
        QTest::newRow("null paid, deferred")
            << QVariantMap{{"invoiceNumber", 7}, {"invoiceStatus", "posted"}, {"paymentType", "deferred"},
                           {"total", 115.0}, {"paidAmount", QVariant()}, {"totalsFormat", 1},
                           {"lineSubtotal", 100.0}, {"taxPercent", 15.0}, {"discountAmount", 0.0}}
            << InvoiceStatus::Posted << PaymentKind::Deferred << "0007" << QVariant(15.0)
            << QList<double>{100, 0, 15, 115} << 0.0 << 115.0;
        // With format 0 the figures are worked back from the total: 57.5 / 1.15 = 50 before tax
        // and 7.5 tax, not the stored subtotal of 0. A null status reads as posted, an empty code
        // as cash, and a cash invoice with no paid amount shows as fully paid.
        QTest::newRow("empty payment code, older format, text amounts")
            << QVariantMap{{"invoiceNumber", "12"}, {"invoiceStatus", QVariant()}, {"paymentType", ""},
                           {"total", "57.5"}, {"paidAmount", ""}, {"totalsFormat", 0},
                           {"lineSubtotal", 0.0}, {"taxPercent", "15"}}
            << InvoiceStatus::Posted << PaymentKind::Cash << "0012" << QVariant(15.0)
            << QList<double>{50, 0, 7.5, 57.5} << 57.5 << 0.0;
        // The number 2.5 is not whole, so it shows as a dash. The stored paid amount of 0 on a
        // cash document shows as the full 23 with nothing open.
        QTest::newRow("price quote")
            << QVariantMap{{"invoiceNumber", 2.5}, {"invoiceStatus", "quote"}, {"paymentType", "cash"},
                           {"total", 23.0}, {"paidAmount", 0.0}, {"totalsFormat", 1},
                           {"lineSubtotal", 20.0}, {"taxPercent", 15.0}, {"discountAmount", 0.0}}
            << InvoiceStatus::Quote << PaymentKind::Cash << "-" << QVariant(15.0)
            << QList<double>{20, 0, 3, 23} << 23.0 << 0.0;
        // A missing tax rate means no tax: 90 - 10 = 80. The paid amount of 50 is kept as stored,
        // since the kind is split, and 30 stays open.
        QTest::newRow("voided split paid short, no tax rate")
            << QVariantMap{{"invoiceNumber", QVariant()}, {"invoiceStatus", "voided"}, {"paymentType", "SPLIT"},
                           {"total", 80.0}, {"paidAmount", 50.0}, {"totalsFormat", "1"},
                           {"lineSubtotal", 90.0}, {"taxPercent", QVariant()}, {"discountAmount", 10.0}}
            << InvoiceStatus::Voided << PaymentKind::Split << "-" << QVariant()
            << QList<double>{90, 10, 0, 80} << 50.0 << 30.0;
        // With format 2 the stored discount of 99 is left out altogether, not clamped to 40, and
        // the total of 40 stands as subtotal and net. An unknown status becomes Other and an
        // unknown payment code becomes cash.
        QTest::newRow("stray status and codes, unreadable numbers")
            << QVariantMap{{"invoiceNumber", "abc"}, {"invoiceStatus", "archived"}, {"paymentType", "crypto"},
                           {"total", 40.0}, {"paidAmount", "abc"}, {"totalsFormat", 2},
                           {"lineSubtotal", 40.0}, {"taxPercent", "x"}, {"discountAmount", 99.0}}
            << InvoiceStatus::Other << PaymentKind::Cash << "-" << QVariant()
            << QList<double>{40, 0, 0, 40} << 40.0 << 0.0;
    }
    void storedHeadersWithGaps() {
        QFETCH(QVariantMap, stored);
        QFETCH(QList<double>, totals);
        QFETCH(double, paidShown);
        QFETCH(QVariant, taxPercent);
        const InvoiceHeaderRow row = InvoiceHeaderRow::fromMap(stored, DocumentSide::Sale);
        QTEST(row.status, "status");
        QTEST(row.paymentKind, "kind");
        QTEST(row.displayNumber(), "number");
        // The number is reached by two roads, the typed row and the raw stored map, and both have
        // to give the same text.
        QCOMPARE(row.displayNumber(), InvoiceDisplayNumber::fromRow(stored));
        QCOMPARE(row.isPriceQuote(), row.status == InvoiceStatus::Quote);
        // Whether a rate exists is checked first, because reading the value of an empty optional
        // is undefined.
        QCOMPARE(row.taxPercent.has_value(), taxPercent.isValid());
        if (taxPercent.isValid()) {
            QCOMPARE(*row.taxPercent, taxPercent.toDouble());
        }
        const InvoiceHeaderAmounts a = InvoiceAmounts::storedTotals(row);
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        QCOMPARE((QList<double>{a.lineSubtotal, a.discount, a.taxAmount, a.grandTotal}), totals);
        QCOMPARE(InvoiceAmounts::invoicePaidAmountForDisplay(row, a.grandTotal), paidShown);
        QTEST(InvoiceAmounts::openAmountOfHeader(row), "open");
        // The 15 passed here must not turn into tax on the rows without a stored rate, whose
        // expected tax is 0.
        const InvoicePdfTotals pdf = InvoicePdfTotals::compute(row, {}, 15, std::nullopt);
        QCOMPARE((QList<double>{pdf.subtotal, pdf.discount, pdf.taxAmount, pdf.net}), totals);
        QCOMPARE(pdf.paid, paidShown);
        QCOMPARE(pdf.remaining, std::max(0.0, totals[3] - paidShown));
    }

    void displayAmounts() {
        // Sets just the two fields these checks depend on; the total is handed to each function on
        // its own.
        const auto header = [](double paid, PaymentKind kind) {
            InvoiceHeaderRow row;
            row.paidAmount = paid;
            row.paymentKind = kind;
            return row;
        };
        const InvoiceHeaderRow cash0 = header(0, PaymentKind::Cash);
        const InvoiceHeaderRow deferred0 = header(0, PaymentKind::Deferred);
        const InvoiceHeaderRow cash120 = header(120, PaymentKind::Cash);
        // Zero paid has two meanings: a cash invoice shows as settled in full, 100 of 100, while a
        // deferred one shows 0.
        QCOMPARE(InvoiceAmounts::invoicePaidAmountForDisplay(cash0, 100), 100.0);
        QCOMPARE(InvoiceAmounts::invoicePaidAmountForDisplay(deferred0, 100), 0.0);
        QCOMPARE(InvoiceAmounts::invoiceRemainingForDisplay(100, 0), 100.0);
        // An overpayment is shown as it is, 120 on 100. The remainder stops at 0 and the extra 20
        // appears as change; paying 60 gives no change, not -40.
        QCOMPARE(InvoiceAmounts::invoicePaidAmountForDisplay(cash120, 100), 120.0);
        QCOMPARE(InvoiceAmounts::invoiceRemainingForDisplay(100, 120), 0.0);
        QCOMPARE(InvoiceAmounts::invoiceChangeToCustomerForDisplay(100, 120), 20.0);
        QCOMPARE(InvoiceAmounts::invoiceChangeToCustomerForDisplay(100, 60), 0.0);

        // Split details need either the split kind with at least one part, or two parts whatever
        // the kind. A single wallet part is an ordinary payment, and a split kind without parts
        // has nothing to show.
        QVERIFY(!InvoiceAmounts::invoiceHasSplitPaymentDetails(PaymentKind::Wallet, {{kind("wallet"), 5}}));
        QVERIFY(InvoiceAmounts::invoiceHasSplitPaymentDetails(PaymentKind::Split, {{kind("cash"), 5}}));
        QVERIFY(
            InvoiceAmounts::invoiceHasSplitPaymentDetails(PaymentKind::Cash, {{kind("cash"), 5}, {kind("bank"), 1}}));
        QVERIFY(!InvoiceAmounts::invoiceHasSplitPaymentDetails(PaymentKind::Split, {}));
    }

    void splitsFromPayload() {
        // The first entry's amount is so small that it counts as zero and is dropped, and the
        // plain 7 is skipped because it is not a map. Only the card entry is left, read as wallet.
        const QVariantList stored{QVariantMap{{"paymentType", "cash"}, {"amount", 0.0000000001}},
                                  QVariantMap{{"paymentType", "card"}, {"amount", 40.0}}, QVariant(7)};
        QCOMPARE(InvoiceAmounts::paymentSplitsFromPrintPayload(QVariant(stored)),
                 (Splits{{kind("wallet"), 40}}));
        // A value that is not a list gives no splits instead of an error.
        QVERIFY(InvoiceAmounts::paymentSplitsFromPrintPayload(QVariant(QStringLiteral("x"))).isEmpty());
        QCOMPARE(InvoiceAmounts::totalAllocatedFromSplits({{kind("cash"), 1.5}, {kind("bank"), 2}}), 3.5);

        // The payload's map form carries the same splits back.
        InvoicePrintPayload payload;
        payload.type = QStringLiteral("sale");
        payload.paymentSplits = {{kind("card"), 40}, {kind("cash"), 0}};
        const QVariantMap map = payload.toVariantMap();
        // The number of keys is fixed, so a key added to or removed from the map form fails here
        // and this count has to change with it.
        QCOMPARE(map.keys().size(), 6);
        QCOMPARE(InvoiceAmounts::paymentSplitsFromPrintPayload(map.value("paymentSplits")),
                 (Splits{{kind("wallet"), 40}}));
    }

    void displayNumbers_data() {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("shown");
        // Numbers are padded with zeros to four digits, so 1 becomes 0001. Longer ones are shown
        // whole, never cut.
        QTest::newRow("1") << QVariant(1) << "0001";
        QTest::newRow("9999") << QVariant(9999) << "9999";
        QTest::newRow("12345") << QVariant(12345) << "12345";
        QTest::newRow("six digits whole") << QVariant(123456) << "123456";
        QTest::newRow("seven digits whole") << QVariant(1234567) << "1234567";
        QTest::newRow("missing") << QVariant() << "-";
        // Zero, negative, fractional and unreadable numbers all give the dash, while whole-number
        // text is accepted: "42" shows as 0042.
        QTest::newRow("zero") << QVariant(0) << "-";
        QTest::newRow("negative") << QVariant(-3) << "-";
        QTest::newRow("fraction") << QVariant(2.5) << "-";
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "-";
        QTest::newRow("number text") << QVariant(QStringLiteral("42")) << "0042";
    }
    void displayNumbers() {
        QFETCH(QVariant, number);
        QVariantMap row;
        // For the "missing" case the key is left out of the map altogether, instead of being
        // stored with a null value.
        if (number.isValid()) {
            row.insert(QStringLiteral("invoiceNumber"), number);
        }
        QTEST(InvoiceDisplayNumber::fromRow(row), "shown");
    }
};

// This main creates no GUI application, which is enough because the tests here work on values and
// open no widgets.
QTEST_GUILESS_MAIN(TestInvoiceAmounts)
#include "tst_invoice_amounts.moc"
