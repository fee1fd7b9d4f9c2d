#include "partners/ui/partner_voucher_printer.h"

#include "platform/desktop_url_opener.h"
#include "printing/desktop_pdf_share.h"
#include "printing/report_export_helper.h"
#include "printing/ui/qt_pdf_print_service.h"
#include "printing/ui/report_pdf_preview_dialog.h"

namespace {
QByteArray& lastBytes() {
    static QByteArray bytes;
    return bytes;
}
QString& lastName() {
    static QString name;
    return name;
}
} // namespace

void PartnerVoucherPrinter::printVoucher(QWidget* parent, const PartnerVoucherPdfInput& voucher) {
    const QByteArray pdf = ReportExportHelper::buildOpeningBalanceVoucherPdfBytes(voucher);
    preview(parent, pdf, ReportExportHelper::pdfSuggestedFileName(voucher.title, QStringLiteral("voucher")),
            voucher.title);
}

bool PartnerVoucherPrinter::preview(QWidget* parent, const QByteArray& pdf, const QString& fileName,
                                    const QString& title, bool showBackToDateStep) {
    lastBytes() = pdf;
    lastName() = fileName;
    QtPdfPrintService printer(parent);
    DesktopPdfShare share(DesktopUrlOpener::instance());
    ReportPdfPreviewDialog::Options options;
    options.showBackToDateStep = showBackToDateStep;
    return ReportPdfPreviewDialog::open(parent, pdf, fileName, title, options, printer, share);
}

QByteArray PartnerVoucherPrinter::lastPdf() { return lastBytes(); }
QString PartnerVoucherPrinter::lastFileName() { return lastName(); }
