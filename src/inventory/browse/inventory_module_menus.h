#pragma once

#include <QString>
#include <vector>

// The two drop-down menus of the inventory module's toolbar: the reports
// menu (the full inventory report, six inventory query reports by their
// full Arabic titles, the trash) and the product management menu, whose two
// deletion entries follow the signed-in role's rights.
class InventoryModuleMenus {
public:
    struct Entry {
        QString value; // what the menu's dispatcher receives
        QString label; // in the interface language
        QString icon;  // a KitIcons name
    };
    struct QueryReport {
        QString title; // the report's full Arabic title, also its value
        QString label;
        QString icon;
    };

    static const QString& fullReportValue();
    static const QString& trashValue();

    static std::vector<QueryReport> queryReports();
    static std::vector<Entry> reportsMenu();
    static std::vector<Entry> productManagementMenu(bool canAccessProductTrash, bool canDeleteProducts);
};
