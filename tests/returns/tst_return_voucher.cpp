// The return voucher: which layout and header lines a save of one or
// several invoices prints, its numbers, a saved return read back into a
// voucher, and the PDF itself in both languages (read with pdftotext).
#include "l10n/app_locale_state.h"
#include "printing/report_export_helper.h"
#include "returns/return_voucher.h"
#include "support/pdf_probe.h"

#include <QtTest>

namespace {
// Checks the printed return voucher from single number formats up to the finished PDF. The layout
// tests pass a ReturnVoucherInput through ReturnVoucher::content and compare title, headers, rows
// and info lines by position. The saved-return tests first turn a ReturnDocument into that input
// with fromDocument, and the PDF test calls build and reads the text back. twoInvoices returns a
// fresh input by value, so a test can change its copy freely, and the fixed kNow is passed as the
// print time to keep expected dates stable.
InvoiceLineInput line(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

ReturnVoucherInput twoInvoices() {
    ReturnVoucherInput in;
    in.originalInvoiceId = QStringLiteral("inv-a");
    in.originalInvoiceIds = {QStringLiteral("inv-a"), QStringLiteral("inv-b")};
    in.lines = {line(QStringLiteral("p1"), 2, 7.5), line(QStringLiteral("p2"), 1, 2500.5)};
    // Labels pair with the lines by index: p1 was sold on 0012 and p2 on 0015.
    in.lineInvoiceLabels = {QStringLiteral("0012"), QStringLiteral("0015")};
    // p2 is left out on purpose of the expectations: severalInvoices relies on its id being
    // printed instead of a name.
    in.productNames = {{QStringLiteral("p1"), QStringLiteral("شاي")}};
    in.partnerName = QStringLiteral("هدى");
    in.reason = QStringLiteral("صنف خاطئ");
    return in;
}

// The one-digit hour, minute and second show that the printed time is zero-padded (09:05:07). The
// year must differ from the one stored in aReprintPrintsTheReturnDate, which tells the two dates
// apart by year alone.
const QDateTime kNow(QDate(2026, 3, 18), QTime(9, 5, 7));
} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data, and QFETCH must
// use the names and types given to addColumn. The class has no fields and no init step, so the
// tests do not depend on each other's order.
class TestReturnVoucher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Quantities keep a decimal even when whole (2 gives 2.0), while money has two decimals and
    // grouped thousands, so 1234567.891 gives 1,234,567.89.
    void numbers_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("qtyText");
        QTest::addColumn<double>("money");
        QTest::addColumn<QString>("moneyText");
        QTest::newRow("whole") << 2.0 << QStringLiteral("2.0") << 2500.5 << QStringLiteral("2,500.50");
        QTest::newRow("fraction") << 1.5 << QStringLiteral("1.5") << 7.5 << QStringLiteral("7.50");
        QTest::newRow("three") << 3.0 << QStringLiteral("3.0") << 1234567.891 << QStringLiteral("1,234,567.89");
    }
    void numbers() {
        QFETCH(double, quantity);
        QFETCH(QString, qtyText);
        QFETCH(double, money);
        QFETCH(QString, moneyText);
        QCOMPARE(ReturnVoucher::quantityText(quantity), qtyText);
        QCOMPARE(ReturnVoucher::moneyText(money), moneyText);
    }

    // Lines of two invoices: the invoice column, both labels, the note on
    // two invoices, the partner, reason, refund, date and total lines.
    void severalInvoices() {
        const ReturnVoucher::Content c = ReturnVoucher::content(twoInvoices(), false, kNow);
        QCOMPARE(c.title, QStringLiteral("سند مرتجع مبيعات"));
        QCOMPARE(c.headers, (QStringList{"الفاتورة", "المنتج", "الكمية", "السعر", "الإجمالي"}));
        // Two product rows plus the closing total row.
        QCOMPARE(c.rows.size(), 3);
        QCOMPARE(c.rows[0], (QStringList{"0012", "شاي", "2.0", "7.50", "15.00"}));
        // A product without a name prints its id.
        QCOMPARE(c.rows[1][1], QStringLiteral("p2"));
        // The total row is as wide as the others: its label sits in the price column and its
        // amount, 15.00 + 2,500.50, in the last one.
        QCOMPARE(c.rows[2], (QStringList{"", "", "", "الإجمالي", "2,515.50"}));
        // Info lines are compared by index, so a header line added or moved shifts every check
        // after it.
        QCOMPARE(c.infoLines[0], QStringLiteral("فواتير أصلية (2): 0012، 0015"));
        QCOMPARE(c.infoLines[1], QStringLiteral("ملاحظة: تم تسجيل المرتجع على 2 فواتير أصلية."));
        QCOMPARE(c.infoLines[2], QStringLiteral("العميل: هدى"));
        QCOMPARE(c.infoLines[3], QStringLiteral("السبب: صنف خاطئ"));
        QCOMPARE(c.infoLines[4], QStringLiteral("الاسترداد: نقدي"));
        QCOMPARE(c.infoLines[5], QStringLiteral("التاريخ: 2026-03-18 09:05:07"));
        QCOMPARE(c.infoLines[6], ReportExportHelper::infoSeparatorLine());
        QCOMPARE(c.infoLines[7], QStringLiteral("الإجمالي: 2,515.50"));
        // Only the lead-in of the amount in words is checked; its wording is left open.
        QVERIFY(c.infoLines[8].startsWith(QStringLiteral("المبلغ كتابة: ")));
    }

    // Which layout and first header line the labels give.
    void layoutByLabels_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<bool>("note");
        // Equal labels merge into one, so the first line names a single invoice, yet the note
        // still appears because it follows the two ids and not the labels.
        QTest::newRow("one label, two ids") << QStringList{"0012", "0012"} << QStringList{"a", "b"} << 5
                                            << QStringLiteral("الفاتورة الأصلية: 0012") << true;
        // Labels holding only spaces count as missing: the invoice column goes, leaving four, and
        // the first line shows a dash.
        QTest::newRow("all blank") << QStringList{" ", ""} << QStringList{"a"} << 4 << QStringLiteral("الفاتورة الأصلية: -") << false;
        QTest::newRow("no labels") << QStringList{} << QStringList{"a"} << 4 << QStringLiteral("الفاتورة الأصلية: -") << false;
        // One usable label is enough to keep the invoice column, and the blank one is skipped in
        // the first line.
        QTest::newRow("one blank of two") << QStringList{"", "0015"} << QStringList{"a"} << 5
                                          << QStringLiteral("الفاتورة الأصلية: 0015") << false;
    }
    void layoutByLabels() {
        QFETCH(QStringList, labels);
        QFETCH(QStringList, ids);
        QFETCH(int, columns);
        QFETCH(QString, firstLine);
        QFETCH(bool, note);
        ReturnVoucherInput in = twoInvoices();
        in.lineInvoiceLabels = labels;
        // front() needs a non-empty list, so each data row must give at least one id.
        in.originalInvoiceId = ids.front();
        in.originalInvoiceIds = ids;
        const ReturnVoucher::Content c = ReturnVoucher::content(in, false, kNow);
        QCOMPARE(c.headers.size(), columns);
        QCOMPARE(c.infoLines[0], firstLine);
        // Without the note, the partner line moves up to this index.
        QCOMPARE(c.infoLines[1].startsWith(QStringLiteral("ملاحظة")), note);
        // The column test comes first because the "no labels" row has an empty list, on which
        // front() must not be called. In the five-column layout a line with a blank label prints a
        // dash in its invoice cell.
        if (columns == 5 && labels.front().trimmed().isEmpty()) {
            QCOMPARE(c.rows[0][0], QStringLiteral("—"));
        }
    }

    // No partner and no reason: those lines go; refund and date stay.
    void optionalLines() {
        ReturnVoucherInput in = twoInvoices();
        // Spaces alone count as no partner, just as an empty reason counts as none.
        in.partnerName = QStringLiteral("  ");
        in.reason.clear();
        in.refundToAccount = true;
        in.side = DocumentSide::Purchase;
        const ReturnVoucher::Content c = ReturnVoucher::content(in, true, kNow);
        QCOMPARE(c.title, QStringLiteral("Purchase return voucher"));
        QVERIFY(!c.rtl);
        QCOMPARE(c.infoLines[0], QStringLiteral("Original invoices (2): 0012, 0015"));
        // Index 1 still holds the note on two invoices. With the partner and reason lines gone,
        // the refund line moves from index 4 to 2.
        QCOMPARE(c.infoLines[2], QStringLiteral("Refund: On account"));
        QCOMPARE(c.infoLines[3], QStringLiteral("Date: 2026-03-18 09:05:07"));
    }

    // A saved return as a voucher: every line under its stored number, a
    // reason kept only in the notes read back, none at all read "مرتجع".
    void fromASavedReturn_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("printed");
        QTest::newRow("own reason") << QStringLiteral("تغيير رأي") << QStringLiteral("") << QStringLiteral("تغيير رأي");
        // The reason is the text after the "سبب:" prefix up to the line break; the second line of
        // the notes is not taken.
        QTest::newRow("only in the notes") << QStringLiteral("") << QStringLiteral("سبب: كمية زائدة\nأخرى") << QStringLiteral("كمية زائدة");
        QTest::newRow("none") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("مرتجع");
    }
    void fromASavedReturn() {
        QFETCH(QString, reason);
        QFETCH(QString, notes);
        QFETCH(QString, printed);
        ReturnDocument doc;
        doc.originalInvoiceId = QStringLiteral("inv-a");
        doc.originalInvoiceNumber = 12;
        doc.refundPaymentType = QStringLiteral("CREDIT");
        doc.returnReason = reason;
        doc.notes = notes;
        ReturnDocumentLine a;
        a.productId = QStringLiteral("p1");
        a.productName = QStringLiteral("شاي");
        a.quantity = 2;
        a.unitPrice = 5;
        // An item with nothing filled in. fromDocument drops it, so the two items give one line
        // and one label.
        ReturnDocumentLine gone;
        doc.items = {a, gone};
        const ReturnVoucherInput in = ReturnVoucher::fromDocument(doc, DocumentSide::Sale);
        QCOMPARE(int(in.lines.size()), 1);
        // The stored number is printed as it is, 12, without the leading zeros of labels such as
        // 0012.
        QCOMPARE(in.lineInvoiceLabels, QStringList{QStringLiteral("12")});
        QCOMPARE(in.reason, printed);
        QVERIFY(in.refundToAccount);
        const ReturnVoucher::Content c = ReturnVoucher::content(in, false, kNow);
        // Even with a single invoice the label keeps the invoice column, hence five headers.
        QCOMPARE(c.headers.size(), 5);
        QCOMPARE(c.infoLines[0], QStringLiteral("الفاتورة الأصلية: 12"));
    }

    // A reprint carries the return's own date, not the time it is printed
    // again; a document without a readable date falls back to that time.
    void aReprintPrintsTheReturnDate() {
        ReturnDocument doc;
        doc.returnDate = QStringLiteral("2025-11-02T14:30:00.000");
        ReturnDocumentLine a;
        a.productId = QStringLiteral("p1");
        a.quantity = 1;
        a.unitPrice = 5;
        doc.items = {a};
        // All info lines are joined so the check does not depend on where the date stands or how
        // it is written.
        const QString stored =
            ReturnVoucher::content(ReturnVoucher::fromDocument(doc, DocumentSide::Sale), true, kNow)
                .infoLines.join('\n');
        QVERIFY2(stored.contains(QStringLiteral("2025")), qPrintable(stored));
        // In this document 2026 can only come from kNow, so finding it would mean the print time
        // had replaced the stored date.
        QVERIFY2(!stored.contains(QStringLiteral("2026")), qPrintable(stored));
        doc.returnDate = QStringLiteral("not a date");
        const QString fallback =
            ReturnVoucher::content(ReturnVoucher::fromDocument(doc, DocumentSide::Sale), true, kNow)
                .infoLines.join('\n');
        QVERIFY2(fallback.contains(QStringLiteral("2026")), qPrintable(fallback));
    }

    // The document itself carries the title, the lines and the total.
    void thePdf_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("title");
        // One word of the Arabic title is enough here; severalInvoices compares the whole title.
        QTest::newRow("ar") << false << QStringLiteral("مرتجع");
        QTest::newRow("en") << true << QStringLiteral("Sales return voucher");
    }
    void thePdf() {
        QFETCH(bool, english);
        QFETCH(QString, title);
        const QByteArray pdf = ReturnVoucher::build(twoInvoices(), english, kNow);
        PdfProbe probe(pdf);
        QVERIFY(probe.isValid());
        QCOMPARE(probe.pageCount(), 1);
        const QString text = probe.text();
        QVERIFY2(text.contains(title), qPrintable(text));
        // The total and the second invoice's label show that the table's content reached the page,
        // not just the heading.
        QVERIFY(text.contains(QStringLiteral("2,515.50")));
        QVERIFY(text.contains(QStringLiteral("0015")));
        // The picture is written only when the variable is set, and only after the checks above
        // pass, since a failed one returns from the test at once.
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (!out.isEmpty()) {
            probe.renderPng(out + QStringLiteral("/return_voucher_") + (english ? "en" : "ar"), 60);
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TestReturnVoucher)
#include "tst_return_voucher.moc"
