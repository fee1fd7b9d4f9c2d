#pragma once

#include "reports/report_period.h"
#include "reports/store_movement_dashboard.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The store-movement dashboard of a period read on a given connection (a
// worker's own, so the window stays free while a year is read). The
// supplier reminders and the default warehouse are read on the interface
// connection first and come in the request; everything else is read here
// (the customers' receivables and those at risk from the partners' kept
// figures).
class StoreMovementSummaryReader {
public:
    struct Request {
        QString databasePath;
        QString organizationId;
        QString branchId;
        QDate from;
        QDate to;
        double taxPercent = 0;
        QString defaultWarehouseId;
    };

    static StoreMovementDashboard readOn(QSqlDatabase& db, const Request& request);

    // The suppliers due for payment the summary's alert counts, at most.
    static constexpr int kSupplierReminders = 5;

    // The summary's parts read on connections kept between loads
    // (KeptReadConnections), one per part, each with this page cache.
    static inline const QString kKeptGroup = QStringLiteral("store movement summary");
    static constexpr int kPartCacheKiB = 2 * 1024;
};
