// Barcode labels: the dialog's option rules, the page and grid geometry in
// points, the PDF's pages, and every layout's symbol read back by zbarimg
// from the rendered page.
#include "foundation/service_exception.h"
#include "l10n/app_locale_state.h"
#include "printing/barcode_label_layout.h"
#include "printing/barcode_label_pdf.h"
#include "printing/barcode_label_print_options.h"
#include "support/pdf_probe.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using Mode = BarcodeLabelPaperMode;
// Follows a label from its options to paper: option arithmetic first, then cell geometry, then the
// finished PDF, and last the bars as a scanner reads them. BarcodeLabelLayout turns the options
// into rectangles and BarcodeLabelPdf::build turns them into bytes, which PdfProbe opens for page
// sizes, text and images. The scan test needs the zbarimg program on the path. Qt Test keeps the
// paper mode in its data columns, which is why the enum is declared as a metatype before the tests
// use it.
Q_DECLARE_METATYPE(BarcodeLabelPaperMode)

namespace {
// The fields are assigned directly rather than through the with... methods, so values out of
// range, such as 5000 copies, reach the code under test as given. What is not set here, such as
// the show flags, keeps the struct's own defaults.
BarcodeLabelPrintOptions optionsOf(Mode mode, int columns = 2, int rows = 7, int copies = 1) {
    BarcodeLabelPrintOptions o;
    o.paperMode = mode;
    o.a4Columns = columns;
    o.a4Rows = rows;
    o.copies = copies;
    return o;
}

// With --raw zbarimg prints just the decoded data, without the symbology prefix, one symbol to a
// line, and -q drops its status text. If the program cannot be started there is no output, so the
// list is empty and the caller's check fails.
QStringList decode(const QString& png) {
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class TestBarcodeLabels : public QObject {
    Q_OBJECT
private slots:
    void pagesAndSummaries_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("pages");
        QTest::newRow("initial") << Mode::A4 << 2 << 7 << 1 << 14 << 1;
        QTest::newRow("15 on 2x7") << Mode::A4 << 2 << 7 << 15 << 14 << 2;
        QTest::newRow("999 on 1x1") << Mode::Letter << 1 << 1 << 999 << 1 << 999;
        // 5 by 14 gives 70 labels a page, and 999 / 70 = 14.27 is rounded up to 15 pages.
        QTest::newRow("999 on 5x14") << Mode::A4 << 5 << 14 << 999 << 70 << 15;
        QTest::newRow("thermal 5") << Mode::Thermal50x30 << 2 << 7 << 5 << 1 << 5;
        // The limit is applied when the pages are worked out, since optionsOf stored 5000
        // untouched: it counts as 999, at one label per page.
        QTest::newRow("copies clamped") << Mode::Thermal40x25 << 2 << 7 << 5000 << 1 << 999;
    }
    void pagesAndSummaries() {
        QFETCH(Mode, mode);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, copies);
        QFETCH(int, perPage);
        QFETCH(int, pages);
        const BarcodeLabelPrintOptions o = optionsOf(mode, columns, rows, copies);
        QCOMPARE(o.labelsPerPage(), perPage);
        QCOMPARE(o.estimatedPages(), pages);
    }

    void dialogRules() {
        BarcodeLabelPrintOptions o = BarcodeLabelPrintOptions().withPreset(3, 10);
        QCOMPARE(o.paperMode, Mode::A4);
        o = o.withPaper(Mode::Letter);
        QCOMPARE(o.a4Columns, 2);
        QCOMPARE(o.a4Rows, 6);
        // This also shows that a preset leaves Letter paper as it is: had it gone back to A4,
        // withPaper would have reset the grid to 2 by 6, as it did above.
        o = o.withPreset(3, 8).withPaper(Mode::Letter); // Letter on Letter keeps the grid
        QCOMPARE(o.a4Columns, 3);
        QCOMPARE(o.a4Rows, 8);
        o = o.withPaper(Mode::A4);
        QCOMPARE(o.a4Columns, 3);
        // A preset is a sheet grid, so choosing one on thermal paper switches to A4. It is also
        // limited to 5 columns and 14 rows, so 9 by 20 becomes 5 by 14.
        o = o.withPaper(Mode::Thermal72x42).withPreset(9, 20);
        QCOMPARE(o.paperMode, Mode::A4);
        QCOMPARE(o.a4Columns, 5);
        QCOMPARE(o.a4Rows, 14);
        o = o.withGridStep(+1, +1);
        QCOMPARE(o.a4Columns, 5);
        QCOMPARE(o.a4Rows, 14);
        o = o.withPreset(1, 1).withGridStep(-1, -1);
        QCOMPARE(o.a4Columns, 1);
        QCOMPARE(o.a4Rows, 1);
        QCOMPARE(BarcodeLabelPrintOptions::parseCopies(QStringLiteral("007")), 7);
        QCOMPARE(BarcodeLabelPrintOptions::parseCopies(QStringLiteral(" 999 ")), 999);
        // -1 marks text that is not a count from 1 to 999. Leading zeros and outer blanks are
        // accepted above, but a sign, a trailing letter and Arabic-Indic digits are refused.
        for (const char* bad : {"", "0", "1000", "12a", "-3", "١٢"}) {
            QCOMPARE(BarcodeLabelPrintOptions::parseCopies(QString::fromUtf8(bad)), -1);
        }
    }

