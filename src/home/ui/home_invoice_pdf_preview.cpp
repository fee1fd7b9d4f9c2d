/*
 * Builds the PDF of a saved invoice and hands it to a preview with social sharing switched on.
 * open reads the store settings, makes the bytes, checks that there is something to show and
 * somewhere to show it, then calls the function held by output.
 */
#include "home/ui/home_invoice_pdf_preview.h"

#include "domain/accounting_service.h"
#include "invoicing/invoice_pdf_request.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "settings/invoice_paper_format.h"
#include "settings/held_store_settings.h"
#include "core/domain_context.h"

#include <QPointer>
#include <QWidget>

namespace {
// An id shorter than eight characters is used whole; "a1b2c3d4-e5f6" gives the file name
// invoice_a1b2c3d4.pdf.
QString shortOf(const QString& invoiceId) { return invoiceId.left(8); }
} // namespace

QString HomeInvoicePdfPreview::fileNameFor(const QString& invoiceId) {
    return QStringLiteral("invoice_") + shortOf(invoiceId) + QStringLiteral(".pdf");
}

QString HomeInvoicePdfPreview::shareTextFor(const QString& invoiceId) {
    return AppLocalizations::txInvoiceShareSocialMessage(shortOf(invoiceId));
}

ReportPdfPreviewDialog::Options HomeInvoicePdfPreview::optionsFor(const QString& invoiceId) {
    ReportPdfPreviewDialog::Options options;
    options.enableSocialShare = true;
    options.shareText = shareTextFor(invoiceId);
    return options;
}

// Returns a reference to the one shared function, so assigning to it changes what every later open
// calls.
HomeInvoicePdfPreview::Output& HomeInvoicePdfPreview::output() {
    static Output out = [](QWidget* parent, const QByteArray& pdf, const QString& fileName, const QString& title,
                           const ReportPdfPreviewDialog::Options& options) {
        ReportPdfPreviewDialog::preview(parent, pdf, fileName, title, options);
    };
    return out;
}

void HomeInvoicePdfPreview::open(QWidget* parent, AccountingService& service, const QString& invoiceId,
                                 DocumentSide side) {
    QPointer<QWidget> host(parent);
    const StoreSettingsBundle settings = service.context().storeSettings().bundle();
    // Always A4 here: the preview is read on screen, not on the till roll.
    const QByteArray pdf = InvoicePdfRequest::buildSavedInvoicePdf(service.invoicing(), settings, invoiceId,
                                                                   side, InvoicePaperFormat::a4);
    // The host is checked after the PDF is built, just before use. A null parent, a hidden one or
    // an empty PDF ends here with no message.
    if (pdf.isEmpty() || !host || !host->isVisible()) {
        return;
    }
    output()(host, pdf, fileNameFor(invoiceId), AppLocalizationsHome::invoicePreviewAppBarTitle(), optionsFor(invoiceId));
}
