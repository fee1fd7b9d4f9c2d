#pragma once

#include <QString>
#include <optional>

// One level of a linear packing chain, from the innermost outward: the
// packing's name and how many units of the level below make one of it.
struct ProductPackingDraft {
    QString id;
    QString outer;
    double qty = 0;
    QString barcode;
    std::optional<double> salePrice;
    std::optional<double> costPrice;
};
