/*
 * Lists the system's printers and prints PDFs either straight to a named queue or after the print
 * dialog. Both ways prepare the printer with the job's name and paper first, then ask the callback
 * for the PDF bytes and hand them to the page printer. The result tells whether that drawing
 * succeeded.
 */
#include "printing/ui/qt_pdf_print_service.h"

#include "printing/ui/pdf_page_printer.h"
#include "ui_kit/window_modal.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace {
// With dynamic layout the printer's own paper is kept and larger pages shrink to it; otherwise the
// paper takes the size of the PDF's first page.
PdfPagePrinter::Paper paperFor(bool dynamicLayout) {
    return dynamicLayout ? PdfPagePrinter::Paper::PrinterPaper : PdfPagePrinter::Paper::DocumentPage;
}
} // namespace

QtPdfPrintService::QtPdfPrintService(QWidget* dialogParent) : _parent(dialogParent) {}

bool QtPdfPrintService::canListPrinters() { return true; }

QList<PdfPrintService::Printer> QtPdfPrintService::listPrinters() {
    QList<Printer> out;
    // A queue without a description is shown under its name, and one in the error state is still
    // listed, marked as not available.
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

void QtPdfPrintService::printWithDialogThen(const QString& jobName, const PdfPageSpec& format, bool dynamicLayout,
                                            const BytesForFormat& bytes, std::function<void(bool printed)> done) {
    // The printer lives as long as the dialog that fills it in.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    PdfPagePrinter::prepare(*printer, jobName, format);
    auto* dialog = new QPrintDialog(printer.get(), _parent);
    dialog->setObjectName(QStringLiteral("printDialog"));
    // Capturing the shared pointer keeps the printer alive, since the dialog holds only a raw
    // pointer to it. The bytes are made only after the user accepts; a cancelled dialog reports
    // false.
    WindowModal::open(dialog, [printer, format, dynamicLayout, bytes, done = std::move(done)](int result) {
        const bool printed = result == QDialog::Accepted &&
                             PdfPagePrinter::print(*printer, bytes(format), paperFor(dynamicLayout));
        if (done) {
            done(printed);
        }
    });
}
