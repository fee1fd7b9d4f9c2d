#include "printing/ui/qt_pdf_print_service.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
void applyFormat(QPrinter& printer, const QString& jobName, const PdfPageSpec& format) {
    printer.setDocName(jobName);
    const double height = format.heightPt > 0 ? format.heightPt : 3000.0;
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(format.widthPt, height), QPageSize::Point, QString(),
                                                QPageSize::ExactMatch),
                                      QPageLayout::Portrait,
                                      QMarginsF(format.leftPt, format.topPt, format.rightPt, format.bottomPt),
                                      QPageLayout::Point));
}

bool printBytes(QPrinter& printer, const QByteArray& pdf, bool dynamicLayout) {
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
    if (!dynamicLayout) {
        // A roll is sent as it is: its page is the document's own page.
        printer.setPageSize(QPageSize(document.pagePointSize(0), QPageSize::Point, QString(), QPageSize::ExactMatch));
    }
    printer.setFullPage(!dynamicLayout);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const double dpi = printer.resolution();
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) {
            printer.newPage();
        }
        const QSizeF points = document.pagePointSize(i);
        QSize pixels(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
        QRect target(QPoint(0, 0), pixels);
        if (dynamicLayout) {
            pixels.scale(painter.viewport().size(), Qt::KeepAspectRatio);
            target = QRect(QPoint(0, 0), pixels);
        }
        painter.drawImage(target, document.render(i, pixels));
    }
    return painter.end();
}
} // namespace

QtPdfPrintService::QtPdfPrintService(QWidget* dialogParent) : _parent(dialogParent) {}

bool QtPdfPrintService::canListPrinters() { return true; }

QList<PdfPrintService::Printer> QtPdfPrintService::listPrinters() {
    QList<Printer> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        out << Printer{info.printerName(), info.description().isEmpty() ? info.printerName() : info.description(),
                       info.state() != QPrinter::Error};
    }
    return out;
}

bool QtPdfPrintService::directPrint(const Printer& target, const QString& jobName, const PdfPageSpec& format,
                                    bool dynamicLayout, const BytesForFormat& bytes) {
    QPrinter printer(QPrinterInfo::printerInfo(target.url), QPrinter::HighResolution);
    applyFormat(printer, jobName, format);
    return printBytes(printer, bytes(format), dynamicLayout);
}

bool QtPdfPrintService::printWithDialog(const QString& jobName, const PdfPageSpec& format, bool dynamicLayout,
                                        const BytesForFormat& bytes) {
    QPrinter printer(QPrinter::HighResolution);
    applyFormat(printer, jobName, format);
    QPrintDialog dialog(&printer, _parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    return printBytes(printer, bytes(format), dynamicLayout);
}
