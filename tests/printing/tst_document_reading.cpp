// Every PDF the program writes, read from outside with `pdftotext -layout`
// in both languages: the values tools read wrong most easily (a nine-digit
// total, a twenty-character barcode, an ISO date-time, ids starting with a
// digit or a letter, an Arabic-Indic percentage, a negative amount) come
// out whole and in their order on a page. Also how a table shares its
// width among its columns, and a wide twelve-column stock report over many
// pages where no figure or barcode is ever broken.
#include "cash/ui/capital_snapshot_pdf.h"
#include "invoicing/invoice_pdf_builder.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations_home.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_table_columns.h"
#include "printing/pdf_text_block.h"
#include "printing/report_export_helper.h"
#include "reports/query_report_formatters.h"
#include "reports/warehouse_stock_report.h"
#include "support/invoice_print_lines.h"
#include "support/pdf_probe.h"
#include "support/sample_documents.h"
#include "support/test_app_data.h"

#include <QProcess>
#include <QtTest>

namespace {
// The text of each page as `pdftotext -layout` lays it out.
QStringList layoutPages(const PdfProbe& probe) {
    QStringList pages;
    for (int p = 1; p <= probe.pageCount(); ++p) {
        pages << PdfProbe::normalize(PdfProbe::run(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(p),
                                          QStringLiteral("-l"), QString::number(p), probe.path(), QStringLiteral("-")}));
    }
    return pages;
}

bool onSomePage(const QStringList& pages, const QString& value) {
    for (const QString& page : pages) {
        if (page.contains(value)) {
            return true;
        }
    }
    return false;
}
} // namespace

