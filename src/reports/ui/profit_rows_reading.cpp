/*
 * Fetches the profit rows of a period by one of two routes, chosen by whether a second connection
 * can open the database. The worker route reads the rows and sorts out their order off the
 * interface thread; the other reads through the service on a later event loop turn and leaves the
 * order empty. Both end in the same done or failed callback.
 */
#include "reports/ui/profit_rows_reading.h"

#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "reports/product_profit_reader.h"
#include "reports/reports_service.h"
#include "reports/ui/query_profit_by_product_screen.h"
#include "storage/user_error_text.h"
#include "ui_kit/background_task.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

void ProfitRowsReading::read(QWidget* parent, AccountingService& service, const QDate& from, const QDate& to,
                             const std::optional<QString>& warehouseId, Done done, Failed failed) {
    // Asked for before the parent is looked at, so a refusal reaches the caller as an exception
    // even without a parent.
    const ProductProfitReader::Request request = service.reports().profitRequest(from, to, warehouseId);
    if (!parent) {
        return;
    }
    if (!ProductProfitReader::readableElsewhere(request.databasePath)) {
        // The parent is the timer's context, so the read is dropped if the parent is destroyed
        // first. Even this route answers after read() has returned.
        QTimer::singleShot(0, parent, [&service, from, to, warehouseId, done, failed] {
            QList<ProductProfitRow> rows;
            try {
                rows = service.reports().profitByProductBetween(from, to, warehouseId);
            } catch (const std::exception& e) {
                failed(UserErrorText::of(e));
                return;
            }
            // Left empty, which tells the receiver that the rows still have to be put in order.
            std::optional<QList<qsizetype>> order;
            done(rows, order);
        });
        return;
    }
    BackgroundTask::Window window = BackgroundTask::Window::reading(QStringLiteral("profitRowsProgress"));
    BackgroundTask::Ends ends;
    ends.failed = failed;
    // The worker keeps only copies: a cancelled read finishes on its own
    // connection and its rows are dropped.
    // A year of a large store sells tens of thousands of products: they
    // are put in profit order here too, not on the interface thread.
    struct Read {
        ProductProfitReader::Result result;
        std::optional<QList<qsizetype>> order;
    };
    BackgroundTask::start<Read>(
        parent, window,
        [request](const BackgroundTask::Control&) {
            Read read{ProductProfitReader::read(request), std::nullopt};
            // A failed read carries its message inside the result, so the order is worked out only
            // for rows that were really read.
            if (read.result.failure.isEmpty()) {
                read.order = QueryProfitByProductScreen::profitOrder(read.result.rows);
            }
            return read;
        },
        [done, failed](Read& read) {
            if (!read.result.failure.isEmpty()) {
                failed(read.result.failure);
                return;
            }
            done(read.result.rows, read.order);
        },
        ends);
}
