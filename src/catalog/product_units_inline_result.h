#pragma once

#include "catalog/unit_tree.h"

#include <optional>

// What the product editor's sub-units panel hands the editor after each
// change: the new unit tree and the stock unit's sale price, cost price and
// quantity, each absent when the panel has no value for it.
struct ProductUnitsInlineResult {
    UnitTree tree;
    std::optional<double> stockSalePrice;
    std::optional<double> stockCostPrice;
    std::optional<double> stockQty;
};