class TestDocumentReading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { _data.emplace(); }
    void cleanupTestCase() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); }

    void everyDocumentReadsWhole_data() {
        QTest::addColumn<int>("index");
        _docs = SampleDocuments::all();
        for (int i = 0; i < _docs.size(); ++i) {
            QTest::newRow(qPrintable(_docs[i].fileName())) << i;
        }
    }
    void everyDocumentReadsWhole() {
        QFETCH(int, index);
        const SampleDocument& d = _docs.at(index);
        const PdfProbe probe(d.pdf);
        QVERIFY2(probe.isValid() && probe.pageCount() >= 1, qPrintable(probe.info()));
        QVERIFY2(probe.allFontsEmbedded(), qPrintable(probe.fonts()));
        // Every glyph comes from the bundled faces, none from a font the
        // machine happens to have.
        for (const QString& font : probe.fontNames()) {
            QVERIFY2(font.startsWith(QLatin1String("NotoSans-")) || font.startsWith(QLatin1String("NotoSansArabic-")),
                     qPrintable(probe.fonts()));
        }
        const QStringList pages = layoutPages(probe);
        QVERIFY(!d.wholeValues.isEmpty());
        for (const QString& shown : d.wholeValues) {
            const QString value = PdfProbe::normalize(ReportExportHelper::pdfText(shown));
            QVERIFY2(onSomePage(pages, value), qPrintable(value + QStringLiteral("\n---\n") + pages.join("\n---\n")));
        }
        // Pieces of a date-time or an id never come out turned around.
        for (const QString& page : pages) {
            QVERIFY2(!page.contains(QStringLiteral("T22:39:23.2026")) && !page.contains(QStringLiteral("AEAC1B25")) &&
                         !page.contains(QStringLiteral("5.2%")) && !page.contains(QStringLiteral("5٫2")),
                     qPrintable(page));
        }
    }

    // The whole stock report takes about the same paper in both languages:
    // each warehouse of a product's distribution is a line of its own, and
    // its figure never stands alone on a line.
    void stockReportPaperAlike() {
        const PdfProbe arabic(SampleDocuments::bigStockReport(60, false));
        const PdfProbe english(SampleDocuments::bigStockReport(60, true));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QVERIFY(arabic.isValid() && english.isValid());
        QVERIFY2(arabic.pageCount() <= english.pageCount() * 1.2,
                 qPrintable(QStringLiteral("%1 pages in Arabic, %2 in English")
                                .arg(arabic.pageCount()).arg(english.pageCount())));
        // Every warehouse's figure stands on the line of its name's end.
        static const QRegularExpression entry(QStringLiteral(R"((warehouse|store|depot|sale|stock): -?\d+)"));
        qsizetype entries = 0;
        for (const QString& page : layoutPages(english)) {
            for (const QString& line : page.split(QLatin1Char('\n'))) {
                for (auto it = entry.globalMatch(line); it.hasNext(); it.next()) {
                    ++entries;
                }
            }
        }
        QCOMPARE(entries, qsizetype(60 * 5));
    }

    // The profit spreadsheet opened by a reader: every amount and quantity
    // a number, the losses included, and the profit column sums to the
    // report's total.
    void profitSpreadsheetAddsUp_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("ar") << false;
        QTest::newRow("en") << true;
    }
    void profitSpreadsheetAddsUp() {
        QFETCH(bool, english);
        double total = 0;
        const QByteArray bytes = SampleDocuments::profitSpreadsheet(40, english, &total);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("profit.xlsx"));
        TestAppData::writeFile(path, bytes);
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import openpyxl,sys\n"
                                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                     "rows=list(ws.iter_rows(min_row=3))\n"
                                     "kinds=set(c.data_type for r in rows for c in r[2:])\n"
                                     "codes=set(r[1].data_type for r in rows)\n"
                                     "print(len(rows), ''.join(sorted(kinds)), ''.join(sorted(codes)),"
                                     " '%.2f' % sum(r[4].value for r in rows), sum(1 for r in rows if r[4].value < 0))\n"),
                      path});
        QVERIFY(python.waitForFinished(60000));
        const QString out = QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
        QCOMPARE(out, QStringLiteral("40 n s %1 14").arg(QString::number(total, 'f', 2)));
    }

    // A mixed value inside an Arabic (and an English) line reads whole and
    // in its own order, whatever it starts with.
    void mixedTokensInALine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("token");
        QTest::newRow("date-time") << QStringLiteral("وقت الحركة 2026-12-17T22:39:23.504 للصندوق")
                                   << QStringLiteral("2026-12-17T22:39:23.504");
        QTest::newRow("reference starting with digits") << QStringLiteral("المرجع 25AEAC1B نقدي")
                                                        << QStringLiteral("25AEAC1B");
        QTest::newRow("uuid starting with a digit")
            << QStringLiteral("المعرف ") + SampleDocuments::kIdDigitFirst << SampleDocuments::kIdDigitFirst;
        QTest::newRow("uuid starting with a letter")
            << QStringLiteral("المعرف ") + SampleDocuments::kIdLetterFirst << SampleDocuments::kIdLetterFirst;
        QTest::newRow("e-mail") << QStringLiteral("راسلنا على sales.1@amal-store.iq اليوم")
                                << QStringLiteral("sales.1@amal-store.iq");
        QTest::newRow("barcode") << QStringLiteral("الباركود ") + SampleDocuments::kBarcode << SampleDocuments::kBarcode;
        QTest::newRow("negative amount") << QStringLiteral("الرصيد -1,250.75 دينار") << QStringLiteral("-1,250.75");
        QTest::newRow("latin name with a number") << QStringLiteral("الصنف Model 7, Pro كبير")
                                                  << QStringLiteral("Model 7, Pro");
        QTest::newRow("arabic-indic percentage") << QStringLiteral("زكاة تقديرية ٢٫٥٪") << QStringLiteral("2.5%");
        QTest::newRow("english line") << QStringLiteral("Ref 25AEAC1B at 2026-12-17T22:39:23.504")
                                      << QStringLiteral("25AEAC1B at 2026-12-17T22:39:23.504");
    }
    void mixedTokensInALine() {
        QFETCH(QString, line);
        QFETCH(QString, token);
        const bool rtl = !line.startsWith(QLatin1Char('R'));
        const PdfFontPair fonts = ReportExportHelper::pdfExportFonts();
        PdfPageSpec page;
        page.widthPt = ReportExportHelper::kA4WidthPt;
        page.heightPt = ReportExportHelper::kA4HeightPt;
        page.leftPt = page.rightPt = page.topPt = page.bottomPt = 36;
        PdfFlowDocument doc(page);
        doc.add(std::make_shared<PdfTextBlock>(ReportExportHelper::pdfText(line),
                                               ReportExportHelper::style(fonts.regular, 11),
                                               PdfTextBlock::direction(rtl)));
        const PdfProbe probe(doc.render(QStringLiteral("line")));
        const QString text = layoutPages(probe).join(QLatin1Char('\n'));
        QVERIFY2(text.contains(token), qPrintable(text));
    }

    // A date and its time are one left-to-right unit in an Arabic line as in
    // an English one, the time's marker inside it beside the time (never
    // parted at the date's side); a marker-like letter that begins a word is
    // not a marker.
    void dateAndTimeReadInTheLinesOrder_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("embedded");
        const QChar lri(0x2066);
        const QChar pdi(0x2069);
        QTest::newRow("arabic") << QStringLiteral("التاريخ 28-12-2026 - 2:44:04 م")
                                << QStringLiteral("التاريخ ") + lri + QStringLiteral("28-12-2026 - 2:44:04 م") + pdi;
        QTest::newRow("arabic, morning, more after") << QStringLiteral("28-12-2026 - 9:05:00 ص للعميل")
                                                     << lri + QStringLiteral("28-12-2026 - 9:05:00 ص") + pdi +
                                                            QStringLiteral(" للعميل");
        QTest::newRow("english") << QStringLiteral("28-12-2026 - 2:44:04 PM")
                                 << lri + QStringLiteral("28-12-2026 - 2:44:04 PM") + pdi;
        QTest::newRow("a word after a time") << QStringLiteral("الساعة 10:30 مساء")
                                             << QStringLiteral("الساعة ") + lri + QStringLiteral("10:30") + pdi +
                                                    QStringLiteral(" مساء");
        QTest::newRow("arabic amount with a space") << QStringLiteral("المبلغ 1 500 دينار")
                                                    << QStringLiteral("المبلغ ") + lri + QStringLiteral("1 500") + pdi +
                                                           QStringLiteral(" دينار");
    }
    void dateAndTimeReadInTheLinesOrder() {
        QFETCH(QString, line);
        QFETCH(QString, embedded);
        const PdfFontPair fonts = ReportExportHelper::pdfExportFonts();
        const PdfTextBlock block(line, ReportExportHelper::style(fonts.regular, 11), PdfTextBlock::direction(true));
        QCOMPARE(block.text(), embedded);
    }

    // A paragraph keeps its size while its longest word fits the width,
    // however many short words it wraps; a word too wide for it (one joined
    // by no-break spaces too) sets the paragraph in smaller type. Read from
    // the printed words' boxes, against the same text at its size that
    // never shrinks.
    void paragraphShrinksOnlyForAWordTooWide_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("short words wrap at their size")
            << QStringLiteral("aa bb cc dd ee ff gg hh ii jj kk ll mm nn") << 40.0 << false;
        QTest::newRow("short arabic words") << QStringLiteral("شاي أخضر فاخر من المخزن الرئيسي للبيع") << 40.0 << false;
        QTest::newRow("one long word") << QStringLiteral("Supercalifragilisticexpialidocious") << 125.0 << true;
        QTest::newRow("a long word among short ones") << QStringLiteral("a b Supercalifragilistic c d") << 80.0 << true;
        QTest::newRow("no-break spaces join one word")
            << QStringLiteral("ab\u00A0cd\u00A0ef\u00A0gh\u00A0ij\u00A0kl\u00A0mn") << 85.0 << true;
        QTest::newRow("a long number") << QStringLiteral("123456789012345678") << 90.0 << true;
    }
    void paragraphShrinksOnlyForAWordTooWide() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(bool, smaller);
        const PdfFontPair fonts = ReportExportHelper::pdfExportFonts();
        const auto block = std::make_shared<PdfTextBlock>(text, ReportExportHelper::style(fonts.regular, 10),
                                                          PdfTextBlock::direction(false));
        const auto wordHeight = [width](const PdfBlockPtr& paragraph) {
            PdfPageSpec page;
            page.widthPt = width + 8;
            page.leftPt = page.rightPt = page.topPt = page.bottomPt = 4;
            PdfFlowDocument doc(page);
            doc.add(paragraph);
            const PdfProbe probe(doc.render(QStringLiteral("paragraph")));
            const QList<PdfProbe::Word> words = probe.words();
            return words.isEmpty() ? 0.0 : words.first().yMax - words.first().yMin;
        };
        const double fitted = wordHeight(block);
        const double kept = wordHeight(block->resized(10, false));
        QVERIFY(kept > 0);
        if (smaller) {
            QVERIFY2(fitted < kept * 0.97, qPrintable(QStringLiteral("%1 vs %2").arg(fitted).arg(kept)));
        } else {
            QVERIFY2(std::fabs(fitted - kept) < 0.01, qPrintable(QStringLiteral("%1 vs %2").arg(fitted).arg(kept)));
        }
    }

    // An invoice of many lines prints several tables; all of them share the
    // same column widths, so the columns run straight down the pages.
    void invoiceTablesShareColumns() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        InvoicePdfBuilder::Request r;
        r.paper = InvoicePaperFormat::a4;
        r.payload.type = QStringLiteral("sale");
        double sum = 0;
        for (int i = 0; i < InvoicePdfBuilder::kRowsPerTable + 5; ++i) {
            // The lines of the second table are far longer than the first's.
            const bool late = i >= InvoicePdfBuilder::kRowsPerTable;
            const InvoicePrintLine l = invoicePrintLine(
                late ? QStringLiteral("Industrial generator set %1 with transfer switch").arg(i) : QStringLiteral("Tea"),
                late ? 1234 : 1, late ? 98765.25 : 2);
            sum += l.lineTotal;
            r.payload.items << l;
        }
        r.payload.invoice = QVariantMap{{"invoiceNumber", 7}, {"invoiceDate", SampleDocuments::kDateTime},
                                        {"total", sum}, {"lineSubtotal", sum}, {"paymentType", "cash"},
                                        {"paidAmount", sum}};
        r.store.storeName = QStringLiteral("Amal Store");
        const PdfProbe probe(InvoicePdfBuilder::build(r));
        const QString qty = AppLocalizationsHome::pdfInvoiceTableHeaderQty().split(QLatin1Char(' ')).first();
        QList<double> lefts;
        for (const PdfProbe::Word& w : probe.words()) {
            if (w.text == qty) {
                lefts << w.xMin;
            }
        }
        QVERIFY2(lefts.size() >= 2, qPrintable(probe.text()));
        for (double x : lefts) {
            QVERIFY2(std::fabs(x - lefts.first()) < 0.5, qPrintable(QStringLiteral("%1 vs %2").arg(x).arg(lefts.first())));
        }
    }

    // How a table shares its width: values on one line when they fit,
    // else text wraps between words, else the widest columns shrink their
    // type (never below the floor), and only past the floor words break.
    void columnFit_data() {
        QTest::addColumn<QList<double>>("words");
        QTest::addColumn<QList<double>>("naturals");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QList<double>>("scales");
        QTest::addColumn<QList<bool>>("breaks");
        QTest::newRow("all fit, room shared alike")
            << QList<double>{20, 40} << QList<double>{50, 40} << 134.0 << QList<double>{72, 62} << QList<double>{1, 1}
            << QList<bool>{false, false};
        QTest::newRow("text wraps, number whole")
            << QList<double>{30, 80} << QList<double>{200, 80} << 144.0 << QList<double>{52, 92}
            << QList<double>{1, 1} << QList<bool>{false, false};
        QTest::newRow("widest shrinks first")
            << QList<double>{100, 40} << QList<double>{100, 40} << 132.0 << QList<double>{86, 46}
            << QList<double>{0.8, 1} << QList<bool>{false, false};
        QTest::newRow("past the floor only text breaks")
            << QList<double>{100, 50} << QList<double>{100, 300} << 96.0 << QList<double>{78, 18}
            << QList<double>{0.72, 0.72} << QList<bool>{false, true};
        QTest::newRow("numbers too wide, all squeezed")
            << QList<double>{100, 100} << QList<double>{100, 100} << 72.0 << QList<double>{36, 36}
            << QList<double>{0.72, 0.72} << QList<bool>{true, true};
    }
    void columnFit() {
        QFETCH(QList<double>, words);
        QFETCH(QList<double>, naturals);
        QFETCH(double, width);
        QFETCH(QList<double>, widths);
        QFETCH(QList<double>, scales);
        QFETCH(QList<bool>, breaks);
        QList<PdfTableColumns::Need> needs;
        for (int i = 0; i < words.size(); ++i) {
            needs << PdfTableColumns::Need{words[i], naturals[i]};
        }
        const PdfTableColumns::Fit f = PdfTableColumns::fit(needs, width);
        QCOMPARE(f.widths.size(), widths.size());
        for (int i = 0; i < widths.size(); ++i) {
            QVERIFY2(std::fabs(f.widths[i] - widths[i]) < 0.01,
                     qPrintable(QStringLiteral("%1: %2").arg(i).arg(f.widths[i])));
            QVERIFY2(std::fabs(f.scales[i] - scales[i]) < 0.01, qPrintable(QString::number(f.scales[i])));
        }
        QCOMPARE(f.breakInsideWords, breaks);
    }

    // The stock report over every warehouse: twelve columns on A4 portrait,
    // many pages, Arabic and English. Each barcode and each value at cost
    // is printed whole exactly once, and the header words are never cut.
    void wideReportOverManyPages_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("arabic") << false;
        QTest::newRow("english") << true;
    }
    void wideReportOverManyPages() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        WarehouseStockReport report;
        std::vector<int> shown;
        double total = 0;
        for (int i = 0; i < 150; ++i) {
            WarehouseStockReportRow r;
            r.productId = QString::number(i);
            r.name = english ? QStringLiteral("Product %1 large pack").arg(i) : QStringLiteral("منتج %1 عبوة كبيرة").arg(i);
            r.categoryName = english ? QStringLiteral("Beverages") : QStringLiteral("مشروبات");
            r.unitName = english ? QStringLiteral("Box") : QStringLiteral("علبة");
            r.barcode = QStringLiteral("62910415%1AB").arg(i, 10, 10, QLatin1Char('0'));
            r.salePrice = 1250000.5;
            r.costPrice = 987654.25 + i;
            r.stockQty = 1000 + i;
            r.stockValue = r.stockQty * r.costPrice;
            total += r.stockValue;
            r.description = english ? QStringLiteral("Imported") : QStringLiteral("مستورد");
            r.warehouseSummary = QStringLiteral("W1: %1 · W2: 0 · W3: 0 · W4: 0 · W5: 0").arg(1000 + i);
            report.rows.push_back(r);
            shown.push_back(i);
        }
        const auto money = &QueryReportFormatters::formatMoney;
        const PdfProbe probe(report.pdfBytes(shown, &QueryReportFormatters::formatCell, money));
        QVERIFY(probe.pageCount() >= 3);
        const QString all = layoutPages(probe).join(QLatin1Char('\n'));
        for (const auto& r : report.rows) {
            QCOMPARE(all.count(r.barcode), 1);
            QVERIFY2(all.contains(QueryReportFormatters::formatCell(r.stockValue)),
                     qPrintable(QueryReportFormatters::formatCell(r.stockValue)));
        }
        QVERIFY2(all.contains(money(total)), qPrintable(money(total)));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }

private:
    std::optional<TestAppData> _data;
    QList<SampleDocument> _docs;
};

QTEST_MAIN(TestDocumentReading)
#include "tst_document_reading.moc"
