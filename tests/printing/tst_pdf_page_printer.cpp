// Printing a PDF through a real QPrinter (PDF output): every paper comes out
// at its real size, the page's own margins the only white around its
// content, not shrunk into a second set of margins.
#include "printing/invoice_pdf_paper.h"
#include "printing/ui/pdf_page_printer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One pixel is half a point at this scale, so the edges darkBox finds come in steps of 0.5 pt.
constexpr double kRenderScale = 2.0; // pixels per point when the pages are read back

// A page of the given size whose content (a dark frame with a bar inside)
// fills the box inside its margins.
QByteArray sourcePages(QSizeF pagePt, const QMarginsF& marginsPt, int pages = 1) {
    // QPdfWriter writes into bytes through the buffer as the painter works. The caller gets a
    // finished PDF in memory, with the same black box on each of its pages.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi one device unit is one point, so the painter below can use the page's point sizes
    // directly.
    writer.setResolution(72);
    // ExactMatch keeps an odd roll size from being taken for a near standard size. The zero
    // margins put the painter's origin at the corner of the page, so marginsPt is the one inset in
    // play.
    writer.setPageLayout(QPageLayout(QPageSize(pagePt, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The writer starts with its first page open, so a new page is asked for before the second
        // and later ones: two pages need one call.
        if (i > 0) {
            writer.newPage();
        }
        painter.fillRect(QRectF(QPointF(0, 0), pagePt).marginsRemoved(marginsPt), Qt::black);
    }
    // Ending the painter completes the PDF. It must happen before bytes is returned, or the caller
    // would get a document without its end.
    painter.end();
    return bytes;
}

// The box of the dark pixels of a page, in points from the page's corner.
QRectF darkBox(const QByteArray& pdf, int page, QSizeF* pageSize) {
    // Renders one page (counted from 0) and scans its pixels. A page that cannot be read, or has
    // no dark pixel, gives an empty box, which the callers check before they compare.
    QBuffer buffer;
    // The buffer is declared before the document, so it outlives the document that reads from it.
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // On this way out pageSize keeps its former value, so it may be used after a non-empty box has
    // come back.
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= page) {
        return {};
    }
    const QSizeF points = document.pagePointSize(page);
    *pageSize = points;
    const QSize pixels(qRound(points.width() * kRenderScale), qRound(points.height() * kRenderScale));
    // RGB32 makes each pixel of a scan line one QRgb, which the cast below relies on.
    const QImage image = document.render(page, pixels).convertToFormat(QImage::Format_RGB32);
    // The start values are inside out, so the first dark pixel sets all four edges. A right edge
    // still at -1 after the scan means that no dark pixel was found.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    // The right and bottom edges are the last dark pixels themselves, hence the + 1: dark pixels 8
    // to 17 make 10 pixels, a box 5 pt wide starting at 4 pt.
    return QRectF(left / kRenderScale, top / kRenderScale, (right - left + 1) / kRenderScale,
                  (bottom - top + 1) / kRenderScale);
}
} // namespace

