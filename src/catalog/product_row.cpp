/*
 * Turns one query result row, held as a map from column name to value, into a ProductRow. fromMap
 * fills an empty product column by column through the RowColumns readers and returns it by value;
 * it runs no query, so the caller's SELECT must name its columns as the keys here.
 */
#include "catalog/product_row.h"

#include "storage/row_columns.h"

ProductRow ProductRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    ProductRow p;
    p.id = C::text(row, QStringLiteral("id"));
    p.organizationId = C::text(row, QStringLiteral("organizationId"));
    p.branchId = C::text(row, QStringLiteral("branchId"));
    p.name = C::text(row, QStringLiteral("name"));
    p.salePrice = C::real(row, QStringLiteral("salePrice"));
    p.costPrice = C::real(row, QStringLiteral("costPrice"));
    p.stockQty = C::real(row, QStringLiteral("stockQty"));
    // From here on, text goes into optional fields where a product may lack the value.
    p.barcode = C::optionalText(row, QStringLiteral("barcode"));
    p.categoryId = C::optionalText(row, QStringLiteral("categoryId"));
    p.description = C::optionalText(row, QStringLiteral("description"));
    p.unitName = C::optionalText(row, QStringLiteral("unitName"));
    p.imagePath = C::optionalText(row, QStringLiteral("imagePath"));
    p.expiryDate = C::optionalText(row, QStringLiteral("expiryDate"));
    p.isHidden = C::flag(row, QStringLiteral("isHidden"));
    p.isFrozen = C::flag(row, QStringLiteral("isFrozen"));
    p.isService = C::flag(row, QStringLiteral("isService"));
    p.isFavorite = C::flag(row, QStringLiteral("isFavorite"));
    p.sortOrder = C::integer(row, QStringLiteral("sortOrder"));
    p.createdAt = C::text(row, QStringLiteral("createdAt"));
    p.cloudRowVersion = C::optionalInteger(row, QStringLiteral("cloudRowVersion"));
    p.cloudCatalogSnapshotJson = C::optionalText(row, QStringLiteral("cloudCatalogSnapshotJson"));
    p.cloudImageUrl = C::optionalText(row, QStringLiteral("cloudImageUrl"));
    p.cloudImageLocalPath = C::optionalText(row, QStringLiteral("cloudImageLocalPath"));
    // saleUnits is left unset: the units are rows of their own and do not come with this map.
    p.matchedSaleUnit = C::optionalText(row, QStringLiteral("matchedSaleUnit"));
    return p;
}
