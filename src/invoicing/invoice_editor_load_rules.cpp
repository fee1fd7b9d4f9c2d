/*
 * Picks the warehouse and price list an editor starts with by scanning the rows in the order
 * given, so the first row marked default wins if several are.
 */
#include "invoicing/invoice_editor_load_rules.h"

std::optional<QString> InvoiceEditorLoadRules::chooseWarehouse(const std::vector<WarehouseRow>& warehouses,
                                                               const std::optional<QString>& current) {
    // A current id that no longer has a row falls through to the default instead of being kept.
    if (current) {
        for (const WarehouseRow& w : warehouses) {
            if (w.id == *current) {
                return w.id;
            }
        }
    }
    for (const WarehouseRow& w : warehouses) {
        if (w.isDefault) {
            return w.id;
        }
    }
    if (!warehouses.empty()) {
        return warehouses.front().id;
    }
    return std::nullopt;
}

std::optional<QString> InvoiceEditorLoadRules::defaultPriceListId(const std::vector<PriceListRow>& lists) {
    for (const PriceListRow& l : lists) {
        if (l.isDefault) {
            return l.id;
        }
    }
    return std::nullopt;
}

bool InvoiceEditorLoadRules::isNonDefaultWarehouse(const std::vector<WarehouseRow>& warehouses,
                                                   const std::optional<QString>& selected) {
    // Trimming only tests for a blank id; the comparison below uses the id as it stands.
    if (warehouses.size() < 2 || !selected || selected->trimmed().isEmpty()) {
        return false;
    }
    for (const WarehouseRow& w : warehouses) {
        if (w.id == *selected) {
            return !w.isDefault;
        }
    }
    // An id without a row answers false, the same as the default warehouse.
    return false;
}
