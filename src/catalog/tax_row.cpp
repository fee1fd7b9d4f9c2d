/*
 * Copies a row map into a TaxRow, one key per field, through the typed readers of RowColumns.
 */
#include "catalog/tax_row.h"

#include "storage/row_columns.h"

TaxRow TaxRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    TaxRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.organizationId = C::text(row, QStringLiteral("organizationId"));
    r.branchId = C::text(row, QStringLiteral("branchId"));
    r.name = C::text(row, QStringLiteral("name"));
    r.percent = C::real(row, QStringLiteral("percent"));
    r.isDefault = C::flag(row, QStringLiteral("isDefault"));
    r.sortOrder = C::integer(row, QStringLiteral("sortOrder"));
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    // This and the snapshot may stay without a value; the fields above are plain values and cannot
    // show that a column was missing.
    r.cloudRowVersion = C::optionalInteger(row, QStringLiteral("cloudRowVersion"));
    r.cloudCatalogSnapshotJson = C::optionalText(row, QStringLiteral("cloudCatalogSnapshotJson"));
    return r;
}
