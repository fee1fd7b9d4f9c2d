// How the invoice document lies on the paper, read back with the poppler
// tools: the totals of an A4 invoice with split payments never stand alone
// on a page (its last lines come along), and its date reads date first in
// Arabic too. RUZIDOV_PDF_PICTURES=<folder>
// keeps pictures of the pages to look at.
#include "invoicing/invoice_pdf_builder.h"
#include "l10n/app_locale_state.h"
#include "support/invoice_print_lines.h"
#include "support/pdf_probe.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {
// A full invoice: logo, tax identity, notes, three payment splits and a
// previous balance, as a shop prints it.
InvoicePdfBuilder::Request splitSale(int lineCount, const QString& logoPath) {
    InvoicePdfBuilder::Request r;
    r.paper = InvoicePaperFormat::a4;
    r.payload.type = QStringLiteral("sale");
    r.payload.partnerName = QStringLiteral("Ahmed Traders");
    r.payload.warehouseName = QStringLiteral("Main");
    double sum = 0;
    for (int i = 0; i < lineCount; ++i) {
        const InvoicePrintLine l = i % 2 == 0 ? invoicePrintLine(QStringLiteral("شاي أخضر"), 2, 47.5)
                                              : invoicePrintLine(QStringLiteral("Coffee beans"), 1, 95);
        sum += l.lineTotal;
        r.payload.items << l;
    }
    QVariantMap m;
    m["invoiceNumber"] = 42;
    m["invoiceDate"] = QStringLiteral("2026-03-05T14:07:09.123");
    m["invoiceStatus"] = QStringLiteral("posted");
    m["totalsFormat"] = 1;
    m["lineSubtotal"] = sum;
    m["discountAmount"] = 10.0;
    m["taxPercent"] = 15.0;
    const double total = (sum - 10) * 1.15;
    m["total"] = total;
    m["paymentType"] = QStringLiteral("split");
    m["paidAmount"] = total - 20;
    m["notes"] = QStringLiteral("Deliver Sunday before noon to the back door");
    m["appliedTaxesJson"] = QStringLiteral(R"([{"id":"t1","name":"VAT","percent":15.0}])");
    r.payload.invoice = m;
    r.payload.paymentSplits = {InvoicePaymentSplitInput(PaymentKind::Cash, total / 2 - 20),
                               InvoicePaymentSplitInput(PaymentKind::Wallet, total / 4),
                               InvoicePaymentSplitInput(PaymentKind::Wallet, total / 4)};
    r.previousBalance = -227.96;
    r.store.storeName = QStringLiteral("Amal Store");
    r.store.storeCountry = QStringLiteral("Algeria");
    r.store.storeAddress = QStringLiteral("12 Market Street, Oran");
    r.store.storePhone = QStringLiteral("0555 123 456");
    r.store.storePhoneAlt = QStringLiteral("0555 654 321");
    r.store.logoPath = logoPath;
    r.store.baseCurrencyCode = QStringLiteral("USD");
    r.store.taxIdNif = QStringLiteral("NIF-778");
    r.store.commercialRc = QStringLiteral("RC-16/00-1234");
    r.store.articleAi = QStringLiteral("AI-16012");
    r.store.statisticalNis = QStringLiteral("NIS-0987");
    return r;
}

void layoutLanguage(bool arabic) {
    AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic
                                                  : AppLocaleState::Language::English);
}
} // namespace

class TestInvoicePdfLayout : public QObject {
    Q_OBJECT
private:
    QTemporaryDir _dir;
    QString _logo;

    // Pictures of the pages for a person to look at, when asked for.
    void keepPictures(const PdfProbe& probe, const QString& name) {
        const QByteArray folder = qgetenv("RUZIDOV_PDF_PICTURES");
        if (!folder.isEmpty()) {
            probe.renderPng(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name, 60);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        QImage logo(300, 300, QImage::Format_RGB32);
        logo.fill(Qt::darkCyan);
        _logo = _dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(_logo));
    }
    void cleanupTestCase() { layoutLanguage(false); }

    // Whatever the number of lines, the totals share their page with the
    // last lines of the table.
    void totalsStayWithTheLines_data() {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("lines");
        for (bool arabic : {true, false}) {
            for (int lines : {1, 6, 10, 14, 18, 22}) {
                QTest::addRow("%s %d lines", arabic ? "ar" : "en", lines) << arabic << lines;
            }
        }
    }
    void totalsStayWithTheLines() {
        QFETCH(bool, arabic);
        QFETCH(int, lines);
        layoutLanguage(arabic);
        const PdfProbe probe(InvoicePdfBuilder::build(splitSale(lines, _logo)));
        QVERIFY(probe.isValid());
        keepPictures(probe, QStringLiteral("a4_%1_%2").arg(arabic ? "ar" : "en").arg(lines));
        const int pages = probe.pageCount();
        QVERIFY(pages >= 1);
        // The page with the totals and the amount in words holds at least
        // one line of the table.
        const QString wordsLabel = arabic ? QStringLiteral("المبلغ كتابة") : QStringLiteral("Amount in words");
        const QString last = pages > 0 ? probe.pageText(pages) : QString();
        QVERIFY2(last.contains(wordsLabel), qPrintable(last.left(300)));
        QVERIFY2(last.contains(QStringLiteral("95.00")), qPrintable(last.left(600)));
    }

