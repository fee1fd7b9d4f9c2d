#pragma once

#include "foundation/report_id.h"

#include <QString>
#include <vector>

// The two drop-down menus of the inventory module's toolbar: the reports
// menu (the full inventory report, the six inventory query reports, the
// trash) and the product management menu, whose two
// deletion entries follow the signed-in role's rights.
class InventoryModuleMenus {
public:
    struct Entry {
        QString value; // what the menu's dispatcher receives
        QString label; // in the interface language
        QString icon;  // a KitIcons name
    };
    struct QueryReport {
        ReportId report;
        QString value; // its menu value
        QString label;
        QString icon;
    };

    static const QString& fullReportValue();
    static const QString& trashValue();
    // The menu value of a query report.
    static QString reportValue(ReportId report);

    static std::vector<QueryReport> queryReports();
    static std::vector<Entry> reportsMenu();
    static std::vector<Entry> productManagementMenu(bool canAccessProductTrash, bool canDeleteProducts);
};
