#pragma once

#include "foundation/report_id.h"
#include "reports/inventory_report_opening.h"
#include "reports/inventory_report_table.h"
#include "inventory/ui/query_inventory_report_screen.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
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
    // rows read. Over a caller the rows are read on a worker behind a
    // progress window with a cancel: none is returned, and `late` gets the
    // screen once they are read (nothing when the read was cancelled, the
    // caller went, or the first query failed: the report-load failure text and
    // the error, shown on the caller). Without a caller the screen is returned
    // read, or none for another report or a failed query. The product-based
    // reports ask for the products first, with the pick open over the
    // caller; the read starts once they were picked (nothing when the pick
    // is cancelled or the caller went).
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

    // The progress window of a long read (tests find it by it).
    static QString progressWindowName() { return QStringLiteral("inventoryReportProgress"); }

private:
    static InventoryReportOpening::Request openingOf(const Request& request, InventoryReportKind kind,
                                                     const std::vector<InventoryReportOpening::Picked>& products);
    static QueryInventoryReportScreen* screenOf(AccountingService& service, const Request& request,
                                                const std::vector<InventoryReportOpening::Picked>& products,
                                                InventoryReportOpening::Opened& opened,
                                                std::optional<QueryInventoryReportScreen::Opening> opening = std::nullopt);
    static void readFor(QWidget* caller, AccountingService& service, const Request& request, InventoryReportKind kind,
                        const std::vector<InventoryReportOpening::Picked>& products, Built late);
    static QueryInventoryReportScreen* buildFor(QWidget* caller, AccountingService& service, const Request& request,
                                                InventoryReportKind kind,
                                                const std::vector<InventoryReportOpening::Picked>& products);
};
