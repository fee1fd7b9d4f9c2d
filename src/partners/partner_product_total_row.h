#pragma once

#include <QString>
#include <optional>

// What was bought of one product from a supplier in a period.
struct PartnerProductTotalRow {
    QString productId;
    QString productName;                      // "?" when the product row is gone
    std::optional<double> quantityPurchased; // none when every quantity is null
    double lineTotal = 0.0;
};
