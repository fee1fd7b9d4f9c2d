#pragma once

#include "banking/cheque_alert_row.h"
#include "reports/dashboard_period_bounds.h"
#include "reports/dashboard_figures.h"
#include "reports/low_stock_row.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// What a reload of the home reads, the figures of one period, the
// low-stock list and the cheque alerts, on a connection of its own to the
// database file: a worker thread reads it while the interface stays free.
// Everything it needs comes in the request, so no service is touched off
// their thread.
class DashboardReloadReader {
public:
    struct Request {
        QString databasePath;
        QString organizationId;
        QString branchId;
        // The default warehouse, whose quantities the low-stock list reads.
        QString warehouseId;
        // None for all time.
        std::optional<DashboardPeriodBounds::Days> days;
        // False when the figures of the period are still cached.
        bool readFigures = true;
        int lowStockLimit = 16;
        double lowStockMax = 0.0;
        // The cheque alerts as of `today`, `chequeAlertWindowDays` ahead;
        // not read when the day is not given.
        QDate today;
        qint64 chequeAlertWindowDays = 0;
    };
    struct Result {
        std::optional<DashboardFigures> figures; // none when not asked for or failed
        std::optional<std::vector<LowStockRow>> lowStock; // none when failed
        std::optional<std::vector<ChequeAlertRow>> chequeAlerts; // none when not asked for or failed
        // The engine's words of a failure, for the log.
        QString error;
    };

    // Whether the file can be opened a second time (not an in-memory
    // database), so the read may run on a worker.
    static bool readableElsewhere(const QString& databasePath);
    // Opens its own connection, reads, and closes it again.
    static Result read(const Request& request);
    // The same reads on a given connection.
    static Result readOn(QSqlDatabase& db, const Request& request);
};
