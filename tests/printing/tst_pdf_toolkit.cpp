// The PDF and spreadsheet toolkit: the text clean-up, dates, file names, the
// amount in words and display numbers as tables; real report PDFs checked
// with the poppler tools (page size, embedded fonts, text, column order);
// the spreadsheet read back with openpyxl; the font lookup order; the save
// fallback; and the preferred-printer rule against a recording print
// service.
#include "l10n/app_locale_state.h"
#include "support/pdf_probe.h"
#include "foundation/service_exception.h"
#include "platform/app_data_paths.h"
#include "printing/desktop_pdf_share.h"
#include "printing/invoice_display_number.h"
#include "printing/invoice_pdf_paper.h"
#include "printing/money_amount_words.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_rule_block.h"
#include "printing/preferred_printer_printing.h"
#include "printing/report_export_helper.h"
#include "printing/report_totals_line.h"
#include "platform/url_opener.h"
#include "settings/store_settings_store.h"
#include "support/test_app_data.h"

#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

using H = ReportExportHelper;

namespace {
// Takes the place of the real print service and writes each request down as one line of text, so a
// test can check the way chosen, the job name, the width and the layout kind together.
class RecordingPrintService : public PdfPrintService {
public:
    // When this is false the service says it cannot list printers, whatever the list below holds.
    bool canList = true;
    QList<Printer> printers;
    QStringList calls;
    bool canListPrinters() override { return canList; }
    QList<Printer> listPrinters() override { return printers; }
    bool directPrint(const Printer& printer, const QString& jobName, const PdfPageSpec& format, bool dynamicLayout,
                     const BytesForFormat& bytes) override {
        // A request to printer q1 on a 58 mm roll reads "direct:q1:invoice:164.41:fixed". The
        // width is cut to two decimals to keep the text stable.
        calls << QStringLiteral("direct:%1:%2:%3:%4")
                     .arg(printer.url, jobName, QString::number(format.widthPt, 'f', 2), dynamicLayout ? "dyn" : "fixed");
        // The document is built here, for the format the caller passed, and an empty one counts as
        // a failed print.
        return !bytes(format).isEmpty();
    }
    void printWithDialogThen(const QString& jobName, const PdfPageSpec& format, bool dynamicLayout,
                             const BytesForFormat& bytes, std::function<void(bool)> done) override {
        calls << QStringLiteral("dialog:%1:%2:%3")
                     .arg(jobName, QString::number(format.widthPt, 'f', 2), dynamicLayout ? "dyn" : "fixed");
        // done is called before this method returns, so a test can look at the result right after
        // the print call without an event loop.
        done(!bytes(format).isEmpty());
    }
};

// Keeps the addresses it is asked to open and reports success, so no window opens during the
// tests.
class RecordingOpener : public UrlOpener {
public:
    QList<QUrl> urls;
    bool openUrl(const QUrl& url) override {
        urls << url;
        return true;
    }
};

// Runs a script with the system's Python and returns its normal output followed by its errors.
// When a script fails, for instance because openpyxl is not installed, the traceback lands in the
// text that the tests compare and print.
QString python(const QString& script) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// The cell converter handed to the report builders: real numbers get two decimals (178.5 becomes
// "178.50") and other values use their plain text. An integer therefore stays without decimals.
QString cellText(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) {
        return QString::number(v.toDouble(), 'f', 2);
    }
    return v.toString();
}
} // namespace

