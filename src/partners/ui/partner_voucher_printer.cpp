/*
 * Builds a voucher's PDF and passes it, like any ready-made report, through preview() to the
 * preview dialog. The latest bytes and file name are kept in function-local statics, shared by the
 * whole process and empty until the first preview.
 */
#include "partners/ui/partner_voucher_printer.h"

#include "printing/report_export_helper.h"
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
    // The bytes are built first, so a build that throws leaves the remembered document unchanged.
    const QByteArray pdf = ReportExportHelper::buildOpeningBalanceVoucherPdfBytes(voucher);
    preview(parent, pdf, ReportExportHelper::pdfSuggestedFileName(voucher.title, QStringLiteral("voucher")),
            voucher.title);
}

void PartnerVoucherPrinter::preview(QWidget* parent, const QByteArray& pdf, const QString& fileName,
                                    const QString& title, bool showBackToDateStep,
                                    std::function<void(bool backToDate)> closed) {
    // Remembered before the dialog opens, so lastPdf() is already current when preview() returns.
    lastBytes() = pdf;
    lastName() = fileName;
    ReportPdfPreviewDialog::Options options;
    options.showBackToDateStep = showBackToDateStep;
    ReportPdfPreviewDialog::preview(parent, pdf, fileName, title, options, std::move(closed));
}

QByteArray PartnerVoucherPrinter::lastPdf() { return lastBytes(); }
QString PartnerVoucherPrinter::lastFileName() { return lastName(); }
