/*
 * Saves report bytes to a place the user picks and tells where they went. The PDF and Excel
 * exports build their bytes first and then share one saving path: ask for a place, write, show a
 * notice, report the written path. The chooser and the notice are replaceable functions that this
 * path looks up at each use. Sharing an existing PDF is separate and goes through the share
 * service handed in.
 */
#include "printing/ui/report_file_export.h"

#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "printing/pdf_share_service.h"
#include "printing/report_export_helper.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/file_picker.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"
#include "l10n/app_localizations_home.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

using L = AppLocalizations;

// Returns a reference to one shared function, so assigning to it changes the chooser for every
// later export. The default builds a filter such as "PDF (*.pdf)" and reports a cancelled dialog
// as no path.
ReportFileExport::PathChooser& ReportFileExport::pathChooser() {
    static PathChooser chooser = [](QWidget* parent, const QString& suggestedName, const QString& typeLabel,
                                    const QString& extension, Chosen chosen) {
        FilePicker::save(
            parent, typeLabel, suggestedName, typeLabel + QStringLiteral(" (*.") + extension + QLatin1Char(')'),
            [chosen](const QString& path) { chosen(path); }, [chosen] { chosen(std::nullopt); });
    };
    return chooser;
}

// Shared and replaceable like the chooser. Problems stay on screen for 8000 ms, successes for the
// snack bar's default time.
ReportFileExport::Notice& ReportFileExport::notice() {
    static Notice out = [](QWidget* parent, const QString& text, bool problem) {
        SnackBar::show(parent, text, problem ? SnackBar::Kind::Warning : SnackBar::Kind::Success,
                          problem ? 8000 : SnackBar::kDefaultMs);
    };
    return out;
}

namespace {
// Writes the bytes where the user chose (or, when that fails or there was no
// dialog, to the exports folder) and tells where they went.
QString writeAndTell(QWidget* host, const QByteArray& bytes, const std::optional<QString>& chosen,
                     const QString& suggestedName, const QString& extension) {
    const ReportExportHelper::SavedFile saved =
        ReportExportHelper::writeExportBytes(bytes, chosen, suggestedName, extension);
    // The bytes are written before this check, so a window that is gone loses only the notice, not
    // the file.
    if (host) {
        const QString path = BidiText::unbrokenPath(saved.path);
        if (saved.fellBack) {
            ReportFileExport::notice()(host, L::reportFileSavedElsewhere(path), true);
        } else {
            ReportFileExport::notice()(host, L::reportFileSaved(path), false);
        }
    }
    return saved.path;
}
} // namespace

void ReportFileExport::saveExportBytes(QWidget* parent, const QByteArray& bytes, const QString& extension,
                                       const QString& suggestedName, const QString& typeLabel, Saved saved) {
    // The chooser may answer after the parent was destroyed; this pointer then reads as null,
    // where a raw one would dangle.
    QPointer<QWidget> host(parent);
    // The callback takes copies of everything it needs, because it can run after this method has
    // returned and because the fallback below still uses the same values.
    Chosen chosen = [host, bytes, extension, suggestedName, saved](const std::optional<QString>& path) {
        if (!path) {
            if (saved) {
                saved(std::nullopt); // cancelled: nothing is written
            }
            return;
        }
        // Stays empty when the write throws, so the caller gets the same empty result for a
        // failure as for a cancel; only the notice tells them apart.
        std::optional<QString> written;
        try {
            written = writeAndTell(host, bytes, path, suggestedName, extension);
        } catch (const std::exception& e) {
            if (host) {
                notice()(host, L::reportFileExportFailed(UserErrorText::of(e)), true);
            }
        }
        if (saved) {
            saved(written);
        }
    };
    try {
        pathChooser()(parent, suggestedName, typeLabel, extension, std::move(chosen));
        return;
    } catch (const std::exception&) {
        // No dialog: the exports folder, said as such.
    }
    // Reached only when the chooser threw. Passing no path selects the exports folder, and an
    // exception from this write goes on to the caller instead of becoming a notice.
    const QString written = writeAndTell(host, bytes, std::nullopt, suggestedName, extension);
    if (saved) {
        saved(written);
    }
}

void ReportFileExport::exportPdf(QWidget* parent, const QString& baseName, const ReportCellFormatter& cell,
                                 const QList<ReportRow>& rows, bool rtl, const QString& title,
                                 const QString& emptyMessage, const QList<QStringList>& summaryRows, Saved saved) {
    // The PDF is complete before the chooser opens, so an exception while building it reaches the
    // caller with no dialog shown.
    const QByteArray pdf =
        ReportExportHelper::buildPdfBytes(emptyMessage, cell, {}, {}, rows, rtl, title, {}, summaryRows);
    saveExportBytes(parent, pdf, QStringLiteral("pdf"), ReportExportHelper::exportPdfFileName(baseName),
                    QStringLiteral("PDF"), std::move(saved));
}

QString ReportFileExport::excelSuggestedFileName(const QString& title) {
    QString name = ReportExportHelper::pdfSuggestedFileName(title, QStringLiteral("report"));
    // Removes exactly four characters, so the helper's name must end in ".pdf": "report.pdf"
    // becomes "report" and then "report.xlsx".
    name.chop(4); // ".pdf"
    return name + QStringLiteral(".xlsx");
}

// An empty suggested name selects the helper's default Excel file name.
void ReportFileExport::exportExcel(QWidget* parent, const ReportCellFormatter& cell, const QString& title,
                                   const QList<ReportRow>& rows, bool rtl, const QString& suggestedName, Saved saved) {
    const QByteArray bytes = ReportExportHelper::buildExcelBytes(cell, title, rows, rtl);
    saveExportBytes(parent, bytes, QStringLiteral("xlsx"),
                    suggestedName.isEmpty() ? ReportExportHelper::excelFileName() : suggestedName,
                    QStringLiteral("Excel"), std::move(saved));
}

// The path the share service reports wins; the fallback is named only when that path is empty. The
// wording then depends on whether the service opened the result.
QString ReportFileExport::sharedNotice(const PdfShareService::Result& shared, const QString& fallbackPath) {
    const QString where = BidiText::unbrokenPath(shared.savedPath.isEmpty() ? fallbackPath : shared.savedPath);
    return shared.opened ? AppLocalizationsHome::reportPreviewSharedTo(where)
                         : AppLocalizationsHome::reportPreviewSavedFolderNotOpened(where);
}

PdfShareService::Result ReportFileExport::sharePdfFile(QWidget* parent, const QString& path, const QString& text,
                                                       PdfShareService& share) {
    Q_UNUSED(parent);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The exception carries both the system's reason and the path, so the caller can tell
        // which file could not be read.
        throw ServiceException(file.errorString() + QStringLiteral(": ") + path);
    }
    const QByteArray bytes = file.readAll();
    // Only the file's name is passed on, without its folders, along with the whole content read
    // into memory.
    return share.share(bytes, QStringLiteral("application/pdf"), QFileInfo(path).fileName(), text);
}
