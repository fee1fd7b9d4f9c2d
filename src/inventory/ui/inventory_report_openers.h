#pragma once

#include "foundation/report_id.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class AccountingService;
class QueryInventoryReportScreen;
class QWidget;

// Where the inventory reports open from: the inventory module's reports
// menu and the reports hub build the same screens.
class InventoryReportOpeners {
public:
    struct Request {
        ReportId report = ReportId::StockCount;
        QDate from;
        QDate to;
        std::optional<QString> initialWarehouseId;
        QString currencyCode;
        bool embeddedHideAppBar = false;
        std::function<void()> onEmbeddedClose;
    };

    // The report screen of one of the six inventory reports with its first
    // rows read; the product-based reports ask for the products first. None
    // for another report, when the pick is cancelled, or when the first query
    // fails ("تعذر تحميل التقرير: " and the error, shown on the caller).
    static QueryInventoryReportScreen* build(QWidget* caller, AccountingService& service, const Request& request);

    // From the inventory module: the right to view reports (guests pass),
    // then the report through the program's report dialog (its preparing
    // notice, search and period line) when one is installed, else the screen
    // in the module's sized dialog.
    static void openQueryReport(QWidget* host, AccountingService& service, const Request& request);
    // The program's report dialog for a report, installed by the screens above
    // this module (it lives with the reports' screens); answers whether it
    // started anything.
    using SmartReportOpener = std::function<bool(QWidget* host, AccountingService& service, const Request& request)>;
    static SmartReportOpener& smartReportOpener();
    // The full inventory report in the module's sized dialog.
    static void openFullInventoryReport(QWidget* host, AccountingService& service, const QString& currencyCode,
                                        int currencyDecimals);
};
