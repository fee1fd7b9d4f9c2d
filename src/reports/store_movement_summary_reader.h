#pragma once

#include "reports/report_period.h"
#include "reports/store_movement_dashboard.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The store-movement dashboard of a period read on a given connection (a
// worker's own, so the window stays free while a year is read). What other
// services know (the customers' receivables, the supplier reminders, the
// customers at risk, the default warehouse) is read on the interface
// connection first and comes in the request; everything else is read here.
class StoreMovementSummaryReader {
public:
    struct Request {
        QString databasePath;
        QString organizationId;
        QString branchId;
        QDate from;
        QDate to;
        double taxPercent = 0;
        double customerRemainingInvoices = 0;
        double customerRemainingOpening = 0;
        qint64 supplierReminders = 0;
        qint64 customersAtRisk = 0;
        QString defaultWarehouseId;
    };

    static StoreMovementDashboard readOn(QSqlDatabase& db, const Request& request);
};
