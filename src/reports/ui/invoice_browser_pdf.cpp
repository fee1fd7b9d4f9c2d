/*
 * Reads the invoices of a scope and turns them into the bytes of a PDF or a spreadsheet.
 * buildWithProgress() prepares fonts and tests the database file first, then runs
 * buildOnOwnConnection() on a worker, which opens a connection there and calls build(). The
 * outcome travels back as a Built, and the end handler looks at the cancel first, then at failure
 * or empty bytes, and only then calls `done`. Cancelling works through a flag that build() polls
 * between steps.
 */
#include "reports/ui/invoice_browser_pdf.h"

#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "reports/query_report_formatters.h"
#include "storage/read_only_connection.h"
#include "storage/user_error_text.h"
#include "ui_kit/background_task.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <climits>
#include <stdexcept>

using L = AppLocalizations;

namespace {
bool readableElsewhere(const QString& path) {
    return ReadOnlyConnection::readableElsewhere(path);
}
} // namespace

// The last column's label depends on the kind of list, and a missing partner becomes an empty text
// so that each row keeps its five columns.
ReportRow InvoiceBrowserPdf::pdfRow(const InvoiceListRow& invoice, bool sales) {
    return {{L::reportColumnInvoiceNumber(), QueryReportFormatters::invoiceCode(invoice.invoiceNumber, invoice.id)},
            {L::reportColumnDate(), QueryReportFormatters::formatDate(invoice.invoiceDate)},
            {L::reportColumnTotal(), invoice.total},
            {L::reportColumnPaymentType(), L::invoicePaymentMethodLabel(invoice.paymentKind)},
            {sales ? L::reportColumnCustomer() : L::reportColumnSupplier(), invoice.partnerName.value_or(QString())}};
}

InvoiceBrowserPdf::Built InvoiceBrowserPdf::build(QSqlDatabase& db, const Input& input, const Progress& progress,
                                                  const std::atomic_bool& cancel) {
    Built out;
    try {
        // Counted before reading so that progress has a total and the list its capacity; out.rows
        // later holds the number really read.
        const qint64 total = InvoiceListQuery::summary(db, input.scope).count;
        if (progress) {
            progress(0, total);
        }
        QList<ReportRow> rows;
        rows.reserve(qsizetype(total));
        // Returning false from the callback stops the reading, and the result then says that the
        // list is not whole.
        const bool whole = InvoiceListQuery::each(db, input.scope, [&](const InvoiceListRow& invoice) {
            if (cancel.load()) {
                return false;
            }
            rows.append(pdfRow(invoice, input.scope.sales));
            // 600 invoices report at 250 and 500; the report after the loop adds the 600.
            if (progress && rows.size() % kProgressStep == 0) {
                progress(rows.size(), total);
            }
            return true;
        });
        out.rows = rows.size();
        // The flag is looked at once more because a cancel after the last row would otherwise
        // still start the costly layout.
        if (!whole || cancel.load()) {
            out.cancelled = true;
            return out;
        }
        if (progress) {
            progress(rows.size(), total);
        }
        out.bytes = input.output == Output::spreadsheet
                        ? ReportExportHelper::buildExcelBytes(&QueryReportFormatters::formatCell, input.title, rows,
                                                              !input.english)
                        : ReportExportHelper::buildPdfBytes(L::emptyData(), &QueryReportFormatters::formatCell, {}, {},
                                                            rows, !input.english, input.title);
        // The layout is not given the flag, so a cancel during it is noticed only here. The
        // finished bytes are dropped, so a cancelled result carries no document.
        if (cancel.load()) {
            out.bytes.clear();
            out.cancelled = true;
        }
    } catch (const std::exception& e) {
        // Exceptions end here as text, so a failure reaches the caller in the same Built as a
        // success.
        out.failure = UserErrorText::of(e);
    } catch (...) {
        out.failure = UserErrorText::ofCurrentException();
    }
    return out;
}

InvoiceBrowserPdf::Built InvoiceBrowserPdf::buildOnOwnConnection(const Input& input, const Progress& progress,
                                                                 const std::atomic_bool& cancel) {
    Built out;
    const QString failure =
        ReadOnlyConnection::run(input.scope.databasePath, QStringLiteral("ruzidov_invoice_pdf"),
                                [&](QSqlDatabase& db) { out = build(db, input, progress, cancel); });
    // A failure reported by the connection run replaces the result's text; one met inside build()
    // is already in `out` and stays when the run itself reports none.
    if (!failure.isEmpty()) {
        out.failure = failure;
    }
    return out;
}

void InvoiceBrowserPdf::buildWithProgress(QWidget* parent, const Input& input, const Done& done) {
    const bool sheet = input.output == Output::spreadsheet;
    QPointer<QWidget> host(parent);
    const auto tellFailure = [host, sheet](const QString& failure) {
        // The parent may be gone or hidden by the time the worker fails; nothing is shown then.
        if (!host || !host->isVisible()) {
            return;
        }
        const QString why = failure.isEmpty() ? QStringLiteral("?") : failure;
        SnackBar::show(host, sheet ? L::reportFileExportFailed(why) : L::reportPrintFailed(why), SnackBar::Kind::Error);
    };
    try {
        // The fonts are registered here once, before the worker lays out.
        ReportExportHelper::pdfExportFonts();
        // Tested before the task starts, so an unreadable file gives its message without a
        // progress window opening first.
        if (!readableElsewhere(input.scope.databasePath)) {
            throw std::runtime_error("the database cannot be read from a second connection");
        }
    } catch (const std::exception& e) {
        tellFailure(UserErrorText::of(e));
        return;
    }
    BackgroundTask::Window window;
    window.label = sheet ? L::browserExcelReading(0, 0) : L::browserPdfReading(0, 0);
    window.cancelText = L::cancel();
    window.objectName = QStringLiteral("invoiceBrowserPdfProgress");
    BackgroundTask::Ends ends;
    ends.cancelled = [host, sheet] {
        if (host && host->isVisible()) {
            SnackBar::show(host, sheet ? L::browserExcelCancelled() : L::browserPdfCancelled());
        }
    };
    ends.failed = tellFailure;
    BackgroundTask::start<Built>(
        parent, window,
        [input, sheet](const BackgroundTask::Control& control) {
            const Progress report = [control, sheet](qint64 read, qint64 total) {
                // Reaching the total means that the reading is over and the layout begins. An
                // empty list reports 0 of 0 and so changes to the building label at once.
                if (read >= total) {
                    control.report(0, 0, sheet ? L::browserExcelBuilding() : L::browserPdfBuilding());
                } else {
                    // The labels take an int, so larger counts are capped at INT_MAX instead of
                    // wrapping.
                    const auto shown = [](qint64 n) { return int(qMin<qint64>(n, INT_MAX)); };
                    control.report(read, total,
                                   sheet ? L::browserExcelReading(shown(read), shown(total))
                                         : L::browserPdfReading(shown(read), shown(total)));
                }
            };
            return buildOnOwnConnection(input, report, control.cancelFlag());
        },
        [host, done, tellFailure](Built& built) {
            if (!host || !host->isVisible()) {
                return; // the screen closed meanwhile: nothing opens
            }
            if (built.cancelled) {
                return; // told when the cancel was pressed
            }
            // Empty bytes without a reason count as a failure too; tellFailure() then shows "?" as
            // the reason.
            if (!built.failure.isEmpty() || built.bytes.isEmpty()) {
                tellFailure(built.failure);
                return;
            }
            done(built.bytes);
        },
        ends);
}