// Both tests print a page from sourcePages into a PDF file, then compare the dark box of the
// printed page with that of the source page. The two are rendered at the same scale, so rounding
// affects them alike.
class TestPdfPagePrinter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsAtRealSize_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("sourceHeightPt");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<int>("pages");
        // The height of 0 is not used for A4, whose format brings its own. Two pages show that the
        // second is placed like the first.
        QTest::newRow("A4") << int(InvoicePaperFormat::a4) << 0.0 << QMarginsF(36, 40, 36, 40) << 2;
        QTest::newRow("roll 80 mm") << int(InvoicePaperFormat::thermal80) << 612.0 << QMarginsF(4, 4, 4, 4) << 1;
        QTest::newRow("roll 58 mm") << int(InvoicePaperFormat::thermal58) << 377.0 << QMarginsF(4, 4, 4, 4) << 1;
    }
    void printsAtRealSize() {
        QFETCH(int, paper);
        QFETCH(double, sourceHeightPt);
        QFETCH(QMarginsF, margins);
        QFETCH(int, pages);
        const PdfPageSpec format = InvoicePdfPaper::pageFormat(InvoicePaperFormat(paper));
        // A roll has no fixed height, so the row of the table supplies one; a sheet takes both
        // sides from its format.
        const QSizeF sourceSize(format.widthPt, format.growsWithContent() ? sourceHeightPt : format.heightPt);
        // A sheet of several pages: every page is placed the same way.
        const QByteArray sourcePdf = sourcePages(sourceSize, margins, pages);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        // 144 dpi gives two device pixels per point, so a print that mixed up pixels and points
        // would come out at twice or half the size.
        printer.setResolution(144);
        PdfPagePrinter::prepare(printer, QStringLiteral("job"), format);
        const auto paperKind = format.growsWithContent() ? PdfPagePrinter::Paper::DocumentPage
                                                         : PdfPagePrinter::Paper::PrinterPaper;
        QVERIFY(PdfPagePrinter::print(printer, sourcePdf, paperKind));

        // The file is read as soon as print returns, so print must have closed its job by then.
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray printed = file.readAll();
        QSizeF sourcePage, printedPage;
        // Page 0 stands for the whole source, since sourcePages paints the same box on each page.
        // The loop holds every printed page against it.
        const QRectF sourceBox = darkBox(sourcePdf, 0, &sourcePage);
        QVERIFY(!sourceBox.isEmpty());
        for (int i = 0; i < pages; ++i) {
            const QRectF printedBox = darkBox(printed, i, &printedPage);
            QVERIFY2(!printedBox.isEmpty(), qPrintable(QStringLiteral("page %1 printed nothing").arg(i + 1)));
            // The paper is the page's own size, and the content sits where
            // it sits on the page, at the same size (within a pixel).
            QVERIFY2(qAbs(printedPage.width() - sourcePage.width()) < 1.0 &&
                         qAbs(printedPage.height() - sourcePage.height()) < 1.0,
                     qPrintable(QStringLiteral("paper %1×%2 pt for a page of %3×%4 pt")
                                    .arg(printedPage.width()).arg(printedPage.height())
                                    .arg(sourcePage.width()).arg(sourcePage.height())));
            const double tolerance = 1.0;
            QVERIFY2(qAbs(printedBox.left() - sourceBox.left()) < tolerance &&
                         qAbs(printedBox.top() - sourceBox.top()) < tolerance &&
                         qAbs(printedBox.width() - sourceBox.width()) < tolerance &&
                         qAbs(printedBox.height() - sourceBox.height()) < tolerance,
                     qPrintable(QStringLiteral("content printed at (%1, %2) %3×%4 pt, on the page at (%5, %6) %7×%8 pt")
                                    .arg(printedBox.left()).arg(printedBox.top())
                                    .arg(printedBox.width()).arg(printedBox.height())
                                    .arg(sourceBox.left()).arg(sourceBox.top())
                                    .arg(sourceBox.width()).arg(sourceBox.height())));
        }
    }

    // A sheet on a smaller paper is shrunk to the paper, keeping its shape;
    // it is never cut.
    void sheetShrinksOnlyOntoSmallerPaper() {
        const PdfPageSpec format = InvoicePdfPaper::pageFormat(InvoicePaperFormat::a4);
        const QSizeF a4(format.widthPt, format.heightPt);
        const QByteArray source = sourcePages(a4, QMarginsF(36, 40, 36, 40));
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("a5.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setResolution(144);
        PdfPagePrinter::prepare(printer, QStringLiteral("job"), format);
        // The paper is changed after prepare, so that the A4 format given there cannot replace A5
        // again.
        printer.setPageSize(QPageSize(QPageSize::A5));
        QVERIFY(PdfPagePrinter::print(printer, source, PdfPagePrinter::Paper::PrinterPaper));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QSizeF sourcePage, printedPage;
        const QRectF sourceBox = darkBox(source, 0, &sourcePage);
        const QRectF printedBox = darkBox(file.readAll(), 0, &printedPage);
        // A5 is about 420 pt wide and A4 about 595 pt, so the scale is near 0.71. A value of 0.75
        // or more would mean that the page did not come out on A5 at all.
        const double scale = printedPage.width() / sourcePage.width();
        QVERIFY(scale < 0.75);
        QVERIFY(printedBox.right() <= printedPage.width() && printedBox.bottom() <= printedPage.height());
        // The box is 595.28 - 72 = 523.28 pt wide on A4 and should be about 369 pt wide here. The
        // height is checked with the same scale taken from the widths, so stretching one side to
        // fill the paper would fail.
        QVERIFY(qAbs(printedBox.width() - sourceBox.width() * scale) < 1.5);
        QVERIFY(qAbs(printedBox.height() - sourceBox.height() * scale) < 1.5);
    }
};

QTEST_MAIN(TestPdfPagePrinter)
#include "tst_pdf_page_printer.moc"
