#pragma once

#include "catalog/price_list_row.h"
#include "inventory/warehouse_row.h"

#include <QString>
#include <optional>
#include <vector>

// The choices the invoice editor's load makes from what it read.
class InvoiceEditorLoadRules {
public:
    // The current warehouse while it still exists, else the default one,
    // else the first; none without warehouses.
    static std::optional<QString> chooseWarehouse(const std::vector<WarehouseRow>& warehouses,
                                                  const std::optional<QString>& current);
    // The first default list, in list order; none without one.
    static std::optional<QString> defaultPriceListId(const std::vector<PriceListRow>& lists);
    // More than one warehouse, one selected, and it is not the default.
    static bool isNonDefaultWarehouse(const std::vector<WarehouseRow>& warehouses,
                                      const std::optional<QString>& selected);
};
