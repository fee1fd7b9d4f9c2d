/*
 * Sorts product rows into exact and partial hits in a single pass, each row landing in one list at
 * most: its own barcode is tried first, then its sale units, then a substring search.
 */
#include "invoicing/barcode_scan_match.h"

BarcodeScanMatch BarcodeScanMatch::matchProducts(const std::vector<ProductRow>& rows, const QString& code) {
    BarcodeScanMatch out;
    const QString q = code.trimmed().toLower();
    // Without this return a blank code would make every row partial, since any name contains the
    // empty string.
    if (q.isEmpty()) {
        return out;
    }
    for (const ProductRow& row : rows) {
        const QString b = row.barcode.value_or(QString()).trimmed().toLower();
        if (!b.isEmpty() && b == q) {
            out.exact.push_back(row);
            continue;
        }
        bool unitMatched = false;
        if (row.saleUnits) {
            for (const ProductSaleUnitRow& unit : *row.saleUnits) {
                const QString ub = unit.barcode.value_or(QString()).trimmed().toLower();
                if (!ub.isEmpty() && ub == q) {
                    ProductRow copy = row;
                    copy.matchedSaleUnit = unit.unitName;
                    out.exact.push_back(copy);
                    unitMatched = true;
                    // The first matching unit wins, so a product is listed once.
                    break;
                }
            }
        }
        if (unitMatched) {
            continue;
        }
        if (row.name.toLower().contains(q) || (!b.isEmpty() && b.contains(q))) {
            out.partial.push_back(row);
        }
    }
    return out;
}