// Most tests here are pairs: the _data slot fills a table and the slot of the same name runs once
// for each row. The PDF tests read the finished bytes back with PdfProbe, and the spreadsheet
// tests read theirs back through python().
class TestPdfToolkit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pdfText_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        // Three rules meet here: Arabic digits become Western, slashes become dashes, and an
        // opening bracket becomes " - " while the closing one goes.
        QTest::newRow("arabic date and bracket") << QStringLiteral("٢٠٢٥/٠١/٠٥ (نقد)") << QStringLiteral("2025-01-05 - نقد");
        // The space before the bracket and the one in " - " must merge, or the result would be
        // "Cash  - USD" with two spaces.
        QTest::newRow("latin bracket") << QStringLiteral("Cash (USD)") << QStringLiteral("Cash - USD");
        QTest::newRow("two spaces") << QStringLiteral("Total  due") << QStringLiteral("Total due");
        QTest::newRow("slashes") << QStringLiteral("12/05/2025") << QStringLiteral("12-05-2025");
        // Closing brackets leave nothing behind, so a text made of them alone ends up empty.
        QTest::newRow("only closing brackets") << QStringLiteral(")))") << QString();
        // A no-break space counts as a space when runs are merged. The space at the start stays,
        // so the clean-up does not trim the front of a text.
        QTest::newRow("nbsp next to space, leading space kept")
            << QStringLiteral(" a\u00A0 b") << QStringLiteral(" a b");
        // Unicode has two sets of these digits, the extended one (U+06F0 on) and the plain one
        // (U+0660 on); both must be turned.
        QTest::newRow("extended and plain arabic digits") << QStringLiteral("۴۵۶ ١٢٣") << QStringLiteral("456 123");
        // This emoji takes two UTF-16 units in a QString. A clean-up that looks at one unit at a
        // time must not drop or part them.
        QTest::newRow("emoji survives") << QStringLiteral("ok \U0001F600") << QStringLiteral("ok \U0001F600");
        // Characters without a shape of their own (joiners, direction marks, byte order mark, soft
        // hyphen, word joiner) are taken out, and the letters around them close up with no space
        // between.
        QTest::newRow("joiners and marks dropped")
            << QStringLiteral("\u200Dب\u200Cت\u200E\u200F\u202B\u2066x\u2069\uFEFF\u00AD\u2060")
            << QStringLiteral("بتx");
        QTest::newRow("dashes and minus") << QStringLiteral("a—b–c−d") << QStringLiteral("a-b-c-d");
        QTest::newRow("arabic percentage") << QStringLiteral("زكاة ٢٫٥٪") << QStringLiteral("زكاة 2.5%");
        // The Arabic thousands and decimal signs turn into a comma and a point beside digits,
        // while the point inside the currency text is left alone.
        QTest::newRow("arabic thousands and decimal")
            << QStringLiteral("١٬٢٣٤٫٥٠ د.ع") << QStringLiteral("1,234.50 د.ع");
        // A percent sign in front of its digits is turned too and keeps its place: the clean-up
        // swaps characters but does not reorder them.
        QTest::newRow("percent before digits") << QStringLiteral("٪١٥") << QStringLiteral("%15");
        // The same signs with no digit beside them are ordinary punctuation, so the rule has to
        // look at the neighbours and not just at the character.
        QTest::newRow("signs away from digits stay") << QStringLiteral("٫ ، ٪ ٬") << QStringLiteral("٫ ، ٪ ٬");
    }
    void pdfText() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(H::pdfText(input), expected);
    }

    void datesAndStamps() {
        // Single-digit month, day, hour, minute and second show at once if a leading zero is lost.
        const QDateTime t(QDate(2025, 3, 7), QTime(9, 5, 3));
        QCOMPARE(H::pdfFormatHeaderDate(t), QStringLiteral("2025-03-07"));
        QCOMPARE(H::pdfFormatHeaderTime(t), QStringLiteral("09:05:03"));
        // The calendar form puts the day first, while the header form above puts the year first;
        // the two are not interchangeable.
        QCOMPARE(H::pdfFormatCalendarDate(t), QStringLiteral("07-03-2025"));
        // The flag is true for English here and in pdfPeriodRangeLine. That is the other way round
        // from the rtl flag of buildPdfBytes and the arabic flag of MoneyAmountWords::format.
        QCOMPARE(H::printedAtStampLines(true, t), QStringList({"Date: 2025-03-07", "Time: 09:05:03"}));
        QCOMPARE(H::printedAtStampLines(false, t), QStringList({"التاريخ: 2025-03-07", "الوقت: 09:05:03"}));
        const QDateTime a(QDate(2025, 3, 1), QTime(0, 0));
        const QDateTime b(QDate(2025, 3, 31), QTime(0, 0));
        // The Arabic line joins the two days with a word and the English one with a dash; both use
        // the day-first form.
        QCOMPARE(H::pdfPeriodRangeLine(false, a, b), QStringLiteral("للفترة من 01-03-2025 الى 31-03-2025"));
        QCOMPARE(H::pdfPeriodRangeLine(true, a, b), QStringLiteral("Period: 01-03-2025 - 31-03-2025"));
    }

    void suggestedFileName_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        // Spaces and brackets turn into underscores, and a run of them into one: " (" gives a
        // single underscore, and the closing bracket leaves none doubled before the time stamp.
        QTest::newRow("latin") << "Sales report (March)" << "report" << "Sales_report_March_20250307_090503.pdf";
        // A title with nothing but punctuation and spaces has no usable character left, so the
        // fallback name is taken.
        QTest::newRow("punctuation only") << " !!! ... " << "inventory" << "inventory_20250307_090503.pdf";
        // With the fallback empty as well, the word "report" keeps the name from starting with the
        // time stamp.
        QTest::newRow("nothing at all") << "" << "" << "report_20250307_090503.pdf";
        // Arabic letters and the Arabic comma are kept; the space after the comma still becomes an
        // underscore.
        QTest::newRow("arabic kept with arabic comma")
            << QStringLiteral("تقرير، المبيعات (آذار)") << "report"
            << QStringLiteral("تقرير،_المبيعات_آذار_20250307_090503.pdf");
    }
    void suggestedFileName() {
        QFETCH(QString, title);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        // The time is passed in instead of read from the clock, so the stamp is known: 2025-03-07
        // 09:05:03 gives 20250307_090503.
        const QDateTime t(QDate(2025, 3, 7), QTime(9, 5, 3));
        QCOMPARE(H::pdfSuggestedFileName(title, fallback, t), expected);
        // Unlike the suggested name, this one keeps the space of the title as it is.
        QCOMPARE(H::exportPdfFileName("my report", t), QStringLiteral("my report_20250307_090503.pdf"));
        QCOMPARE(H::excelFileName(t), QStringLiteral("store_movement_20250307_090503.xlsx"));
    }

    void amountInWords_data() {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        // 1250.75 splits into a whole part of 1250 and 75 hundredths. The currency label stands
        // after the whole part, and the closing word comes after the hundredths.
        QTest::newRow("ar 1250.75 USD") << true << "USD" << 1250.75
                                        << QStringLiteral("ألف ومائتان وخمسون USD وخمسة وسبعون من المئة فقط");
        QTest::newRow("ar zero") << true << "" << 0.0 << QStringLiteral("صفر فقط");
        // Two million has its own dual word in Arabic, with no number word in front of it.
        QTest::newRow("ar two million") << true << "" << 2000000.0 << QStringLiteral("مليونان فقط");
        QTest::newRow("ar three thousand") << true << "" << 3000.0 << QStringLiteral("ثلاثة ألف فقط");
        // The number is read in groups: 2 million, 500 thousand, then 300, each joined to the one
        // before it with "and".
        QTest::newRow("ar 2500300") << true << "" << 2500300.0
                                    << QStringLiteral("مليونان وخمسة مائة ألف وثلاثة مائة فقط");
        QTest::newRow("ar 207 USD") << true << "USD" << 207.0 << QStringLiteral("مائتان وسبعة USD فقط");
        // A label of blanks counts as no label. The hundredths are then joined with the word for
        // "point", because no currency word separates them from the whole part.
        QTest::newRow("ar cents no label") << true << "  " << 21.5
                                           << QStringLiteral("واحد وعشرون فاصل خمسون من المئة فقط");
        // Eleven million is expected with the plural word, unlike the thousands above, which keep
        // the singular.
        QTest::newRow("ar millions word") << true << "" << 11000000.0 << QStringLiteral("أحد عشر ملايين فقط");
        // In English the word "only" closes an amount without cents; with cents the line ends at
        // "cents". The Arabic lines close with their word in both cases.
        QTest::newRow("en 1250.75 USD") << false << "USD" << 1250.75
                                        << "one thousand two hundred fifty USD and seventy-five cents";
        QTest::newRow("en zero") << false << "" << 0.0 << "zero only";
        // Half a cent rounds up: 0.005 becomes 1 cent, and the singular "cent" is used.
        QTest::newRow("en half cent") << false << "" << 0.005 << "zero and one cent";
        // Rounding must carry into the whole part: 19.999 is 2000 cents, so it reads as twenty and
        // not as nineteen and a hundred cents.
        QTest::newRow("en 19.999") << false << "" << 19.999 << "twenty only";
        // From this size on the whole part is written in digits, as the words stop at the
        // millions.
        QTest::newRow("en billion digits") << false << "" << 1000000000.0 << "1000000000 only";
        QTest::newRow("en 207 USD") << false << "USD" << 207.0 << "two hundred seven USD only";
        QTest::newRow("en 105") << false << "" << 105.0 << "one hundred five only";
        QTest::newRow("en 42") << false << "" << 42.0 << "forty-two only";
        QTest::newRow("en million and rest") << false << "" << 1002003.0 << "one million two thousand three only";
        // The sign becomes the word "negative" in front, and the rest is worded from the amount
        // without its sign, so the cents read 50.
        QTest::newRow("en negative") << false << "" << -12.5 << "negative twelve and fifty cents";
        QTest::newRow("en 99 cents") << false << "" << 227.99 << "two hundred twenty-seven and ninety-nine cents";
        // An Arabic currency word reads in English as its English name, or
        // is left out when it has none.
        QTest::newRow("en arabic dollar") << false << QStringLiteral("دولار") << 16.75
                                          << "sixteen dollars and seventy-five cents";
        // The label is trimmed before it is looked up, and the English name follows the number:
        // three gives "riyals".
        QTest::newRow("en arabic riyal") << false << QStringLiteral(" ريال ") << 3.0 << "three riyals only";
        // A label that cannot be turned into English is dropped without leaving a gap, so no
        // Arabic word lands in an English line.
        QTest::newRow("en unknown arabic word") << false << QStringLiteral("قرش") << 3.0 << "three only";
    }
    void amountInWords() {
        QFETCH(bool, arabic);
        QFETCH(QString, label);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(MoneyAmountWords::format(arabic, label, amount), expected);
    }

    void amountInWordsUiLine_data() {
        QTest::addColumn<int>("labelLength");
        QTest::addColumn<int>("expectedLength");
        QTest::addColumn<bool>("cut");
        // "five " + label + " only": 10 characters around the label.
        QTest::newRow("exactly 120") << 110 << 120 << false;
        // One character over the limit: the first 117 are kept and the ellipsis adds one, which
        // makes 118.
        QTest::newRow("121") << 111 << 118 << true;
        QTest::newRow("short") << 3 << 13 << false;
    }
    void amountInWordsUiLine() {
        QFETCH(int, labelLength);
        QFETCH(int, expectedLength);
        QFETCH(bool, cut);
        // The label is plain x letters, so each added character lengthens the line by exactly one.
        const QString label(labelLength, QLatin1Char('x'));
        // The full text comes from format itself, so this test checks the cutting and not the
        // wording.
        const QString full = MoneyAmountWords::format(false, label, 5);
        const QString line = MoneyAmountWords::formatUiLine(false, 5, label);
        QCOMPARE(line.size(), expectedLength);
        if (cut) {
            QCOMPARE(line, full.left(117) + QStringLiteral("…"));
        } else {
            QCOMPARE(line, full);
        }
    }

    void displayNumber_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Numbers are padded with zeros to four digits; longer ones keep all their digits.
        QTest::newRow("7") << QVariant(7) << "0007";
        QTest::newRow("42") << QVariant(qint64(42)) << "0042";
        // A number that arrives as text is trimmed and read like an integer.
        QTest::newRow("text 42") << QVariant(QStringLiteral(" 42 ")) << "0042";
        // A real number is refused even when it is whole, so the type of the value matters and not
        // just its size.
        QTest::newRow("real 42.0") << QVariant(42.0) << "-";
        // Invoice numbers start at 1 here: zero and anything below it show the dash, like a
        // missing value.
        QTest::newRow("zero") << QVariant(0) << "-";
        QTest::newRow("negative") << QVariant(-3) << "-";
        QTest::newRow("none") << QVariant() << "-";
        QTest::newRow("garbage") << QVariant(QStringLiteral("abc")) << "-";
        QTest::newRow("9999") << QVariant(9999) << "9999";
        QTest::newRow("10000") << QVariant(10000) << "10000";
        // Whole numbers, never cut: 100000 must not print like 10000.
        QTest::newRow("100000") << QVariant(100000) << "100000";
        QTest::newRow("987654") << QVariant(987654) << "987654";
    }
    void displayNumber() {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(InvoiceDisplayNumber::format(value), expected);
        // The same value goes through a row as well, so fromRow must agree with format on every
        // case of the table.
        QVariantMap row;
        row.insert(QStringLiteral("invoiceNumber"), value);
        QCOMPARE(InvoiceDisplayNumber::fromRow(row), expected);
    }
    // A missing key in a QVariantMap gives an invalid QVariant, which has to end in the dash like
    // the "none" row above.
    void displayNumberMissingKey() { QCOMPARE(InvoiceDisplayNumber::fromRow({}), QStringLiteral("-")); }

    void paperGeometry_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("content");
        // The sizes are millimetres times 72 / 25.4: 210 mm is 595.28 pt, and the margin of 20 mm
        // is 56.69 pt. The content width is the page less both sides, 595.28 - 2 * 56.69 = 481.89.
        QTest::newRow("a4") << int(InvoicePaperFormat::a4) << 595.275590551181 << 841.8897637795275
                            << 56.69291338582677 << 56.69291338582677 << 481.88976377952747;
        // A height of 0 marks a roll, whose length follows its content. The bottom margin is 8 mm,
        // twice the 4 mm of the other sides.
        QTest::newRow("80") << int(InvoicePaperFormat::thermal80) << 226.7716535433071 << 0.0 << 11.338582677165356
                            << 22.67716535433071 << 204.0944881889764;
        QTest::newRow("58") << int(InvoicePaperFormat::thermal58) << 164.40944881889766 << 0.0 << 8.503937007874017
                            << 17.007874015748033 << 147.40157480314963;
    }
    void paperGeometry() {
        QFETCH(int, paper);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, side);
        QFETCH(double, bottom);
        QFETCH(double, content);
        const PdfPageSpec page = InvoicePdfPaper::pageFormat(InvoicePaperFormat(paper));
        // The tolerance is far below anything visible: it allows for floating-point noise but not
        // for a size rounded to whole points.
        auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
        QVERIFY(near(page.widthPt, width));
        QVERIFY(near(page.heightPt, height));
        // One column of the table serves the left, right and top margins; the bottom has its own
        // because the rolls differ there.
        QVERIFY(near(page.leftPt, side) && near(page.rightPt, side) && near(page.topPt, side));
        QVERIFY(near(page.bottomPt, bottom));
        // 17 significant digits are enough to show a double exactly, so a failure reveals even a
        // tiny difference.
        QVERIFY2(near(InvoicePdfPaper::contentWidthPt(InvoicePaperFormat(paper)), content),
                 qPrintable(QString::number(InvoicePdfPaper::contentWidthPt(InvoicePaperFormat(paper)), 'g', 17)));
    }

    // The file's page box is the size asked for, not Qt's whole points, and
    // the file stays readable (cross references moved with it).
    void exactPageSize_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // Rounded to whole points this width would be 227, off by 0.23 pt, which the 0.01 pt check
        // below catches.
        QTest::newRow("80 mm roll") << 226.7716535433071 << 300.25;
        QTest::newRow("58 mm roll") << 164.40944881889766 << 512.5;
        QTest::newRow("a4") << 595.275590551181 << 841.8897637795275;
    }
    void exactPageSize() {
        QFETCH(double, width);
        QFETCH(double, height);
        // The height of 0 makes the page grow with its content, as on a roll, even for the A4 row.
        PdfPageSpec page{width, 0, 4, 4, 4, 4};
        PdfFlowDocument doc(page);
        // The block fills the page less the 4 pt margins at top and bottom: for 300.25 it is
        // 292.25 high, and the page must come out at 300.25 again.
        doc.add(PdfRuleBlock::rule(height - 8, QColor(0x25, 0x63, 0xEB)));
        PdfProbe probe(doc.render(QStringLiteral("size")));
        const QList<QSizeF> sizes = probe.pageSizes();
        // A block that did not fit the grown page would spill onto a second one, so the count is
        // checked before sizes[0] is read.
        QCOMPARE(sizes.size(), 1);
        QVERIFY2(std::fabs(sizes[0].width() - width) < 0.01, qPrintable(probe.info()));
        QVERIFY2(std::fabs(sizes[0].height() - height) < 0.01, qPrintable(probe.info()));
        QVERIFY(!probe.info().contains(QStringLiteral("Syntax Error")));
    }

    void tabularReport_data() {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    void tabularReport() {
        QFETCH(bool, rtl);
        QList<ReportRow> rows;
        // 120 rows are enough to need a third page, so the page breaks are tested as well. The
        // Gamma column holds an Arabic digit in each row, for the check that digits come out
        // Western.
        for (int i = 0; i < 120; ++i) {
            rows << ReportRow{{QStringLiteral("Alpha"), QStringLiteral("صنف %1").arg(i)},
                              {QStringLiteral("Beta"), double(i) * 1.5},
                              {QStringLiteral("Gamma"), QStringLiteral("٣")}};
        }
        // The title carries brackets, and the line after it mixes Arabic text with a negative
        // amount, a date and a Latin word followed by a digit. These are the pieces that
        // right-to-left layout can pull apart.
        const QByteArray pdf = H::buildPdfBytes(std::nullopt, cellText, {QStringLiteral("هاتف: 0555")},
                                                QStringLiteral("متجر الأمل"), rows, rtl,
                                                QStringLiteral("تقرير المبيعات (آذار)"), QStringLiteral("الرصيد: -2,567.50 في 05-03-2026 Model 7"),
                                                {{QStringLiteral("المجموع"), QStringLiteral("1234.50"), QString()}});
        PdfProbe probe(pdf);
        const QList<QSizeF> sizes = probe.pageSizes();
        QVERIFY2(sizes.size() >= 3, qPrintable(probe.info()));
        for (const QSizeF& s : sizes) {
            QVERIFY(std::fabs(s.width() - 595.28) < 0.01 && std::fabs(s.height() - 841.89) < 0.01);
        }
        // An embedded font travels with the file, so the Arabic text does not depend on the fonts
        // of the reader's machine.
        QVERIFY2(probe.allFontsEmbedded(), qPrintable(probe.fonts()));
        QVERIFY2(probe.fonts().contains(QStringLiteral("NotoSansArabic-Bold")), qPrintable(probe.fonts()));
        const QString text = probe.text();
        // The brackets of the title are gone (" - " and nothing).
        QVERIFY2(text.contains(QStringLiteral("تقرير المبيعات")) && text.contains(QStringLiteral("آذار")) &&
                     !text.contains(QLatin1Char('(')) && !text.contains(QLatin1Char(')')),
                 qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("متجر الأمل")));
        // 119 * 1.5 = 178.50 is the value of the last row, so finding it shows that the table was
        // not cut at a page end.
        QVERIFY(text.contains(QStringLiteral("178.50"))); // row 119
        // Digits after a Latin word stay behind it in Arabic lines.
        QVERIFY2(text.contains(QStringLiteral("Model 7")), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("1234.50")));
        // A negative amount and a date keep their order in Arabic lines
        // (the minus stays in front, the day first).
        QVERIFY2(text.contains(QStringLiteral("-2,567.50")) && text.contains(QStringLiteral("05-03-2026")),
                 qPrintable(text.left(300)));
        QVERIFY(!text.contains(QStringLiteral("٣"))); // digits come out Western
        // The header row is printed once; later pages start with data.
        QCOMPARE(probe.countOf(QStringLiteral("Gamma")), 1);
        // Pages count from 1 in pageText, so this is the first page after the heading: the store
        // name is not repeated there.
        QVERIFY(!probe.pageText(2).contains(QStringLiteral("متجر الأمل")));
        // Column order: the caller's first column at the right edge in
        // Arabic, at the left in English.
        // (Latin headers: the extractor cuts Arabic words into letters.)
        const auto first = probe.findWord(QStringLiteral("Alpha"));
        const auto last = probe.findWord(QStringLiteral("Gamma"));
        // The first words of the page are gathered just for the failure message, to show what the
        // extractor saw when a header was not found.
        QString seen;
        for (const auto& w : probe.words().mid(0, 12)) {
            seen += w.text + QLatin1Char(' ');
        }
        QVERIFY2(first.xMin >= 0 && last.xMin >= 0, qPrintable(seen));
        // The columns run from 36 to 210.4, from 210.4 to 384.9 and from 384.9 to 559.3. A word
        // that ends before 211 lies in the left one, and a word that starts after 384 lies in the
        // right one.
        if (rtl) {
            // Three equal columns of (595.28 - 72) / 3 from x = 36.
            QVERIFY2(first.xMin > 384 && last.xMax < 211, qPrintable(QString::number(first.xMin)));
        } else {
            QVERIFY2(first.xMax < 211 && last.xMin > 384, qPrintable(QString::number(last.xMin)));
        }
    }

    // A totals amount is never broken inside, whatever the paper: on a
    // narrow roll the label gives way or the amount goes under it, and the
    // amount stays on the page.
    void receiptTotalsKeepAmountsWhole_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("amount");
        const QList<std::pair<const char*, InvoicePaperFormat>> papers = {
            {"58 mm", InvoicePaperFormat::thermal58}, {"80 mm", InvoicePaperFormat::thermal80},
            {"A4", InvoicePaperFormat::a4}};
        // Three papers, four amounts and two directions give 24 rows. The amounts grow up to 14
        // characters, and one has a minus sign, which must stay with its digits.
        for (const auto& [name, paper] : papers) {
            for (const char* amount : {"999.99", "1,000,000.00", "-1,000,000.00", "123,456,789.12"}) {
                for (bool rtl : {true, false}) {
                    QTest::addRow("%s %s %s", name, amount, rtl ? "ar" : "en") << int(paper) << rtl << amount;
                }
            }
        }
    }
    void receiptTotalsKeepAmountsWhole() {
        QFETCH(int, paper);
        QFETCH(bool, rtl);
        QFETCH(QString, amount);
        const InvoicePaperFormat format = InvoicePaperFormat(paper);
        const PdfFontPair fonts = H::pdfExportFonts();
        // The label is long enough to compete with the amount for the line: a 58 mm roll has just
        // 147.4 pt for both.
        const QString label = rtl ? QStringLiteral("الإجمالي بعد الخصم والضريبة") : QStringLiteral("Total after discount and tax");
        const QList<ReportTotalsLine> lines = {{true, label, amount},
                                               {false, rtl ? QStringLiteral("المدفوع") : QStringLiteral("Paid"), amount}};
        const PdfPageSpec page = InvoicePdfPaper::pageFormat(format);
        PdfFlowDocument doc(page);
        // The content width is passed in because the block lays out label and amount against it;
        // it must belong to the same paper as the page, or the edge check below would measure the
        // wrong thing.
        doc.add(H::buildPdfReceiptStyleTotals(fonts.bold, fonts.regular, lines, rtl,
                                              InvoicePdfPaper::contentWidthPt(format)));
        PdfProbe probe(doc.render(QStringLiteral("totals")));
        QVERIFY(probe.isValid());
        // The amount is on both lines, so it must be in the text twice.
        QCOMPARE(probe.countOf(amount), 2);
        // Finding the text is not enough, as it could still be set in pieces. This counts the
        // words that are the whole amount by themselves.
        int whole = 0;
        for (const PdfProbe::Word& w : probe.words()) {
            if (w.text == amount) {
                ++whole;
                // The word must lie between the side margins, with half a point of slack for the
                // extractor: on 58 mm that is from about 8 to 156.4 pt.
                QVERIFY2(w.xMin >= page.leftPt - 0.5 && w.xMax <= page.widthPt - page.rightPt + 0.5,
                         qPrintable(QStringLiteral("%1 .. %2").arg(w.xMin).arg(w.xMax)));
            }
        }
        QCOMPARE(whole, 2);
    }

    void emptyReportAndStructured() {
        // A report without rows prints the "no data" text and leaves out its totals, even though a
        // totals line is passed in here.
        PdfProbe empty(H::buildPdfBytes(std::nullopt, cellText, {}, QString(), {}, true, QStringLiteral("تقرير"),
                                        {}, {{QStringLiteral("الإجمالي"), QStringLiteral("99")}}));
        QVERIFY(empty.text().contains(QStringLiteral("لا توجد بيانات")));
        QVERIFY(!empty.text().contains(QStringLiteral("الإجمالي")));
        // The words for an empty report follow the direction flag: left to right gives the English
        // ones.
        PdfProbe english(H::buildPdfBytes(std::nullopt, cellText, {}, QString(), {}, false, QStringLiteral("R"), {}));
        QVERIFY(english.text().contains(QStringLiteral("No data")));
        // The structured builder takes its headers and cells as ready text, along with its own "no
        // data" text, so no cell converter is involved.
        PdfProbe structured(H::buildStructuredPdfBytes(
            QStringLiteral("لا توجد بيانات"), {QStringLiteral("المنتج"), QStringLiteral("الكمية")},
            {QStringLiteral("رقم العرض: 0042")}, {{QStringLiteral("شاي"), QStringLiteral("2")}}, true,
            QStringLiteral("عرض سعر")));
        const QString t = structured.text();
        QVERIFY2(t.contains(QStringLiteral("عرض سعر")) && t.contains(QStringLiteral("0042")) &&
                     t.contains(QStringLiteral("شاي")),
                 qPrintable(t));
    }

    void spreadsheet_data() {
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rowCount");
        // The three rows cover both directions, a sheet with and without a title row, and a title
        // with no table under it.
        QTest::newRow("rtl with title") << true << QStringLiteral("حركة المتجر") << 2;
        QTest::newRow("ltr no title") << false << QString() << 2;
        QTest::newRow("title, no rows") << true << QStringLiteral("حركة المتجر") << 0;
    }
    void spreadsheet() {
        QFETCH(bool, rtl);
        QFETCH(QString, title);
        QFETCH(int, rowCount);
        QList<ReportRow> rows;
        for (int i = 0; i < rowCount; ++i) {
            rows << ReportRow{{QStringLiteral("البند"), QStringLiteral("مبيعات %1").arg(i)},
                              {QStringLiteral("القيمة"), 10.5 + i}};
        }
        const QByteArray bytes = H::buildExcelBytes(cellText, title, rows, rtl);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.xlsx"));
        // openpyxl opens the sheet by its path, so the bytes go to disk first; the folder is
        // removed when dir goes out of scope.
        TestAppData::writeFile(path, bytes);
        // python() passes no arguments, so the script falls back to the path filled in for %1. It
        // prints one line for each filled cell with its place, type, value, bold flag, font,
        // alignment and fill colour.
        const QString out = python(QStringLiteral(
            "import openpyxl,sys\n"
            "wb=openpyxl.load_workbook(sys.argv[1] if len(sys.argv)>1 else '%1')\n"
            "ws=wb.active\n"
            "print('sheets', wb.sheetnames)\n"
            "print('rtl', ws.sheet_view.rightToLeft)\n"
            "for r in ws.iter_rows():\n"
            "  for c in r:\n"
            "    if c.value is not None: print('cell', c.coordinate, c.data_type, repr(c.value), c.font.b, c.font.name, c.alignment.horizontal, c.fill.fgColor.rgb if c.fill.fill_type else None)\n"
            "print('widthA', ws.column_dimensions['A'].width, 'widthB', ws.column_dimensions['B'].width)\n"
            "print('rowh', ws.sheet_format.defaultRowHeight)\n").arg(path));
        QVERIFY2(out.contains(QStringLiteral("sheets ['StoreMovement']")), qPrintable(out));
        // A left-to-right sheet may leave the setting out, which openpyxl shows as None, or write
        // it as off, which shows as False. Both are accepted.
        QVERIFY2(out.contains(rtl ? QStringLiteral("rtl True") : QStringLiteral("rtl None")) ||
                     (!rtl && out.contains(QStringLiteral("rtl False"))),
                 qPrintable(out));
        const QString align = rtl ? QStringLiteral("right") : QStringLiteral("left");
        // The title takes row 1 when there is one and pushes the column headers down to row 2.
        const int headerRow = title.isEmpty() ? 1 : 2;
        if (!title.isEmpty()) {
            QVERIFY2(out.contains(QStringLiteral("cell A1 s '%1' True Arial %2 FFEEEEEE").arg(title, align)),
                     qPrintable(out));
        }
        // The column names come from the rows themselves, so a sheet without rows has no header
        // line either, just its title.
        if (rowCount == 0) {
            QVERIFY(!out.contains(QStringLiteral("البند")));
            return;
        }
        QVERIFY2(out.contains(QStringLiteral("cell A%1 s 'البند' True Arial %2 FFEEEEEE").arg(headerRow).arg(align)),
                 qPrintable(out));
        // The first value, 10.5, must be a number cell (type n) below the header, without bold or
        // fill. Stored as text it could not be added up.
        QVERIFY2(out.contains(QStringLiteral("cell B%1 n 10.5 False Arial %2 None").arg(headerRow + 1).arg(align)),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("widthA 28")) && out.contains(QStringLiteral("widthB 16")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("rowh 18")), qPrintable(out));
    }

    // Each cell as the reports write it: amounts and quantities are numbers
    // shown as the report shows them, dates are dates, ids stay text; an
    // amount column adds up to its total.
    void spreadsheetCellKinds_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("below"); // the next cell of the same column
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        const QString amounts = QStringLiteral("#,##0.00;-#,##0.00");
        // Separators and decimals mark an amount by themselves, so the "-" in the cell below does
        // not turn it into text.
        QTest::newRow("grouped amount") << "1,234,567.00" << "-" << "n" << "1234567" << amounts;
        // The invisible direction mark in front of the minus must be dropped, or the cell would
        // stay text.
        QTest::newRow("negative amount with a mark") << QStringLiteral("\u200e-1,077.49") << "" << "n" << "-1077.49" << amounts;
        QTest::newRow("small amount") << "0.25" << "Cash" << "n" << "0.25" << amounts;
        // The format keeps the decimals shown: none here, and three for 12.125 below.
        QTest::newRow("grouped quantity") << "1,250" << "Box" << "n" << "1250" << "#,##0;-#,##0";
        QTest::newRow("negative quantity") << "-3" << "" << "n" << "-3" << "#,##0;-#,##0";
        QTest::newRow("three decimals") << "12.125" << "" << "n" << "12.125" << "#,##0.000;-#,##0.000";
        // A bare whole number could be a count or an id, so its column decides. An amount below it
        // makes it a number, with a format that adds no separators.
        QTest::newRow("count among amounts") << "12" << "1,250.50" << "n" << "12" << "0;-0";
        QTest::newRow("count among counts") << "103" << "7" << "n" << "103" << "0;-0";
        // Four bare digits are taken for an id and stay text, although 103 in the row above is a
        // number in the same company. A quantity of this size would be shown with a separator,
        // like 1,250.
        QTest::newRow("invoice numbers") << "1003" << "7" << "s" << "'1003'" << "General";
        // The leading zeros of 0042 mark a column of codes, so 12 stays text as well and the
        // column is of one kind.
        QTest::newRow("number among codes") << "12" << "0042" << "s" << "'12'" << "General";
        QTest::newRow("number among names") << "12" << "Tea" << "s" << "'12'" << "General";
        // A long run of digits stays text, so that a spreadsheet does not show it in powers of ten
        // or lose digits.
        QTest::newRow("barcode") << "6281234567890" << "12" << "s" << "'6281234567890'" << "General";
        QTest::newRow("name") << QStringLiteral("شاي أخضر") << "" << "s" << "'شاي أخضر'" << "General";
        // Dates become real date cells, so they sort by time, and the number format repeats the
        // order in which the report shows them.
        QTest::newRow("date") << "2026-12-28" << "" << "d" << "datetime.datetime(2026, 12, 28, 0, 0)" << "yyyy-mm-dd";
        QTest::newRow("date day first") << "28-12-2026" << "" << "d" << "datetime.datetime(2026, 12, 28, 0, 0)"
                                        << "dd-mm-yyyy";
        QTest::newRow("date-time") << "2026-12-28 14:05" << "" << "d" << "datetime.datetime(2026, 12, 28, 14, 5)"
                                   << "yyyy-mm-dd hh:mm";
        // It has the shape of a date, but there is no month 13, so the text is kept as it was.
        QTest::newRow("not a date") << "2026-13-40" << "" << "s" << "'2026-13-40'" << "General";
        QTest::newRow("percent") << "15%" << "" << "s" << "'15%'" << "General";
    }
    void spreadsheetCellKinds() {
        QFETCH(QString, shown);
        QFETCH(QString, below);
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, format);
        // There is no title, so the header is in A1 and the cell under test in A2. The second row
        // is there for its influence on the kind of the first.
        const QList<ReportRow> rows{ReportRow{{QStringLiteral("A"), shown}}, ReportRow{{QStringLiteral("A"), below}}};
        const QByteArray bytes = H::buildExcelBytes(cellText, QString(), rows, true);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kinds.xlsx"));
        TestAppData::writeFile(path, bytes);
        const QString out = python(QStringLiteral("import openpyxl\n"
                                                  "ws=openpyxl.load_workbook('%1').active\n"
                                                  "c=ws['A2']\n"
                                                  "print(c.data_type, repr(c.value), c.number_format)\n")
                                       .arg(path));
        // The expected line is built in the order the script prints: type, value, format. For the
        // first row of the table it is "n 1234567 #,##0.00;-#,##0.00".
        const QString expected = QStringLiteral("%1 %2 %3").arg(kind, value, format);
        QVERIFY2(out.trimmed() == expected, qPrintable(out + QStringLiteral(" / expected ") + expected));
    }

    void spreadsheetColumnAddsUp() {
        QList<ReportRow> rows;
        // The amounts hold a pair that cancels out, a large one and a single cent. Together they
        // make 1234717.50, so one cell lost or stored as text changes the result.
        const QList<double> amounts{1077.49, -1077.49, 1234567.0, -0.01, 250.5, -99.99};
        double total = 0;
        for (double a : amounts) {
            total += a;
            // Negative amounts are written as the reports show them: direction mark, minus sign,
            // then the grouped digits, so -1077.49 reads -1,077.49 after the mark.
            const QString text = (a < 0 ? QString(QChar(0x200E)) + QLatin1Char('-') : QString()) +
                                 QLocale(QLocale::English).toString(std::abs(a), 'f', 2);
            rows << ReportRow{{QStringLiteral("المنتج"), QStringLiteral("صنف")}, {QStringLiteral("الربح"), text}};
        }
        const QByteArray bytes = H::buildExcelBytes(cellText, QStringLiteral("الربح"), rows, true);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sum.xlsx"));
        TestAppData::writeFile(path, bytes);
        // Column B holds the amounts; the slice skips the title in row 1 and the header in row 2.
        // A cell left as text would make Python's sum fail, and the comparison below would show
        // its error.
        const QString out = python(QStringLiteral("import openpyxl\n"
                                                  "ws=openpyxl.load_workbook('%1').active\n"
                                                  "print('%.2f' % sum(c.value for c in ws['B'][2:]))\n")
                                       .arg(path));
        QCOMPARE(out.trimmed(), QString::number(total, 'f', 2));
    }

    void exportSaveFallback() {
        TestAppData app;
        AppDataPaths::initAppDataDirectory();
        // A chosen path that cannot be written goes to the exports folder,
        // and says so.
        const auto saved = H::writeExportBytes("abc", app.path("missing-folder/sub/x.pdf"), "r_1.pdf", "pdf");
        QVERIFY(saved.fellBack);
        QVERIFY(!saved.failure.isEmpty());
        // The fallback uses the suggested name r_1.pdf and not the name in the chosen path.
        QCOMPARE(saved.path, QDir(AppDataPaths::appExportsDirectoryPath()).filePath("r_1.pdf"));
        QCOMPARE(TestAppData::readFile(saved.path), QByteArray("abc"));
        // A chosen name without its extension gets it.
        const auto direct = H::writeExportBytes("xyz", app.path("mine"), "r_2.xlsx", "xlsx");
        // Saving to the chosen place is not a fallback, even when the extension had to be added.
        QVERIFY(!direct.fellBack);
        QCOMPARE(direct.path, app.path("mine.xlsx"));
        QCOMPARE(TestAppData::readFile(direct.path), QByteArray("xyz"));
        // No place could be asked for: the exports folder.
        const auto none = H::writeExportBytes("q", std::nullopt, "r_3.pdf", "pdf");
        // A missing choice counts as a fallback too, so the caller can tell the user where the
        // file went.
        QVERIFY(none.fellBack);
        QVERIFY(QFile::exists(none.path));
    }

    void fontLookupOrder() {
        QTemporaryDir windir;
        QDir().mkpath(windir.filePath("Fonts"));
        // The fonts folder is looked up through WINDIR, so a temporary folder can play the part of
        // the Windows one on any system.
        qputenv("WINDIR", windir.path().toUtf8());
        QCOMPARE(H::systemFontsFolder(), QDir::cleanPath(windir.path() + "/Fonts"));
        // No Arial there: the bundled Noto Sans Arabic.
        QVERIFY(!H::tryLoadSystemArial(false));
        QCOMPARE(H::pdfExportFontRegular().family, QStringLiteral("Noto Sans Arabic"));
        // A file under one of the Arial names is taken first.
        QFile::copy("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", windir.filePath("Fonts/Arial.ttf"));
        // The file is Noto Sans under the name Arial.ttf, so the family shows which file was
        // really read. The answer differs from the one a few lines up, so the lookup must look at
        // the folder again and not keep its first result.
        const PdfFont regular = H::pdfExportFontRegular();
        QCOMPARE(regular.family, QStringLiteral("Noto Sans"));
        QVERIFY(regular.source.endsWith("Arial.ttf"));
        // The bundled pair never takes the system font.
        QCOMPARE(H::pdfFontsBundledNoto().regular.family, QStringLiteral("Noto Sans Arabic"));
        // Removing the variable tests the default folder next, and keeps the deleted temporary
        // folder from reaching later tests.
        qunsetenv("WINDIR");
        QCOMPARE(H::systemFontsFolder(), QStringLiteral("C:/Windows/Fonts"));

        // Without the Noto file, the Tajawal face of the root; without
        // either, the error names the file.
        QTemporaryDir root;
        // The root holds a bold Tajawal face and nothing else. Asking for the bold Noto file finds
        // it as a substitute, while asking for the regular one finds neither.
        QDir().mkpath(root.filePath("tajawal"));
        QFile::copy("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", root.filePath("tajawal/Tajawal-Bold.ttf"));
        const PdfFont tajawal = H::loadBundledPdfFontAsset("NotoSansArabic-Bold.ttf", {root.path()});
        QVERIFY(tajawal.source.endsWith("tajawal/Tajawal-Bold.ttf"));
        try {
            H::loadBundledPdfFontAsset("NotoSansArabic-Regular.ttf", {root.path()});
            // QFAIL is reached when nothing was thrown; it records the failure and leaves the
            // test.
            QFAIL("no font should load");
        } catch (const ServiceException& e) {
            // Just the start of the message is compared, up to the opening bracket, as what
            // follows may depend on the places searched.
            QVERIFY2(e.message().startsWith("PDF font asset missing: NotoSansArabic-Regular.ttf ("), qPrintable(e.message()));
        }
    }

    void preferredPrinter_data() {
        QTest::addColumn<bool>("canList");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The expected text is the start of the recorded call: the way chosen and, for a direct
        // print, the printer's address.
        QTest::newRow("stored url available") << true << "q1" << "" << "direct:q1";
        // The stored printer q-off is known but not available. Another available printer with the
        // same name, q2, takes its place.
        QTest::newRow("url off, same name on") << true << "q-off" << "Counter" << "direct:q2";
        // A stored name without an address is not enough for a direct print, even though an
        // available printer has that name.
        QTest::newRow("name without url") << true << "" << "Counter" << "dialog";
        // Without a list the stored printer cannot be confirmed, so the dialog is used although q1
        // would match.
        QTest::newRow("cannot list printers") << false << "q1" << "Counter" << "dialog";
        QTest::newRow("unknown url and name") << true << "zz" << "Nobody" << "dialog";
    }
    void preferredPrinter() {
        QFETCH(bool, canList);
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        TestAppData app;
        AppDataPaths::initAppDataDirectory();
        StoreSettingsStore store;
        // The preferences are stored and loaded again below, so the printer choice is tested with
        // what the store really gives back.
        store.patchStoreUiPreferences([&](const StoreUiPreferences& p) {
            StoreUiPreferences::Changes c;
            c.preferredPrinterUrl = url;
            c.preferredPrinterName = name;
            return p.copyWith(c);
        });
        RecordingPrintService service;
        service.canList = canList;
        // Two printers share the name Counter, one off and one on, which is what the case with the
        // stored address q-off needs.
        service.printers = {{"q-off", "Counter", false}, {"q1", "Office", true}, {"q2", "Counter", true}};
        const PdfPageSpec roll = InvoicePdfPaper::pageFormat(InvoicePaperFormat::thermal58);
        bool printed = false;
        // The document callback returns a few bytes, since the recording service reports an empty
        // document as a failed print. The last callback receives that result before print returns.
        PreferredPrinterPrinting::print(service, store.loadStoreUiPreferences(), false, roll,
                                        [](const PdfPageSpec&) { return QByteArray("%PDF"); },
                                        [&printed](bool done) { printed = done; });
        QVERIFY(printed);
        // Exactly one request is allowed: a direct print must not be followed by the dialog as
        // well.
        QCOMPARE(service.calls.size(), 1);
        QVERIFY2(service.calls[0].startsWith(expected + ":") || service.calls[0].startsWith(expected),
                 qPrintable(service.calls[0]));
        // 164.41 is the 58 mm width of 164.4094 pt at two decimals, so the roll's own format must
        // reach the service on both ways.
        QVERIFY2(service.calls[0].endsWith(":invoice:164.41:fixed"), qPrintable(service.calls[0]));
    }

    void shareSavesAndOpensFolder() {
        TestAppData app;
        AppDataPaths::initAppDataDirectory();
        RecordingOpener opener;
        DesktopPdfShare share(opener);
        // Sharing on the desktop means saving the file to the exports folder under the given name
        // and then showing that folder.
        const auto result = share.shareInvoicePdfToSocial("%PDF-1.4", "invoice_1234abcd.pdf", "فاتورة رقم 1234abcd");
        QCOMPARE(result.savedPath, QDir(AppDataPaths::appExportsDirectoryPath()).filePath("invoice_1234abcd.pdf"));
        QCOMPARE(TestAppData::readFile(result.savedPath), QByteArray("%PDF-1.4"));
        // One address is opened, and it is the folder and not the PDF, so the user can pick the
        // file up from there.
        QCOMPARE(opener.urls.size(), 1);
        QCOMPARE(opener.urls[0], QUrl::fromLocalFile(AppDataPaths::appExportsDirectoryPath()));
    }
};

QTEST_MAIN(TestPdfToolkit)
#include "tst_pdf_toolkit.moc"
