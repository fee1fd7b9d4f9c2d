/*
 * Saves export bytes to disk and builds the spreadsheet export. Saving tries the chosen path first
 * and falls back to the exports folder, reporting which one was used. The spreadsheet is written
 * with libxlsxwriter to a temporary folder, closed, and read back as bytes. Cell texts are
 * formatted first and gathered by column, because a column has to be judged as a whole before its
 * cells are written as numbers, dates or text.
 */
#include "printing/report_export_helper.h"

#include "foundation/service_exception.h"
#include "foundation/whole_file_save.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"
#include "printing/excel_cell_value.h"

#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {
// Writes the bytes whole, flushed to disk; the reason when it cannot.
std::optional<QString> writeFile(const QString& path, const QByteArray& bytes) {
    return WholeFileSave::write(path, bytes);
}

QString excelFailed() { return AppLocalizations::reportExcelFailed(); }
} // namespace

// The result tells three outcomes apart: saved as chosen (fellBack false), saved in the exports
// folder (fellBack true, with failure holding why the first place was not used), or an exception
// when the second write fails as well.
ReportExportHelper::SavedFile ReportExportHelper::writeExportBytes(const QByteArray& bytes,
                                                                    const std::optional<QString>& chosenPath,
                                                                    const QString& suggestedName,
                                                                    const QString& extension) {
    SavedFile result;
    if (chosenPath && !chosenPath->isEmpty()) {
        QString path = *chosenPath;
        // A name typed without the extension gets it, so the file opens.
        if (!extension.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
            // "report" with extension "pdf" becomes "report.pdf"; a name that already has a
            // suffix, even a different one, is kept as typed.
            path += QLatin1Char('.') + extension;
        }
        const auto failure = writeFile(path, bytes);
        if (!failure) {
            result.path = path;
            return result;
        }
        result.failure = *failure;
    } else {
        result.failure = QStringLiteral("no save location");
    }
    const QString folder = AppDataPaths::appExportsDirectoryPath();
    // The result is not checked here; if the folder cannot be created, the write below fails and
    // throws with its reason.
    QDir().mkpath(folder);
    const QString fallback = QDir(folder).filePath(suggestedName);
    if (const auto failure = writeFile(fallback, bytes)) {
        throw ServiceException(*failure + QStringLiteral(": ") + fallback);
    }
    result.path = fallback;
    result.fellBack = true;
    return result;
}

ReportExportHelper::ExcelCellStyle ReportExportHelper::excelCellStyle(bool rtl, bool header) {
    ExcelCellStyle s;
    s.alignRight = rtl;
    s.bold = header;
    if (header) {
        s.fillArgb = 0xFFEEEEEEu;
    }
    return s;
}

namespace {
// The workbook owns the returned format and frees it when it is closed, so the pointer must not be
// used after workbook_close.
lxw_format* addFormat(lxw_workbook* book, const ReportExportHelper::ExcelCellStyle& s) {
    lxw_format* f = workbook_add_format(book);
    format_set_align(f, s.alignRight ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
    if (s.verticalCenter) {
        // Horizontal and vertical alignment are separate settings in the library, so this second
        // call does not undo the first.
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    }
    if (s.wrap) {
        format_set_text_wrap(f);
    }
    format_set_font_name(f, s.fontName.toUtf8().constData());
    format_set_font_size(f, s.fontSize);
    if (s.bold) {
        format_set_bold(f);
    }
    if (s.fillArgb) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        // The library takes plain RGB, so the alpha byte is masked off: 0xFFEEEEEE becomes
        // 0xEEEEEE. For a solid pattern the background colour is the visible fill.
        format_set_bg_color(f, lxw_color_t(*s.fillArgb & 0xFFFFFFu));
    }
    return f;
}
} // namespace

