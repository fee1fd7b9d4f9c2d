#pragma once

#include "catalog/product_row.h"

#include <QString>
#include <vector>

// Product rows split by a scanned or typed code: exact matches (the
// product's barcode, or a sale unit's barcode, whose copy names that unit in
// matchedSaleUnit) and partial ones (name or barcode holds the code). Codes
// compare trimmed and ignoring case; both lists keep the input order.
struct BarcodeScanMatch {
    std::vector<ProductRow> exact;
    std::vector<ProductRow> partial;

    static BarcodeScanMatch matchProducts(const std::vector<ProductRow>& rows, const QString& code);
};
