#include "printing/ui/pdf_page_printer.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

void PdfPagePrinter::prepare(QPrinter& printer, const QString& jobName, const PdfPageSpec& format) {
    printer.setDocName(jobName);
    // A roll's length is not known before its PDF is made; its page is set
    // from the document when it prints.
    const double height = format.heightPt > 0 ? format.heightPt : 3000.0;
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(format.widthPt, height), QPageSize::Point, QString(),
                                                QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
}

bool PdfPagePrinter::print(QPrinter& printer, const QByteArray& pdf, Paper paper) {
    if (pdf.isEmpty()) {
        return false;
    }
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) {
        return false;
    }
    if (paper == Paper::DocumentPage) {
        printer.setPageSize(QPageSize(document.pagePointSize(0), QPageSize::Point, QString(), QPageSize::ExactMatch));
    }
    // Full-page printing: the painter's origin is the paper's corner, so the
    // page's own margins are the only ones on paper.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const double dpi = printer.resolution();
    const QSizeF sheet = printer.paperRect(QPrinter::DevicePixel).size();
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) {
            printer.newPage();
        }
        const QSizeF points = document.pagePointSize(i);
        QSizeF pixels(points.width() * dpi / 72.0, points.height() * dpi / 72.0);
        // Half a pixel of rounding in the paper's size is not a smaller paper.
        if (paper == Paper::PrinterPaper && (pixels.width() > sheet.width() + 1.0 || pixels.height() > sheet.height() + 1.0)) {
            pixels.scale(sheet, Qt::KeepAspectRatio);
        }
        const QSize rendered(qRound(pixels.width()), qRound(pixels.height()));
        painter.drawImage(QRect(QPoint(0, 0), rendered), document.render(i, rendered));
    }
    return painter.end();
}
