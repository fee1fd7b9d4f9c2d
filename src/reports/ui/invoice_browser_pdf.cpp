#include "reports/ui/invoice_browser_pdf.h"

#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "reports/query_report_formatters.h"
#include "reports/report_sql.h"
#include "storage/read_only_connection.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_snack_bar.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtConcurrent>
#include <climits>
#include <stdexcept>

using L = AppLocalizations;

namespace {
bool readableElsewhere(const QString& path) {
    return ReadOnlyConnection::readableElsewhere(path);
}
} // namespace

ReportRow InvoiceBrowserPdf::pdfRow(const ReportRow& invoice, bool sales) {
    const QString partnerKey = sales ? QStringLiteral("customerName") : QStringLiteral("supplierName");
    const QVariant partner = ReportSql::value(invoice, partnerKey);
    return {{L::reportColumnInvoiceNumber(), QueryReportFormatters::invoiceCode(invoice)},
            {L::reportColumnDate(), QueryReportFormatters::formatDate(ReportSql::value(invoice, QStringLiteral("invoiceDate")))},
            {L::reportColumnTotal(), ReportSql::value(invoice, QStringLiteral("total"))},
            {L::reportColumnPaymentType(),
             L::invoicePaymentMethodLabel(ReportSql::value(invoice, QStringLiteral("paymentType")).toString())},
            {sales ? L::reportColumnCustomer() : L::reportColumnSupplier(), partner.isNull() ? QString() : partner.toString()}};
}

InvoiceBrowserPdf::Built InvoiceBrowserPdf::build(QSqlDatabase& db, const Input& input, const Progress& progress,
                                                  const std::atomic_bool& cancel) {
    Built out;
    try {
        const qint64 total = InvoiceListQuery::summary(db, input.scope).count;
        if (progress) {
            progress(0, total);
        }
        QList<ReportRow> rows;
        rows.reserve(qsizetype(total));
        const bool whole = InvoiceListQuery::each(db, input.scope, [&](const ReportRow& invoice) {
            if (cancel.load()) {
                return false;
            }
            rows.append(pdfRow(invoice, input.scope.sales));
            if (progress && rows.size() % kProgressStep == 0) {
                progress(rows.size(), total);
            }
            return true;
        });
        out.rows = rows.size();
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
        if (cancel.load()) {
            out.bytes.clear();
            out.cancelled = true;
        }
    } catch (const std::exception& e) {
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
    if (!failure.isEmpty()) {
        out.failure = failure;
    }
    return out;
}

std::optional<QByteArray> InvoiceBrowserPdf::buildWithProgress(QWidget* parent, const Input& input) {
    QPointer<QWidget> host(parent);
    Built built;
    std::atomic_bool cancel = false;
    try {
        // The fonts are registered here once, before the worker lays out.
        ReportExportHelper::pdfExportFonts();
        if (!readableElsewhere(input.scope.databasePath)) {
            throw std::runtime_error("the database cannot be read from a second connection");
        }
        const bool sheet = input.output == Output::spreadsheet;
        const auto readingText = [sheet](int read, int total) {
            return sheet ? L::browserExcelReading(read, total) : L::browserPdfReading(read, total);
        };
        QProgressDialog progress(readingText(0, 0), L::cancel(), 0, 0, parent);
        progress.setObjectName(QStringLiteral("invoiceBrowserPdfProgress"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel.store(true); });
        QPointer<QProgressDialog> shown(&progress);
        const Progress report = [shown, sheet, readingText](qint64 read, qint64 total) {
            QMetaObject::invokeMethod(
                shown.data(),
                [shown, read, total, sheet, readingText] {
                    if (!shown || shown->wasCanceled()) {
                        return;
                    }
                    if (read >= total) {
                        shown->setRange(0, 0);
                        shown->setLabelText(sheet ? L::browserExcelBuilding() : L::browserPdfBuilding());
                    } else {
                        shown->setRange(0, int(qMin<qint64>(total, INT_MAX)));
                        shown->setValue(int(qMin<qint64>(read, INT_MAX)));
                        shown->setLabelText(readingText(int(read), int(total)));
                    }
                },
                Qt::QueuedConnection);
        };
        QFutureWatcher<Built> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<Built>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run([input, report, &cancel]() { return buildOnOwnConnection(input, report, cancel); }));
        if (!watcher.isFinished()) {
            loop.exec();
        }
        built = watcher.result();
        progress.close();
    } catch (const std::exception& e) {
        built.failure = UserErrorText::of(e);
    }
    if (!host || !host->isVisible()) {
        return std::nullopt; // the screen closed meanwhile: nothing opens
    }
    const bool sheet = input.output == Output::spreadsheet;
    if (built.cancelled) {
        AppSnackBar::show(host, sheet ? L::browserExcelCancelled() : L::browserPdfCancelled());
        return std::nullopt;
    }
    if (!built.failure.isEmpty() || built.bytes.isEmpty()) {
        const QString why = built.failure.isEmpty() ? QStringLiteral("?") : built.failure;
        AppSnackBar::show(host, sheet ? L::reportFileExportFailed(why) : L::reportPrintFailed(why));
        return std::nullopt;
    }
    return built.bytes;
}
