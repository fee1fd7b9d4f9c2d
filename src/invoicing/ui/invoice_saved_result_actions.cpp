/*
 * Builds the closures behind the result dialog's buttons and hands them to the dialog it creates.
 * The PDF closure reads the store settings and builds the saved document anew on each call;
 * preview, print and the chat fallback go through it, while the share button passes in bytes the
 * dialog already holds. The closures keep a reference to the service, so it must outlive the
 * dialog.
 */
#include "invoicing/ui/invoice_saved_result_actions.h"

#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "invoicing/invoice_chat_link.h"
#include "invoicing/invoice_pdf_request.h"
#include "invoicing/ui/invoice_saved_result_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "platform/desktop_url_opener.h"
#include "printing/desktop_pdf_share.h"
#include "printing/invoice_pdf_paper.h"
#include "printing/preferred_printer_printing.h"
#include "printing/ui/qt_pdf_print_service.h"
#include "settings/store_settings_bundle.h"
#include "settings/held_store_settings.h"
#include "core/domain_context.h"
#include "settings/store_settings_store.h"
#include "printing/ui/report_file_export.h"

#include <QPointer>
#include <QUrl>
#include <memory>

using L = AppLocalizations;

InvoiceSavedResultDialog* InvoiceSavedResultActions::makeDialog(QWidget* parent, AccountingService& service,
                                                                const Saved& saved,
                                                                std::function<void(const std::exception&)> onFailure) {
    // The closures run after this call has returned, so they hold copies of these values and not
    // the caller's `saved`.
    const QString id = saved.id;
    const DocumentSide side = saved.side;
    const std::optional<QString> partnerId = saved.partnerId;
    const QString message = L::txInvoiceShareWhatsAppMessage(saved.displayCode, saved.totalText);
    // Display code 1024 gives invoice_1024.pdf.
    const QString fileName = QStringLiteral("invoice_") + saved.displayCode + QStringLiteral(".pdf");
    auto pdfOn = [&service, id, side](InvoicePaperFormat paper) {
        const StoreSettingsBundle settings = service.context().storeSettings().bundle();
        return InvoicePdfRequest::buildSavedInvoicePdf(service.invoicing(), settings, id, side, paper);
    };
    auto shareFile = [fileName, message](const QByteArray& pdf) {
        const auto shared = DesktopPdfShare(DesktopUrlOpener::instance()).shareInvoicePdfToSocial(pdf, fileName, message);
        if (!shared.opened) {
            // Without a file manager the file is still written: say where.
            throw ServiceException(ReportFileExport::sharedNotice(shared));
        }
    };
    InvoiceSavedResultDialog::Actions actions;
    actions.previewPdf = [pdfOn] { return pdfOn(InvoicePaperFormat::a4); };
    actions.share = shareFile;
    // The print dialog, when one is needed, opens over the result dialog.
    auto printParent = std::make_shared<QPointer<QWidget>>();
    actions.print = [&service, pdfOn, printParent] {
        const StoreUiPreferences prefs = service.context().storeSettings().bundle().uiPrefs;
        const InvoicePaperFormat paper = prefs.invoicePaperFormat();
        const QByteArray bytes = pdfOn(paper);
        // An empty result becomes an exception here, which the dialog's print handler catches and
        // shows in its error line.
        if (bytes.isEmpty()) {
            throw ServiceException(L::txRecentInvoicePreviewFailed());
        }
        QtPdfPrintService printer(printParent->data());
        // The page callback ignores the spec it gets: the bytes were already built for the chosen
        // paper.
        PreferredPrinterPrinting::print(printer, prefs, paper == InvoicePaperFormat::a4,
                                        InvoicePdfPaper::pageFormat(paper),
                                        [bytes](const PdfPageSpec&) { return bytes; });
    };
    // The dialog closes before it calls this, so a failure cannot appear in it and goes to
    // onFailure.
    actions.sendToMessagingApp = [&service, partnerId, side, message, pdfOn, shareFile,
                                  onFailure = std::move(onFailure)] {
        try {
            std::optional<QUrl> chat;
            // The side decides between customer and supplier records. With no partner id, no
            // record found, no chat link or a link that fails to open, control falls through to
            // sharing the A4 file.
            if (partnerId && !partnerId->trimmed().isEmpty()) {
                const auto partner = service.partners().records().partnerById(
                    side == DocumentSide::Sale ? PartnerKind::Customer : PartnerKind::Supplier, *partnerId);
                if (partner) {
                    chat = InvoiceChatLink::chatUrl(partner->phone, message);
                }
            }
            if (chat && DesktopUrlOpener::instance().openUrl(*chat)) {
                return;
            }
            shareFile(pdfOn(InvoicePaperFormat::a4));
        } catch (const std::exception& e) {
            onFailure(e);
        }
    };
    // The constructor already runs previewPdf, so the document is built in here. The print parent
    // is filled in afterwards because the closures are made before the dialog exists; they share
    // the pointer, which turns null once the dialog is gone.
    auto* dialog = new InvoiceSavedResultDialog(parent, saved.displayCode, saved.priceQuote, std::move(actions));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    *printParent = dialog;
    return dialog;
}
