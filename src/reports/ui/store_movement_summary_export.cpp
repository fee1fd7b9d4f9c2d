// The store-movement dashboard's exports: the shown period as PDF and as a
// spreadsheet, and today's figures as PDF. Their texts follow the interface
// language, read at the start of each action.
#include "reports/ui/store_movement_summary_page.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "reports/reports_service.h"
#include "reports/store_movement_export_table.h"
#include "storage/user_error_text.h"
#include "ui_kit/file_picker.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>

using L = AppLocalizations;

// Hands out a reference to one function shared by all pages, so assigning to it redirects every
// later PDF of the process. Until then it opens the preview dialog.
StoreMovementSummaryPage::PdfOutput& StoreMovementSummaryPage::pdfOutput() {
    static PdfOutput out = [](QWidget* parent, const QByteArray& pdf, const QString& fileName, const QString& title) {
        ReportPdfPreviewDialog::preview(parent, pdf, fileName, title);
    };
    return out;
}

// Shared and replaceable in the same way as pdfOutput(). The picker's two callbacks are joined
// into one: a chosen path arrives as a value, a cancel as nullopt.
StoreMovementSummaryPage::SavePathChooser& StoreMovementSummaryPage::savePathChooser() {
    static SavePathChooser chooser = [](QWidget* parent, const QString& suggestedName, PathChosen chosen) {
        FilePicker::save(
            parent, QStringLiteral("Excel"), suggestedName, QStringLiteral("Excel (*.xlsx)"),
            [chosen](const QString& path) { chosen(path); }, [chosen] { chosen(std::nullopt); });
    };
    return chooser;
}

// Figures passed in go before the page's own, which lets printToday() export another day while
// _dashboard stays as it is. With neither, the list is empty.
QList<ReportRow> StoreMovementSummaryPage::exportRows(const std::optional<StoreMovementDashboard>& dashboard) const {
    // Both sides are lvalues of the same const type, so the reference binds to one of them and no
    // dashboard is copied.
    const std::optional<StoreMovementDashboard>& d = dashboard ? dashboard : _dashboard;
    if (!d) {
        return {};
    }
    return StoreMovementExportTable::rows(*d, L::isEnglish(), currency());
}

void StoreMovementSummaryPage::exportPdf(const QList<ReportRow>& rows, const QString& title) {
    const bool english = L::isEnglish();
    QPointer<StoreMovementSummaryPage> self(this);
    try {
        const QByteArray pdf = ReportExportHelper::buildPdfBytes(
            english ? QStringLiteral("No data to export") : L::smdExportEmpty(), &StoreMovementExportTable::formatCell,
            {}, {}, rows, !english, title);
        // The page may be gone or hidden once the PDF is built; the result is then dropped without
        // a message. self must be tested first, because isVisible() needs a live page.
        if (!self || !isVisible()) {
            return;
        }
        pdfOutput()(this, pdf, ReportExportHelper::pdfSuggestedFileName(title, QStringLiteral("report")), title);
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(self, L::smdExportPdfFailed(UserErrorText::of(e)));
        }
    }
}

void StoreMovementSummaryPage::exportCurrentPdf() {
    exportPdf(exportRows(), StoreMovementExportTable::periodTitle(L::isEnglish(), from(), to()));
}

// The workbook is complete before a path is asked for. A failure to build it therefore shows
// before the picker opens, and a period change while the picker is open does not alter what is
// saved.
void StoreMovementSummaryPage::exportExcel() {
    const bool english = L::isEnglish();
    QPointer<StoreMovementSummaryPage> self(this);
    try {
        const QString title = StoreMovementExportTable::periodTitle(english, from(), to());
        const QByteArray bytes =
            ReportExportHelper::buildExcelBytes(&StoreMovementExportTable::formatCell, title, exportRows(), !english);
        const QString suggested = ReportExportHelper::excelFileName();
        // Captured by value, since the callback may run after this method has returned.
        savePathChooser()(this, suggested, [self, bytes, suggested](const std::optional<QString>& chosen) {
            // If the page is gone by now nothing is written, even when a path was chosen.
            if (!self) {
                return;
            }
            if (!chosen) {
                SnackBar::show(self, L::smdExportCancelled());
                return;
            }
            // The outer try does not cover a callback that runs later, so the write catches its
            // own failures.
            try {
                const ReportExportHelper::SavedFile saved =
                    ReportExportHelper::writeExportBytes(bytes, chosen, suggested, QStringLiteral("xlsx"));
                if (self) {
                    // Names the path the write returned, not the one that was picked.
                    SnackBar::show(self, L::smdExportExcelDone(saved.path));
                }
            } catch (const std::exception& e) {
                if (self) {
                    SnackBar::show(self, L::smdExportExcelFailed(UserErrorText::of(e)));
                }
            }
        });
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(self, L::smdExportExcelFailed(UserErrorText::of(e)));
        }
    }
}

void StoreMovementSummaryPage::printToday() {
    const bool english = L::isEnglish();
    // Read once, so the query and the title name the same day even if midnight passes between
    // them.
    const QDate today = QDate::currentDate();
    QPointer<StoreMovementSummaryPage> self(this);
    // Declared outside the try so that the catch covers the query alone; exportPdf() reports its
    // own failures with another text.
    std::optional<StoreMovementDashboard> figures;
    try {
        // A query of its own: the page keeps its period and figures.
        figures = _service.reports().storeMovementSummaryBetween(today, today, _config.taxPercent);
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(self, L::smdPrintTodayFailed(UserErrorText::of(e)));
        }
        return;
    }
    if (!self) {
        return;
    }
    exportPdf(exportRows(figures), StoreMovementExportTable::todayTitle(english, today));
}
