/*
 * Builds the warehouse stock report as a PDF on a read-only connection of its own, with progress
 * and cancelling. runWithProgress checks that the database can be read that way, then starts a
 * background task that passes the work through onOwnConnection, usually to build, which reads the
 * rows and lays them out. The outcome comes back in a Built holding bytes, a failure text or the
 * cancelled mark, so exceptions from the work end as text. One atomic flag carries the cancel
 * through all the steps.
 */
#include "inventory/ui/warehouse_stock_pdf_job.h"

#include "l10n/amount_text.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "storage/read_only_connection.h"
#include "storage/user_error_text.h"
#include "ui_kit/background_task.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <numeric>
#include <stdexcept>

using L = AppLocalizations;

namespace {
bool readableElsewhere(const QString& path) {
    return ReadOnlyConnection::readableElsewhere(path);
}
} // namespace

// Uses the connection it is given, so it must run on the thread that opened it, as Qt's SQL
// classes demand.
WarehouseStockPdfJob::Built WarehouseStockPdfJob::build(QSqlDatabase& db, const Input& input, const Progress& progress,
                                                        const std::atomic_bool& cancel) {
    Built out;
    try {
        if (progress) {
            progress(0, input.expected);
        }
        WarehouseStockReport report;
        const bool whole = WarehouseStockPages::readAllOn(
            db, input.scope, input.warehouses, input.query, report,
            [&](qint64 read) {
                if (progress) {
                    // The total grows with the rows when more turn up than expected: 120 read of
                    // 100 expected reports 120 of 120, so the bar does not run past its end.
                    progress(read, std::max(read, input.expected));
                }
            },
            cancel);
        out.rows = qint64(report.rows.size());
        // The flag is tested besides the result because a cancel can arrive just after the last
        // page was read; the layout is then skipped.
        if (!whole || cancel.load()) {
            out.cancelled = true;
            return out;
        }
        // The row indexes to print, in the order read: three rows give 0, 1, 2.
        std::vector<int> shown(report.rows.size());
        std::iota(shown.begin(), shown.end(), 0);
        const QString code = input.currencyCode;
        const int decimals = input.decimals;
        out.bytes = report.pdfBytes(
            shown,
            [code, decimals](const QVariant& v) -> QString {
                if (!v.isValid() || v.isNull()) {
                    return QStringLiteral("-");
                }
                const int type = v.metaType().id();
                // Only these three number types are formatted as money. Text is printed as it
                // stands, even when it looks like a number.
                if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong) {
                    return AmountText::money(v.toDouble(), code, decimals);
                }
                return v.toString();
            },
            [code, decimals](double v) { return AmountText::money(v, code, decimals); });
        // The layout is not given the flag, so a cancel during it takes effect here, and the
        // finished bytes are dropped.
        if (cancel.load()) {
            out.bytes.clear();
            out.cancelled = true;
        }
    } catch (const std::exception& e) {
        out.failure = UserErrorText::printable(e);
    } catch (...) {
        out.failure = UserErrorText::ofCurrentException();
    }
    return out;
}

namespace {
// Runs the work on a connection opened for the path and waits for its result.
WarehouseStockPdfJob::Built onOwnConnection(const QString& path, const WarehouseStockPdfJob::Progress& progress,
                                            const std::atomic_bool& cancel, const WarehouseStockPdfJob::Work& work) {
    WarehouseStockPdfJob::Built out;
    try {
        const QString failure =
            ReadOnlyConnection::run(path, QStringLiteral("ruzidov_report_pdf"), [&](QSqlDatabase& db) {
                out = work(db, progress, cancel);
                // The work can be any function, so the flag is tested here too: one that ignores a
                // cancel still ends as cancelled and without bytes.
                if (cancel.load()) {
                    out.bytes.clear();
                    out.cancelled = true;
                }
            });
        // Replaces the text only when the connection itself reports a failure; otherwise one set
        // by the work stays.
        if (!failure.isEmpty()) {
            out.failure = failure;
        }
    } catch (const std::exception& e) {
        out.failure = UserErrorText::printable(e);
    } catch (...) {
        out.failure = UserErrorText::ofCurrentException();
    }
    return out;
}
} // namespace

// Has no window or thread of its own: the caller waits until the build has ended.
WarehouseStockPdfJob::Built WarehouseStockPdfJob::buildOnOwnConnection(const Input& input, const Progress& progress,
                                                                       const std::atomic_bool& cancel) {
    return onOwnConnection(input.databasePath, progress, cancel,
                           [input](QSqlDatabase& db, const Progress& p, const std::atomic_bool& c) {
                               return build(db, input, p, c);
                           });
}

void WarehouseStockPdfJob::buildWithProgress(QWidget* parent, const Input& input, const Done& done) {
    runWithProgress(parent, input.databasePath, input.expected,
                    [input](QSqlDatabase& db, const Progress& p, const std::atomic_bool& c) {
                        // Works on a captured copy of the input, since the task outlives this call
                        // and its reference parameters.
                        return build(db, input, p, c);
                    },
                    done);
}

// Returns once the task is started. `done` must be set; it runs only with a PDF that has bytes,
// while failures and cancels are told in a snack bar over the parent.
void WarehouseStockPdfJob::runWithProgress(QWidget* parent, const QString& databasePath, qint64 expected,
                                           const Work& work, const Done& done) {
    QPointer<QWidget> host(parent);
    const auto tellFailure = [host](const QString& failure) {
        if (host && host->isVisible()) {
            // An empty reason is possible when the work returns no bytes and no failure text.
            const QString why = failure.isEmpty() ? QStringLiteral("?") : failure;
            SnackBar::show(host, L::invWhActionFailed(why), SnackBar::Kind::Error);
        }
    };
    // Both steps come before the task, so a failure here is told without a progress window
    // opening.
    try {
        // The fonts are registered here once, before the worker lays out.
        ReportExportHelper::pdfExportFonts();
        if (!readableElsewhere(databasePath)) {
            throw std::runtime_error("the database cannot be read from a second connection");
        }
    } catch (const std::exception& e) {
        tellFailure(UserErrorText::printable(e));
        return;
    }
    BackgroundTask::Window window;
    window.label = L::browserPdfBuilding();
    window.cancelText = L::cancel();
    window.objectName = QStringLiteral("warehouseStockPdfProgress");
    window.expected = expected;
    BackgroundTask::Ends ends;
    ends.cancelled = [host] {
        if (host && host->isVisible()) {
            SnackBar::show(host, L::browserPdfCancelled());
        }
    };
    ends.failed = tellFailure;
    BackgroundTask::start<Built>(
        parent, window,
        [databasePath, work](const BackgroundTask::Control& control) {
            // Rows read as the bar; the layout after the last page has no
            // measure of its own.
            const Progress report = [control](qint64 read, qint64 total) { control.report(read, total); };
            return onOwnConnection(databasePath, report, control.cancelFlag(), work);
        },
        [host, done, tellFailure](Built& built) {
            // Tested before the failure, because a cancelled build has no bytes either and would
            // otherwise be told as failed.
            if (!host || built.cancelled) {
                return; // the page went meanwhile, or the cancel was told
            }
            if (!built.failure.isEmpty() || built.bytes.isEmpty()) {
                tellFailure(built.failure);
                return;
            }
            // Needs the parent to exist but not to be visible, unlike the messages.
            done(built.bytes);
        },
        ends);
}
