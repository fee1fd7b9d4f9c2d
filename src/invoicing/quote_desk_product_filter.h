#pragma once

#include "catalog/product_row.h"

#include <QString>
#include <vector>

// Which catalogue rows of the price-quote desk a typed text names: those
// whose name or barcode holds the text, case aside, in catalogue order. The
// text is trimmed first; a blank text names every row. The filter field
// narrows the product list with it, and Enter adds the one row it leaves.
class QuoteDeskProductFilter {
public:
    // The rows named, pointing into `products`.
    static std::vector<const ProductRow*> matches(const std::vector<ProductRow>& products,
                                                  const QString& text);
    // The same rows as copies (the list the desk shows).
    static std::vector<ProductRow> shown(const std::vector<ProductRow>& products, const QString& text);
};
