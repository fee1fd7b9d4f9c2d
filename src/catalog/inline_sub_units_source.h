#pragma once

#include "catalog/unit_tree.h"

#include <QString>
#include <optional>

// The product editor's values the sub-units panel starts from and compares
// on each rebuild of the editor: its unit tree, its barcode and its stock
// unit's sale price, cost price (only when above 0) and quantity (only when
// 0 or more).
struct InlineSubUnitsSource {
    UnitTree tree;
    QString stockBarcode;
    double stockSalePrice = 0;
    std::optional<double> stockCostPrice;
    std::optional<double> stockQty;
};