    // The invoice date reads date first, then the time with its marker
    // beside it: one left-to-right unit in Arabic as in English, the marker
    // at the time's right ("م" never parted at the date's side).
    void dateBeforeTime_data() {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("ar") << true;
        QTest::newRow("en") << false;
    }
    void dateBeforeTime() {
        QFETCH(bool, arabic);
        layoutLanguage(arabic);
        const PdfProbe probe(InvoicePdfBuilder::build(splitSale(2, _logo)));
        const PdfProbe::Word date = probe.findWord(QStringLiteral("05-03-2026"));
        const PdfProbe::Word time = probe.findWord(QStringLiteral("2:07:09"));
        QVERIFY2(date.xMin >= 0 && time.xMin >= 0, qPrintable(probe.pageText(1).left(700)));
        QVERIFY(std::abs(date.yMin - time.yMin) < 2);
        const QString markerText = arabic ? QStringLiteral("م") : QStringLiteral("PM");
        // The marker word of that line nearest the time.
        std::optional<PdfProbe::Word> marker;
        const auto gap = [&time](const PdfProbe::Word& w) {
            return std::min(std::abs(w.xMin - time.xMax), std::abs(time.xMin - w.xMax));
        };
        for (const PdfProbe::Word& w : probe.words()) {
            if (w.page == time.page && std::abs(w.yMin - time.yMin) < 4 && w.text == markerText &&
                (!marker || gap(w) < gap(*marker))) {
                marker = w;
            }
        }
        QVERIFY2(marker, qPrintable(probe.pageText(1).left(700)));
        QVERIFY2(date.xMax < time.xMin, "the date reads first, at the left");
        QVERIFY2(marker->xMin >= time.xMax - 1 && marker->xMin - time.xMax < 12, "the marker reads after the time, beside it");
    }

    // On a roll the date and time are one unit on one line, in their order,
    // the dash between them; in Arabic as in English, on 80 and 58 mm.
    void rollDateIsOneUnit_data() {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("paper");
        QTest::newRow("80 mm ar") << true << int(InvoicePaperFormat::thermal80);
        QTest::newRow("80 mm en") << false << int(InvoicePaperFormat::thermal80);
        QTest::newRow("58 mm ar") << true << int(InvoicePaperFormat::thermal58);
        QTest::newRow("58 mm en") << false << int(InvoicePaperFormat::thermal58);
    }
    void rollDateIsOneUnit() {
        QFETCH(bool, arabic);
        QFETCH(int, paper);
        layoutLanguage(arabic);
        InvoicePdfBuilder::Request r = splitSale(2, _logo);
        r.paper = InvoicePaperFormat(paper);
        const PdfProbe probe(InvoicePdfBuilder::build(r));
        keepPictures(probe, QStringLiteral("roll-date-%1-%2").arg(paper).arg(arabic ? "ar" : "en"));
        const PdfProbe::Word date = probe.findWord(QStringLiteral("05-03-2026"));
        const PdfProbe::Word time = probe.findWord(QStringLiteral("2:07:09"));
        // The time's marker: the one nearest below or beside the time.
        PdfProbe::Word marker{QString(), -1, 0, -1, 0, 0};
        for (const PdfProbe::Word& w : probe.words()) {
            if (w.text == (arabic ? QStringLiteral("م") : QStringLiteral("PM")) &&
                (marker.xMin < 0 || qAbs(w.yMin - time.yMin) < qAbs(marker.yMin - time.yMin))) {
                marker = w;
            }
        }
        QVERIFY2(date.xMin >= 0 && time.xMin >= 0 && marker.xMin >= 0, qPrintable(probe.pageText(1).left(900)));
        // One line: the three pieces share their baseline band.
        QVERIFY2(qAbs(date.yMin - time.yMin) < 4 && qAbs(time.yMin - marker.yMin) < 4,
                 qPrintable(QStringLiteral("date at %1, time at %2, marker at %3")
                                .arg(date.yMin).arg(time.yMin).arg(marker.yMin)));
        // The date and its time read left to right as one run, date first,
        // the marker beside the time at its right in Arabic as in English.
        const QString at = QStringLiteral("date %1..%2, time %3..%4, marker %5..%6")
                               .arg(date.xMin).arg(date.xMax).arg(time.xMin).arg(time.xMax)
                               .arg(marker.xMin).arg(marker.xMax);
        QVERIFY2(date.xMax < time.xMin, qPrintable(at));
        QVERIFY2(time.xMax < marker.xMin && marker.xMin - time.xMax < 12, qPrintable(at));
        const QString line = probe.pageText(1);
        QVERIFY2(line.contains(QStringLiteral("05-03-2026 - 2:07:09")) ||
                     line.contains(QStringLiteral("2:07:09 - 05-03-2026")),
                 qPrintable(line.left(900)));
    }
};

QTEST_MAIN(TestInvoicePdfLayout)
#include "tst_invoice_pdf_layout.moc"
