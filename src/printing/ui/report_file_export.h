#pragma once

#include "printing/pdf_share_service.h"
#include "printing/report_row.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// What a report screen does to put a document on disk or hand it on: the
// save dialog with the exports-folder fallback, the report PDF saved
// straight to a file, the spreadsheet of a table, and the share of a saved
// file. Every save tells the user in a snack bar where the file went; when
// the chosen place could not be written it says so and shows the path that
// was written instead. A cancelled dialog writes nothing and says nothing.
class ReportFileExport {
public:
    // The path written, or none when the user cancelled (or the save
    // failed, which is told).
    using Saved = std::function<void(const std::optional<QString>& path)>;

    // The system save dialog over the parent's window: it may answer after
    // it returned; `chosen` gets the path, or none when cancelled (never
    // when the dialog went with its parent). Throws at once when no dialog
    // can be shown.
    using Chosen = std::function<void(const std::optional<QString>& path)>;
    using PathChooser = std::function<void(QWidget* parent, const QString& suggestedName, const QString& typeLabel,
                                           const QString& extension, Chosen chosen)>;
    static PathChooser& pathChooser();

    // saveExportBytes: the dialog with one file type and the suggested name,
    // then the bytes written to the chosen path (the extension added when
    // the name has none) or, when the dialog or that write fails, to the
    // exports folder under the suggested name; `saved` gets the path
    // written. Returns at once. Throws when no dialog could be shown and the
    // fallback fails too; a failed fallback after the dialog is told.
    static void saveExportBytes(QWidget* parent, const QByteArray& bytes, const QString& extension,
                                const QString& suggestedName, const QString& typeLabel, Saved saved = {});

    // The tabular report PDF (no store header) saved as
    // "<base>_yyyyMMdd_HHmmss.pdf".
    static void exportPdf(QWidget* parent, const QString& baseName, const ReportCellFormatter& cell,
                          const QList<ReportRow>& rows, bool rtl, const QString& title, const QString& emptyMessage,
                          const QList<QStringList>& summaryRows = {}, Saved saved = {});
    // The spreadsheet of the rows saved under the suggested name (the
    // store-movement name when none is given).
    static void exportExcel(QWidget* parent, const ReportCellFormatter& cell, const QString& title,
                            const QList<ReportRow>& rows, bool rtl, const QString& suggestedName = {},
                            Saved saved = {});
    // "<cleaned title>_yyyyMMdd_HHmmss.xlsx".
    static QString excelSuggestedFileName(const QString& title);

    // sharePdfFile: the saved file handed to the share sheet with the text;
    // answers what the sheet did with it. Throws when the file cannot be
    // read or handed over.
    static PdfShareService::Result sharePdfFile(QWidget* parent, const QString& path, const QString& text,
                                                PdfShareService& share);
    // What the user is told after a share, in the interface language: where
    // the file went, and whether its folder was opened for sending (the
    // path kept in one left-to-right run inside an Arabic sentence).
    // `fallbackPath` is the file's path when the share did not name one.
    static QString sharedNotice(const PdfShareService::Result& shared, const QString& fallbackPath = {});

    // Where a save is reported: the snack bar of the parent by default.
    using Notice = std::function<void(QWidget* parent, const QString& text, bool problem)>;
    static Notice& notice();
};
