#pragma once

#include "foundation/report_id.h"
#include "reports/inventory_report_opening.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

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
    // rows read. None for another report or when the first query fails
    // ("تعذر تحميل التقرير: " and the error, shown on the caller). The
    // product-based reports ask for the products first: they return none at
    // once, with the pick open over the caller, and `late` gets the screen
    // once the products were picked (nothing when the pick is cancelled or
    // the caller went).
    using Built = std::function<void(QueryInventoryReportScreen* screen)>;
    static QueryInventoryReportScreen* build(QWidget* caller, AccountingService& service, const Request& request,
                                             Built late = {});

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

private:
    static QueryInventoryReportScreen* buildFor(QWidget* caller, AccountingService& service, const Request& request,
                                                InventoryReportKind kind,
                                                const std::vector<InventoryReportOpening::Picked>& products);
};
