/*
 * Fills a product category from a row map, looking up each field by its exact camelCase key, so
 * the query behind the map has to supply those names.
 */
#include "catalog/product_category_row.h"

#include "storage/row_columns.h"

ProductCategoryRow ProductCategoryRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    ProductCategoryRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.organizationId = C::text(row, QStringLiteral("organizationId"));
    r.branchId = C::text(row, QStringLiteral("branchId"));
    r.name = C::text(row, QStringLiteral("name"));
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    r.sortOrder = C::integer(row, QStringLiteral("sortOrder"));
    // Read as optional, unlike sortOrder, so an absent version is not turned into a number.
    r.cloudRowVersion = C::optionalInteger(row, QStringLiteral("cloudRowVersion"));
    r.cloudCatalogSnapshotJson = C::optionalText(row, QStringLiteral("cloudCatalogSnapshotJson"));
    return r;
}
