#pragma once

#include "partners/partner_balance_row.h"
#include "reports/inventory_report_row.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

// What the classic reports show, read on the connection it is given (the
// screen hands it a worker's own through WorkerRead, so the interface stays
// free):
// the stock of every product, the customer and the supplier balances and
// the newest cash-box rows (of the period when one is given). Everything it
// needs comes in the request, so no service is touched off its thread.
class ClassicReportsReader {
public:
    struct Request {
        QString databasePath;
        QString organizationId;
        QString branchId;
        std::optional<QDate> from;
        std::optional<QDate> to;
        int cashRows = 50;
    };
    struct Result {
        QList<InventoryReportRow> inventory;
        std::vector<PartnerBalanceRow> customers;
        std::vector<PartnerBalanceRow> suppliers;
        std::vector<QVariantMap> cash;
        // The engine's words of a failure; the lists are then empty.
        QString failure;
    };

    // The reads on the given connection.
    static Result readOn(QSqlDatabase& db, const Request& request);
};