QByteArray ReportExportHelper::buildExcelBytes(const ReportCellFormatter& cell, const QString& title,
                                               const QList<ReportRow>& rows, bool rtl) {
    // The folder and the file in it are removed when this goes out of scope, on a normal return
    // and on a throw alike.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        throw ServiceException(excelFailed());
    }
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("export.xlsx")));
    lxw_workbook* book = workbook_new(path.constData());
    if (!book) {
        throw ServiceException(excelFailed());
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "StoreMovement");
    if (!sheet) {
        // Closing is also what frees the workbook, so it is needed on this early exit too.
        workbook_close(book);
        throw ServiceException(excelFailed());
    }
    if (rtl) {
        worksheet_right_to_left(sheet);
    }
    lxw_format* header = addFormat(book, excelCellStyle(rtl, true));
    lxw_format* body = addFormat(book, excelCellStyle(rtl, false));
    QStringList keys;
    // The first row's keys become the header, and the rows after it are matched to them by
    // position, not by key. Without rows there are no keys, and the sheet holds at most the title.
    if (!rows.isEmpty()) {
        for (const auto& [key, value] : rows.first()) {
            keys << key;
        }
    }
    lxw_row_t r = 0;
    // Trimming only decides whether there is a title; the text is written untrimmed. With a title
    // the header goes in the second row and the data starts in the third; without one, both move
    // up by one.
    const QString t = title.trimmed();
    if (!t.isEmpty()) {
        worksheet_write_string(sheet, 0, 0, title.toUtf8().constData(), header);
        r = 1;
    }
    if (!keys.isEmpty()) {
        for (int c = 0; c < keys.size(); ++c) {
            worksheet_write_string(sheet, r, lxw_col_t(c), keys[c].toUtf8().constData(), header);
        }
        ++r;
        // Amounts and quantities go in as numbers and dates as dates, each
        // with the format that shows the text the report shows, so a sum
        // over a column adds up; names, ids and barcodes stay text.
        QHash<QString, lxw_format*> valueFormats;
        // Makes one workbook format per distinct number format and reuses it for later cells,
        // rather than adding a new one for each cell. The reference f points into the hash, so
        // storing through it fills the cache.
        const auto valueFormat = [&](const QString& numberFormat) {
            lxw_format*& f = valueFormats[numberFormat];
            if (!f) {
                f = addFormat(book, excelCellStyle(rtl, false));
                format_set_num_format(f, numberFormat.toUtf8().constData());
            }
            return f;
        };
        QList<QList<QString>> shownRows;
        shownRows.reserve(rows.size());
        QList<QList<QString>> columns(keys.size());
        for (const ReportRow& row : rows) {
            QList<QString> shown;
            // A row shorter than the header leaves its last cells empty, and values beyond the
            // header are dropped. This also keeps c within numberColumns in the writing loop
            // below.
            for (int c = 0; c < keys.size() && c < row.size(); ++c) {
                shown << cell(row[c].second);
                columns[c] << shown.last();
            }
            shownRows << shown;
        }
        // Decided from all the shown values of a column, so this pass has to finish before the
        // first cell is written.
        QList<bool> numberColumns;
        for (const QList<QString>& column : columns) {
            numberColumns << ExcelCellValue::isNumberColumn(column);
        }
        for (const QList<QString>& row : shownRows) {
            for (int c = 0; c < row.size(); ++c) {
                const QString& shown = row[c];
                const ExcelCellValue::Value value = ExcelCellValue::of(shown, numberColumns[c]);
                if (const auto* number = std::get_if<ExcelCellValue::Number>(&value)) {
                    worksheet_write_number(sheet, r, lxw_col_t(c), number->value, valueFormat(number->format));
                } else if (const auto* date = std::get_if<ExcelCellValue::Date>(&value)) {
                    const QDate d = date->value.date();
                    const QTime t = date->value.time();
                    // Month and day count from 1 as in QDate; fractions of a second are not
                    // carried over.
                    lxw_datetime when{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
                    worksheet_write_datetime(sheet, r, lxw_col_t(c), &when, valueFormat(date->format));
                } else {
                    worksheet_write_string(sheet, r, lxw_col_t(c), shown.toUtf8().constData(), body);
                }
            }
            ++r;
        }
        worksheet_set_default_row(sheet, 18, LXW_FALSE);
        worksheet_set_column(sheet, 0, 0, 28, nullptr);
        if (keys.size() > 1) {
            // Widths are in characters: 28 for the first column and 16 for the rest. The check
            // avoids a range that ends before it starts when there is a single column.
            worksheet_set_column(sheet, 1, lxw_col_t(keys.size() - 1), 16, nullptr);
        }
    }
    // Closing is what writes the file, so it must come before the read below; the workbook and its
    // formats are gone afterwards, whatever the result.
    if (workbook_close(book) != LXW_NO_ERROR) {
        throw ServiceException(excelFailed());
    }
    // Declared after the temporary folder and so destroyed before it: the file is closed by the
    // time the folder is removed.
    QFile f(dir.filePath(QStringLiteral("export.xlsx")));
    if (!f.open(QIODevice::ReadOnly)) {
        throw ServiceException(excelFailed());
    }
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) {
        throw ServiceException(excelFailed());
    }
    return bytes;
}
