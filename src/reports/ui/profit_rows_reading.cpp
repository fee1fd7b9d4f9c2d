#include "reports/ui/profit_rows_reading.h"

#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "reports/product_profit_reader.h"
#include "reports/reports_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/background_task.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

void ProfitRowsReading::read(QWidget* parent, AccountingService& service, const QDate& from, const QDate& to,
                             const std::optional<QString>& warehouseId, Done done, Failed failed) {
    const ProductProfitReader::Request request = service.reports().profitRequest(from, to, warehouseId);
    if (!parent) {
        return;
    }
    if (!ProductProfitReader::readableElsewhere(request.databasePath)) {
        QTimer::singleShot(0, parent, [&service, from, to, warehouseId, done, failed] {
            QList<ProductProfitRow> rows;
            try {
                rows = service.reports().profitByProductBetween(from, to, warehouseId);
            } catch (const std::exception& e) {
                failed(UserErrorText::of(e));
                return;
            }
            done(rows);
        });
        return;
    }
    BackgroundTask::Window window = BackgroundTask::Window::reading(QStringLiteral("profitRowsProgress"));
    BackgroundTask::Ends ends;
    ends.failed = failed;
    // The worker keeps only copies: a cancelled read finishes on its own
    // connection and its rows are dropped.
    BackgroundTask::start<ProductProfitReader::Result>(
        parent, window, [request](const BackgroundTask::Control&) { return ProductProfitReader::read(request); },
        [done, failed](ProductProfitReader::Result& result) {
            if (!result.failure.isEmpty()) {
                failed(result.failure);
                return;
            }
            done(result.rows);
        },
        ends);
}
