/*
 * Saves a report's PDF through the export helper and, once a path comes back, hands that file to
 * the share function and reports the outcome. The share and the notice are function-local statics
 * returned by reference, so assigning to either replaces it for every later call in the program.
 */
#include "reports/ui/report_pdf_share.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/desktop_url_opener.h"
#include "printing/desktop_pdf_share.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_file_export.h"
#include "storage/user_error_text.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QWidget>

using L = AppLocalizations;

ReportPdfShare::ShareFile& ReportPdfShare::shareFile() {
    static ShareFile share = [](QWidget* parent, const QString& path, const QString& message) {
        DesktopPdfShare desktop(DesktopUrlOpener::instance());
        return ReportFileExport::sharePdfFile(parent, path, message, desktop);
    };
    return share;
}

ReportPdfShare::Notice& ReportPdfShare::notice() {
    static Notice out = [](QWidget* parent, const QString& text) { SnackBar::show(parent, text); };
    return out;
}

void ReportPdfShare::saveAndShare(QWidget* parent, const QByteArray& pdf, const QString& title) {
    // The answer may arrive after the screen is gone, so the callback holds a guarded pointer and
    // does nothing once the parent is destroyed.
    QPointer<QWidget> host(parent);
    const auto share = [host, title](const std::optional<QString>& saved) {
        if (!host) {
            return;
        }
        if (!saved) {
            notice()(host, L::exportSaveCancelled());
            return;
        }
        // Sharing has its own catch because the callback can run after the outer try has already
        // been left.
        try {
            const PdfShareService::Result shared = shareFile()(host, *saved, L::reportFileShareMessage(title));
            // Checked again, as the parent may be destroyed while the share runs.
            if (host) {
                notice()(host, ReportFileExport::sharedNotice(shared, *saved));
            }
        } catch (const std::exception& e) {
            if (host) {
                notice()(host, L::reportFileExportFailed(UserErrorText::of(e)));
            }
        }
    };
    try {
        ReportFileExport::saveExportBytes(parent, pdf, QStringLiteral("pdf"),
                                          ReportExportHelper::pdfSuggestedFileName(title, QStringLiteral("report")),
                                          QStringLiteral("PDF"), share);
    } catch (const std::exception& e) {
        if (host) {
            notice()(host, L::reportFileExportFailed(UserErrorText::of(e)));
        }
    }
}
