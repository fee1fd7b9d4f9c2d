#include "printing/ui/qt_pdf_print_service.h"

#include "printing/ui/pdf_page_printer.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
PdfPagePrinter::Paper paperFor(bool dynamicLayout) {
    return dynamicLayout ? PdfPagePrinter::Paper::PrinterPaper : PdfPagePrinter::Paper::DocumentPage;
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
    PdfPagePrinter::prepare(printer, jobName, format);
    return PdfPagePrinter::print(printer, bytes(format), paperFor(dynamicLayout));
}

bool QtPdfPrintService::printWithDialog(const QString& jobName, const PdfPageSpec& format, bool dynamicLayout,
                                        const BytesForFormat& bytes) {
    QPrinter printer(QPrinter::HighResolution);
    PdfPagePrinter::prepare(printer, jobName, format);
    QPrintDialog dialog(&printer, _parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    return PdfPagePrinter::print(printer, bytes(format), paperFor(dynamicLayout));
}
