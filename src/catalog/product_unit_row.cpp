/*
 * Copies a row map into a ProductUnitRow, one key per field, through the typed readers of
 * RowColumns.
 */
#include "catalog/product_unit_row.h"

#include "storage/row_columns.h"

ProductUnitRow ProductUnitRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    ProductUnitRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.organizationId = C::text(row, QStringLiteral("organizationId"));
    r.branchId = C::text(row, QStringLiteral("branchId"));
    r.name = C::text(row, QStringLiteral("name"));
    // The optional readers can leave a field without a value, so a unit with no parent, quantity
    // or price need not pass for one with empty text or 0.
    r.parentId = C::optionalText(row, QStringLiteral("parentId"));
    r.qtyInParent = C::optionalReal(row, QStringLiteral("qtyInParent"));
    r.sortOrder = C::integer(row, QStringLiteral("sortOrder"));
    r.barcode = C::optionalText(row, QStringLiteral("barcode"));
    r.salePrice = C::optionalReal(row, QStringLiteral("salePrice"));
    r.costPrice = C::optionalReal(row, QStringLiteral("costPrice"));
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    r.cloudRowVersion = C::optionalInteger(row, QStringLiteral("cloudRowVersion"));
    r.cloudCatalogSnapshotJson = C::optionalText(row, QStringLiteral("cloudCatalogSnapshotJson"));
    return r;
}
