/*
 * Filters catalogue rows by a typed text with a linear pass; shown copies the rows that matches
 * points to, so both follow the same rule.
 */
#include "invoicing/quote_desk_product_filter.h"

std::vector<const ProductRow*> QuoteDeskProductFilter::matches(const std::vector<ProductRow>& products,
                                                               const QString& text) {
    const QString q = text.trimmed().toLower();
    std::vector<const ProductRow*> out;
    for (const ProductRow& p : products) {
        if (q.isEmpty() || p.name.toLower().contains(q) ||
            p.barcode.value_or(QString()).toLower().contains(q)) {
            // Points into the caller's vector, so the result is valid only while that vector lives
            // and is not reallocated.
            out.push_back(&p);
        }
    }
    return out;
}

std::vector<ProductRow> QuoteDeskProductFilter::shown(const std::vector<ProductRow>& products,
                                                      const QString& text) {
    // A blank text copies the list directly, without the pass over pointers.
    if (text.trimmed().isEmpty()) {
        return products;
    }
    std::vector<ProductRow> out;
    for (const ProductRow* p : matches(products, text)) {
        out.push_back(*p);
    }
    return out;
}