    // The sheet figures come from a 10 point margin, gaps of 6 across and 4 down, and 4 points of
    // padding on each side of a cell. For A4 at 2 by 7 the width is (595.276 - 20 - 6) / 2 - 8 =
    // 276.64 and the height is (841.890 - 20 - 24) / 7 - 8 = 105.98.
    void geometry_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("symbol");
        const QSizeF a4(595.276, 841.890);
        const QSizeF letter(612, 792);
        QTest::newRow("A4 2x7") << Mode::A4 << 2 << 7 << a4 << QSizeF(276.64, 105.98) << false << 22.0;
        QTest::newRow("A4 3x8") << Mode::A4 << 3 << 8 << a4 << QSizeF(179.76, 91.24) << false << 22.0;
        QTest::newRow("A4 3x10") << Mode::A4 << 3 << 10 << a4 << QSizeF(179.76, 70.59) << true << 16.0;
        QTest::newRow("A4 5x14") << Mode::A4 << 5 << 14 << a4 << QSizeF(102.26, 46.99) << true << 16.0;
        QTest::newRow("Letter 2x6") << Mode::Letter << 2 << 6 << letter << QSizeF(285.00, 117.33) << false
                                    << 22.0;
        // The content is 85.00 high and already compact, while A4 at 3 by 8 with 91.24 is not, so
        // the switch lies between these two heights. Compact labels get a 16 point symbol instead
        // of 22.
        QTest::newRow("Letter 3x8") << Mode::Letter << 3 << 8 << letter << QSizeF(185.33, 85.00) << true
                                    << 16.0;
        // A thermal page is the label itself: 72 mm is 72 / 25.4 × 72 = 204.094 points. The inset
        // shrinks with the label, 3 points a side here, 2 for 50x30 and 1.5 for 40x25, and the 2
        // by 7 grid has no effect.
        QTest::newRow("thermal 72x42") << Mode::Thermal72x42 << 2 << 7 << QSizeF(204.094, 119.055)
                                       << QSizeF(198.094, 113.055) << false << 22.0;
        QTest::newRow("thermal 50x30") << Mode::Thermal50x30 << 2 << 7 << QSizeF(141.732, 85.039)
                                       << QSizeF(137.732, 81.039) << true << 16.0;
        QTest::newRow("thermal 40x25") << Mode::Thermal40x25 << 2 << 7 << QSizeF(113.386, 70.866)
                                       << QSizeF(110.386, 67.866) << true << 16.0;
    }
    void geometry() {
        QFETCH(Mode, mode);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QSizeF, page);
        QFETCH(QSizeF, content);
        QFETCH(bool, compact);
        QFETCH(double, symbol);
        const BarcodeLabelLayout layout(optionsOf(mode, columns, rows));
        QVERIFY(qAbs(layout.pageSize().width() - page.width()) < 0.01);
        QVERIFY(qAbs(layout.pageSize().height() - page.height()) < 0.01);
        QVERIFY2(qAbs(layout.contentSize().width() - content.width()) < 0.01,
                 qPrintable(QString::number(layout.contentSize().width())));
        QVERIFY2(qAbs(layout.contentSize().height() - content.height()) < 0.01,
                 qPrintable(QString::number(layout.contentSize().height())));
        QCOMPARE(BarcodeLabelLayout::isCompact(layout.contentSize().height()), compact);
        QCOMPARE(BarcodeLabelLayout::symbolHeight(layout.contentSize().height()), symbol);
    }

    void cellsFillRowsFromTheLeft() {
        const BarcodeLabelLayout layout(optionsOf(Mode::A4, 2, 7));
        // Indexes start at 0 and run along a row before going down: with 2 columns, index 3 is the
        // second cell of the second row, at 10 + 284.638 + 6 = 300.638 across and 10 + 113.984 + 4
        // = 127.984 down.
        const QRectF first = layout.cellRect(0);
        const QRectF fourth = layout.cellRect(3);
        QCOMPARE(first.topLeft(), QPointF(10, 10));
        QVERIFY(qAbs(fourth.left() - (10 + 284.638 + 6)) < 0.01);
        QVERIFY(qAbs(fourth.top() - (10 + layout.cellSize().height() + 4)) < 0.01);
        QVERIFY(qAbs(layout.cellRect(13).bottom() - (841.890 - 10)) < 0.01);
        QVERIFY(qAbs(layout.contentRect(0).left() - 14) < 0.01);
    }

    void pdfPagesHaveTheirExactSize() {
        // 15 copies on 14 cells leave a single label for the second page, which must still be a
        // full A4 sheet. The barcode text is printed once per label, so it is found 15 times.
        const QByteArray sheets = BarcodeLabelPdf::build(
            QStringLiteral("6281000012345"), QStringLiteral("12.50"), optionsOf(Mode::A4, 2, 7, 15),
            QStringLiteral("قلم أزرق"), QStringLiteral("متجر النور"));
        PdfProbe a4(sheets);
        QCOMPARE(a4.pageCount(), 2);
        QVERIFY(qAbs(a4.pageSizes().at(1).width() - 595.28) < 0.02);
        QVERIFY(qAbs(a4.pageSizes().at(1).height() - 841.89) < 0.02);
        QCOMPARE(a4.countOf(QStringLiteral("6281000012345")), 15);
        QVERIFY(a4.allFontsEmbedded());
        const QByteArray rolls =
            BarcodeLabelPdf::build(QStringLiteral("42"), QString(), optionsOf(Mode::Thermal40x25, 1, 1, 3),
                                   QStringLiteral("x"), QString());
        PdfProbe thermal(rolls);
        QCOMPARE(thermal.pageCount(), 3);
        QVERIFY(qAbs(thermal.pageSizes().at(2).width() - 113.39) < 0.02);
        QVERIFY(qAbs(thermal.pageSizes().at(2).height() - 70.87) < 0.02);
    }

    void blankAndPlaceholderStoreNamesPrintNothing_data() {
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<bool>("printed");
        QTest::newRow("a chosen name") << QStringLiteral("Nour Store") << true;
        QTest::newRow("a chosen Arabic name") << QStringLiteral("متجر النور") << true;
        QTest::newRow("blank") << QStringLiteral("   ") << false;
        QTest::newRow("the placeholder") << QStringLiteral("محلات (....) التجارية") << false;
        QTest::newRow("the placeholder in blanks") << QStringLiteral("  محلات (....) التجارية ") << false;
        QTest::newRow("an older version's placeholder") << QStringLiteral("متجر فلسطين") << false;
    }
    // The text is compared with that of a label built with an empty store name, so a difference
    // means the name was printed. That works for the Arabic name as well, without relying on how
    // its letters come out of the PDF; only the Latin name is looked up directly.
    void blankAndPlaceholderStoreNamesPrintNothing() {
        QFETCH(QString, storeName);
        QFETCH(bool, printed);
        BarcodeLabelPrintOptions o = optionsOf(Mode::Thermal72x42);
        const QString noStore = PdfProbe(BarcodeLabelPdf::build(QStringLiteral("111"), QStringLiteral("5"), o,
                                                                QStringLiteral("Pen"), QString()))
                                    .text();
        const QString label = PdfProbe(BarcodeLabelPdf::build(QStringLiteral("111"), QStringLiteral("5"), o,
                                                              QStringLiteral("Pen"), storeName))
                                  .text();
        QCOMPARE(label != noStore, printed);
        if (storeName == QStringLiteral("Nour Store")) {
            QVERIFY(label.contains(storeName));
        }
        // With all four show flags off the page must hold no text at all, so the bars themselves
        // may not appear as text either.
        o.showPrice = o.showProductName = o.showStoreName = o.showBarcodeText = false;
        const QByteArray bare =
            BarcodeLabelPdf::build(QStringLiteral("111"), QStringLiteral("5"), o, QStringLiteral("Pen"), storeName);
        QCOMPARE(PdfProbe(bare).text(), QString());
    }

    void refusesWhatCode128CannotCarry_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("arabic letters, Arabic")
            << false << QStringLiteral("قلم") << QStringLiteral("لا يمكن طباعة هذا الباركود");
        QTest::newRow("arabic letters, English")
            << true << QStringLiteral("قلم") << QStringLiteral("This barcode cannot be printed");
        QTest::newRow("blank, English")
            << true << QStringLiteral("   ") << QStringLiteral("This item has no barcode.");
    }

    // What the symbol cannot carry is refused in the user's language, never
    // in the barcode library's own words.
    void refusesWhatCode128CannotCarry() {
        QFETCH(bool, english);
        QFETCH(QString, barcode);
        QFETCH(QString, expected);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // If build throws nothing the message stays empty and the prefix check fails, so a barcode
        // that is wrongly accepted is caught too.
        QString message;
        try {
            BarcodeLabelPdf::build(barcode, QString(), BarcodeLabelPrintOptions(), QStringLiteral("x"),
                                   QString());
        } catch (const ServiceException& e) {
            message = e.message();
        }
        // Arabic is put back before the checks, because a failed check returns from the function
        // at once and would leave English set for later tests.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("Invalid")) && !message.contains(QStringLiteral("Error ")),
                 qPrintable(message));
    }

    void everyLayoutScansBack_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("everything");
        QTest::addColumn<QString>("code");
        QTest::newRow("A4 2x7") << Mode::A4 << 2 << 7 << true << QStringLiteral("6281000012345");
        QTest::newRow("A4 3x10 compact") << Mode::A4 << 3 << 10 << true << QStringLiteral("6281000012345");
        QTest::newRow("A4 5x14 densest") << Mode::A4 << 5 << 14 << true << QStringLiteral("880123");
        QTest::newRow("Letter 2x6") << Mode::Letter << 2 << 6 << true << QStringLiteral("ABC-123");
        QTest::newRow("Letter 3x8") << Mode::Letter << 3 << 8 << false << QStringLiteral("ABC-123");
        QTest::newRow("thermal 72x42")
            << Mode::Thermal72x42 << 1 << 1 << true << QStringLiteral("6281000012345");
        QTest::newRow("thermal 50x30")
            << Mode::Thermal50x30 << 1 << 1 << true << QStringLiteral("6281000012345");
        QTest::newRow("thermal 40x25") << Mode::Thermal40x25 << 1 << 1 << true << QStringLiteral("12345678");
        QTest::newRow("symbol only") << Mode::Thermal40x25 << 1 << 1 << false << QStringLiteral("12345678");
    }
    void everyLayoutScansBack() {
        QFETCH(Mode, mode);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(bool, everything);
        QFETCH(QString, code);
        BarcodeLabelPrintOptions o = optionsOf(mode, columns, rows, 1);
        // One flag switches all four texts, so a row scans either the full label, with a long
        // product name taking up space, or the symbol alone.
        o.showStoreName = o.showProductName = o.showPrice = o.showBarcodeText = everything;
        const QByteArray pdf = BarcodeLabelPdf::build(code, QStringLiteral("12.50 ر.س"), o,
                                                      QStringLiteral("منتج باسم طويل جداً يلتف على سطرين"),
                                                      QStringLiteral("متجر النور"));
        PdfProbe probe(pdf);
        // The directory and its images are deleted when dir goes out of scope, so the decoding has
        // to happen inside this function.
        QTemporaryDir dir;
        const QStringList pngs = probe.renderPng(dir.filePath(QStringLiteral("label")), 300);
        if (qEnvironmentVariableIsSet("LABEL_PNG_DIR")) { // to look at the labels by eye
            QFile::copy(pngs.first(), qEnvironmentVariable("LABEL_PNG_DIR") + QLatin1Char('/') +
                                          QString::fromLatin1(QTest::currentDataTag()) +
                                          QStringLiteral(".png"));
        }
        QVERIFY(!pngs.isEmpty());
        const QStringList decoded = decode(pngs.first());
        QVERIFY2(decoded.contains(code), qPrintable(decoded.join(QLatin1Char('|'))));
    }

    // The slash and the blank each become an underscore, so 62/81 x gives barcode_62_81_x_ at the
    // start; the test fixes just that and the .pdf ending, not what stands between them.
    void fileNames() {
        QVERIFY(BarcodeLabelPdf::suggestedFileName(QStringLiteral("62/81 x"))
                    .startsWith(QStringLiteral("barcode_62_81_x_")));
        QVERIFY(
            BarcodeLabelPdf::suggestedFileName(QStringLiteral("62/81 x")).endsWith(QStringLiteral(".pdf")));
    }
};

QTEST_MAIN(TestBarcodeLabels)
#include "tst_barcode_labels.moc"
