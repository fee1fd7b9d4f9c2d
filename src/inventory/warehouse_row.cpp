/*
 * Turns a database row, given as a map from column name to value, into a WarehouseRow through the
 * RowColumns readers.
 */
#include "inventory/warehouse_row.h"

#include "storage/row_columns.h"

WarehouseRow WarehouseRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    WarehouseRow r;
    // The keys are plain text, so a column renamed in a query must be renamed here too; the
    // compiler will not notice.
    r.id = C::text(row, QStringLiteral("id"));
    r.organizationId = C::text(row, QStringLiteral("organizationId"));
    r.branchId = C::text(row, QStringLiteral("branchId"));
    r.name = C::text(row, QStringLiteral("name"));
    r.code = C::text(row, QStringLiteral("code"));
    r.isDefault = C::flag(row, QStringLiteral("isDefault"));
    r.isActive = C::flag(row, QStringLiteral("isActive"), true);
    r.sortOrder = C::integer(row, QStringLiteral("sortOrder"));
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    return r;
}
