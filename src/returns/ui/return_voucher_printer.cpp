/*
 * Turns a return voucher into a PDF and shows it. print() builds the bytes, title and file name
 * and passes them to the presenter or else to the preview dialog; reprint() loads a saved return,
 * converts it to the same input and continues through print().
 */
#include "returns/ui/return_voucher_printer.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "returns/returns_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QWidget>

using L = AppLocalizations;

bool ReturnVoucherPrinter::print(QWidget* context, const ReturnVoucherInput& input, const Presenter& presenter) {
    QPointer<QWidget> where(context);
    try {
        // Read once, so the PDF and its title are in the same language.
        const bool english = L::isEnglish();
        const QByteArray pdf = ReturnVoucher::build(input, english);
        const QString title = ReturnVoucher::content(input, english).title;
        const QString fileName = ReportExportHelper::pdfSuggestedFileName(title, QStringLiteral("return_voucher"));
        // A presenter takes the place of the dialog and needs no widget, so it runs before the
        // context is tested.
        if (presenter) {
            presenter(pdf, fileName, title);
            return true;
        }
        if (!where) {
            return false;
        }
        ReportPdfPreviewDialog::preview(where, pdf, fileName, title);
        return true;
    } catch (const std::exception& e) {
        if (where) {
            SnackBar::show(where, L::rvPrintFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
        return false;
    }
}

bool ReturnVoucherPrinter::reprint(AccountingService& service, QWidget* context, DocumentSide side,
                                   const QString& returnId, const Presenter& presenter) {
    QPointer<QWidget> where(context);
    ReturnDocument doc;
    try {
        doc = service.returns().getReturnDocumentForEdit(side, returnId);
    } catch (const std::exception& e) {
        if (where) {
            SnackBar::show(where, L::rvPrintFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
        return false;
    }
    const ReturnVoucherInput input = ReturnVoucher::fromDocument(doc, side);
    // Stops before a voucher without lines is built.
    if (input.lines.empty()) {
        if (where) {
            SnackBar::show(where, L::rvNoItems(), SnackBar::Kind::Error, 4000);
        }
        return false;
    }
    // The context is tested again after loading; print() handles its own exceptions, so no try is
    // needed here.
    return where ? print(where, input, presenter) : false;
}
