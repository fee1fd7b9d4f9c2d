/*
 * Fills a price list item from a row map by exact camelCase keys, which the map has to carry; the
 * price is read as a real number, everything else as text.
 */
#include "catalog/price_list_item_row.h"

#include "storage/row_columns.h"

PriceListItemRow PriceListItemRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    PriceListItemRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.organizationId = C::text(row, QStringLiteral("organizationId"));
    r.branchId = C::text(row, QStringLiteral("branchId"));
    r.priceListId = C::text(row, QStringLiteral("priceListId"));
    r.productId = C::text(row, QStringLiteral("productId"));
    r.salePrice = C::real(row, QStringLiteral("salePrice"));
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    return r;
}
