#include "inventory/ui/warehouse_stock_pdf_job.h"

#include "l10n/amount_text.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "storage/read_only_connection.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtConcurrent>
#include <climits>
#include <numeric>
#include <stdexcept>

using L = AppLocalizations;

namespace {
bool readableElsewhere(const QString& path) {
    return ReadOnlyConnection::readableElsewhere(path);
}
} // namespace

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
                    progress(read, std::max(read, input.expected));
                }
            },
            cancel);
        out.rows = qint64(report.rows.size());
        if (!whole || cancel.load()) {
            out.cancelled = true;
            return out;
        }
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
                if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong) {
                    return AmountText::money(v.toDouble(), code, decimals);
                }
                return v.toString();
            },
            [code, decimals](double v) { return AmountText::money(v, code, decimals); });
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
WarehouseStockPdfJob::Built onOwnConnection(const QString& path, const WarehouseStockPdfJob::Progress& progress,
                                            const std::atomic_bool& cancel, const WarehouseStockPdfJob::Work& work) {
    WarehouseStockPdfJob::Built out;
    try {
        const QString failure =
            ReadOnlyConnection::run(path, QStringLiteral("ruzidov_report_pdf"), [&](QSqlDatabase& db) {
                out = work(db, progress, cancel);
                if (cancel.load()) {
                    out.bytes.clear();
                    out.cancelled = true;
                }
            });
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

WarehouseStockPdfJob::Built WarehouseStockPdfJob::buildOnOwnConnection(const Input& input, const Progress& progress,
                                                                       const std::atomic_bool& cancel) {
    return onOwnConnection(input.databasePath, progress, cancel,
                           [input](QSqlDatabase& db, const Progress& p, const std::atomic_bool& c) {
                               return build(db, input, p, c);
                           });
}

std::optional<QByteArray> WarehouseStockPdfJob::buildWithProgress(QWidget* parent, const Input& input) {
    return runWithProgress(parent, input.databasePath, input.expected,
                           [input](QSqlDatabase& db, const Progress& p, const std::atomic_bool& c) {
                               return build(db, input, p, c);
                           });
}

std::optional<QByteArray> WarehouseStockPdfJob::runWithProgress(QWidget* parent, const QString& databasePath,
                                                                qint64 expected, const Work& work) {
    QPointer<QWidget> host(parent);
    Built built;
    std::atomic_bool cancel = false;
    try {
        // The fonts are registered here once, before the worker lays out.
        ReportExportHelper::pdfExportFonts();
        if (!readableElsewhere(databasePath)) {
            throw std::runtime_error("the database cannot be read from a second connection");
        }
        QProgressDialog progress(L::browserPdfBuilding(), L::cancel(), 0, 0, parent);
        progress.setObjectName(QStringLiteral("warehouseStockPdfProgress"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel.store(true); });
        if (expected > 0) {
            progress.setRange(0, int(qMin<qint64>(expected, INT_MAX)));
        }
        QPointer<QProgressDialog> shown(&progress);
        const Progress report = [shown](qint64 read, qint64 total) {
            QMetaObject::invokeMethod(
                shown.data(),
                [shown, read, total] {
                    if (!shown || shown->wasCanceled()) {
                        return;
                    }
                    // Rows read as the bar; the layout after the last page
                    // has no measure of its own.
                    if (read >= total) {
                        shown->setRange(0, 0);
                    } else {
                        shown->setRange(0, int(qMin<qint64>(total, INT_MAX)));
                        shown->setValue(int(qMin<qint64>(read, INT_MAX)));
                    }
                },
                Qt::QueuedConnection);
        };
        QFutureWatcher<Built> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<Built>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run(
            [databasePath, work, report, &cancel]() { return onOwnConnection(databasePath, report, cancel, work); }));
        if (!watcher.isFinished()) {
            loop.exec();
        }
        built = watcher.result();
        progress.close();
    } catch (const std::exception& e) {
        built.failure = UserErrorText::printable(e);
    }
    if (!host) {
        return std::nullopt; // the page went meanwhile: nothing opens
    }
    if (built.cancelled) {
        if (host->isVisible()) {
            SnackBar::show(host, L::browserPdfCancelled());
        }
        return std::nullopt;
    }
    if (!built.failure.isEmpty() || built.bytes.isEmpty()) {
        const QString why = built.failure.isEmpty() ? QStringLiteral("?") : built.failure;
        if (host->isVisible()) {
            SnackBar::show(host, L::invWhActionFailed(why), SnackBar::Kind::Error);
        }
        return std::nullopt;
    }
    return built.bytes;
}
