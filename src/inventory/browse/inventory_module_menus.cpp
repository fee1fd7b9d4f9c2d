/*
 * Builds the entries of two menus as plain lists of value, label and icon, keeping no menu state
 * between calls. queryReports() is the one list of query reports, and reportsMenu() copies its
 * values, labels and icons in between a first and a last entry of its own. The product management
 * list does not depend on the reports and is shaped by the two permission flags the caller passes.
 */
#include "inventory/browse/inventory_module_menus.h"

#include "l10n/app_localizations.h"

using L = AppLocalizations;

// The string is built once, on the first call, and lives until the program ends, so the returned
// reference stays valid.
const QString& InventoryModuleMenus::fullReportValue() {
    static const QString v = QStringLiteral("warehouse_report");
    return v;
}

const QString& InventoryModuleMenus::trashValue() {
    static const QString v = QStringLiteral("trash");
    return v;
}

// The value carries the enumerator's number, so one numbered 3 gives "report_3"; renumbering
// ReportId changes the menu values.
QString InventoryModuleMenus::reportValue(ReportId report) {
    return QStringLiteral("report_%1").arg(static_cast<int>(report));
}

std::vector<InventoryModuleMenus::QueryReport> InventoryModuleMenus::queryReports() {
    const auto report = [](ReportId id, const QString& label, const char* icon) {
        // QStringLiteral accepts only a literal, so the icon, which arrives as a pointer, is
        // converted here and must stay within Latin-1.
        return QueryReport{id, reportValue(id), label, QString::fromLatin1(icon)};
    };
    return {
        report(ReportId::StockCount, L::invQueryStockCount(), "warehouse"),
        report(ReportId::StockCountByCategory, L::invQueryByCategory(), "folder"),
        report(ReportId::StockCountForProduct, L::invQueryOneProduct(), "sell"),
        report(ReportId::Expiry, L::invQueryExpiry(), "error"),
        report(ReportId::ProductMovement, L::invQueryProductMoves(), "call_received"),
        report(ReportId::Damaged, L::invQueryDamaged(), "error"),
    };
}

std::vector<InventoryModuleMenus::Entry> InventoryModuleMenus::reportsMenu() {
    std::vector<Entry> out;
    out.push_back({fullReportValue(), L::invReportFullWarehouse(), QStringLiteral("picture_as_pdf")});
    for (const QueryReport& r : queryReports()) {
        out.push_back({r.value, r.label, r.icon});
    }
    out.push_back({trashValue(), L::invTrashTitle(), QStringLiteral("delete_outline")});
    return out;
}

// Each flag adds its own entry independently of the other, ahead of the eight fixed ones: the list
// has eight entries with both flags false and ten with both true.
std::vector<InventoryModuleMenus::Entry> InventoryModuleMenus::productManagementMenu(bool canAccessProductTrash,
                                                                                     bool canDeleteProducts) {
    std::vector<Entry> out;
    if (canAccessProductTrash) {
        out.push_back({QStringLiteral("delete_product"), L::invDeleteProductOption(), QStringLiteral("delete_outline")});
    }
    if (canDeleteProducts) {
        out.push_back({QStringLiteral("permanent_delete"), L::invPermanentDeleteOption(), QStringLiteral("delete_outline")});
    }
    out.push_back({QStringLiteral("damaged_products"), L::invDamagedStockTitle(), QStringLiteral("error")});
    out.push_back({QStringLiteral("damaged_entry"), L::invDamagedDisposeMenu(), QStringLiteral("delete_outline")});
    out.push_back({QStringLiteral("warehouse_transfer"), L::invModuleWarehouseTransfer(), QStringLiteral("truck")});
    out.push_back({QStringLiteral("categories"), L::invManageCategoriesOption(), QStringLiteral("folder")});
    out.push_back({QStringLiteral("units"), L::invManageUnitsOption(), QStringLiteral("edit")});
    out.push_back({QStringLiteral("taxes"), L::secManageTaxesButton(), QStringLiteral("receipt")});
    out.push_back({QStringLiteral("price_lists"), L::invManagePriceListsOption(), QStringLiteral("receipt")});
    out.push_back({QStringLiteral("edit_prices"), L::invEditPricesChip(), QStringLiteral("payments")});
    return out;
}
