#include "printing/ui/report_file_export.h"

#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "printing/pdf_share_service.h"
#include "printing/report_export_helper.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"
#include "l10n/app_localizations_home.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

using L = AppLocalizations;

ReportFileExport::PathChooser& ReportFileExport::pathChooser() {
    static PathChooser chooser = [](QWidget* parent, const QString& suggestedName, const QString& typeLabel,
                                    const QString& extension) -> std::optional<QString> {
        const QString chosen = QFileDialog::getSaveFileName(parent, typeLabel, suggestedName,
                                                            typeLabel + QStringLiteral(" (*.") + extension + QLatin1Char(')'));
        if (chosen.isEmpty()) {
            return std::nullopt;
        }
        return chosen;
    };
    return chooser;
}

ReportFileExport::Notice& ReportFileExport::notice() {
    static Notice out = [](QWidget* parent, const QString& text, bool problem) {
        SnackBar::show(parent, text, problem ? SnackBar::Kind::Warning : SnackBar::Kind::Success,
                          problem ? 8000 : SnackBar::kDefaultMs);
    };
    return out;
}

std::optional<QString> ReportFileExport::saveExportBytes(QWidget* parent, const QByteArray& bytes,
                                                         const QString& extension, const QString& suggestedName,
                                                         const QString& typeLabel) {
    QPointer<QWidget> host(parent);
    std::optional<QString> chosen;
    bool dialogFailed = false;
    try {
        chosen = pathChooser()(parent, suggestedName, typeLabel, extension);
        if (!chosen) {
            return std::nullopt; // cancelled: nothing is written
        }
    } catch (const std::exception&) {
        dialogFailed = true;
    }
    const ReportExportHelper::SavedFile saved =
        ReportExportHelper::writeExportBytes(bytes, dialogFailed ? std::nullopt : chosen, suggestedName, extension);
    if (host) {
        const QString path = BidiText::unbrokenPath(saved.path);
        if (saved.fellBack) {
            notice()(host, L::reportFileSavedElsewhere(path), true);
        } else {
            notice()(host, L::reportFileSaved(path), false);
        }
    }
    return saved.path;
}

std::optional<QString> ReportFileExport::exportPdf(QWidget* parent, const QString& baseName,
                                                   const ReportCellFormatter& cell, const QList<ReportRow>& rows,
                                                   bool rtl, const QString& title, const QString& emptyMessage,
                                                   const QList<QStringList>& summaryRows) {
    const QByteArray pdf =
        ReportExportHelper::buildPdfBytes(emptyMessage, cell, {}, {}, rows, rtl, title, {}, summaryRows);
    return saveExportBytes(parent, pdf, QStringLiteral("pdf"), ReportExportHelper::exportPdfFileName(baseName),
                           QStringLiteral("PDF"));
}

QString ReportFileExport::excelSuggestedFileName(const QString& title) {
    QString name = ReportExportHelper::pdfSuggestedFileName(title, QStringLiteral("report"));
    name.chop(4); // ".pdf"
    return name + QStringLiteral(".xlsx");
}

std::optional<QString> ReportFileExport::exportExcel(QWidget* parent, const ReportCellFormatter& cell,
                                                     const QString& title, const QList<ReportRow>& rows, bool rtl,
                                                     const QString& suggestedName) {
    const QByteArray bytes = ReportExportHelper::buildExcelBytes(cell, title, rows, rtl);
    return saveExportBytes(parent, bytes, QStringLiteral("xlsx"),
                           suggestedName.isEmpty() ? ReportExportHelper::excelFileName() : suggestedName,
                           QStringLiteral("Excel"));
}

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
        throw ServiceException(file.errorString() + QStringLiteral(": ") + path);
    }
    const QByteArray bytes = file.readAll();
    return share.share(bytes, QStringLiteral("application/pdf"), QFileInfo(path).fileName(), text);
}
