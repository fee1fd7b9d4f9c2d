#include "reports/ui/profit_rows_reading.h"

#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "reports/product_profit_reader.h"
#include "reports/reports_service.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>
#include <climits>

std::optional<QList<ReportRow>> ProfitRowsReading::readWithProgress(QWidget* parent, AccountingService& service,
                                                                   const QDate& from, const QDate& to,
                                                                   const std::optional<QString>& warehouseId) {
    using L = AppLocalizations;
    const ProductProfitReader::Request request = service.reports().profitRequest(from, to, warehouseId);
    if (!ProductProfitReader::readableElsewhere(request.databasePath)) {
        return service.reports().profitByProductBetween(from, to, warehouseId);
    }
    QProgressDialog progress(L::customersLoadingShort(), L::cancel(), 0, 0, parent);
    progress.setObjectName(QStringLiteral("profitRowsProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(INT_MAX);
    // Shown once the read has taken longer than a glance.
    QTimer::singleShot(300, &progress, [&progress] { progress.show(); });
    QFutureWatcher<ProductProfitReader::Result> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<ProductProfitReader::Result>::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    // The worker keeps only copies: a cancelled read finishes on its own
    // connection and its rows are dropped.
    watcher.setFuture(QtConcurrent::run([request] { return ProductProfitReader::read(request); }));
    if (!watcher.isFinished()) {
        loop.exec();
    }
    if (!watcher.isFinished()) {
        return std::nullopt;
    }
    progress.close();
    ProductProfitReader::Result result = watcher.result();
    if (!result.failure.isEmpty()) {
        throw ServiceException(result.failure);
    }
    return std::move(result.rows);
}
