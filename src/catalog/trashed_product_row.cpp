/*
 * Copies six texts from a row map into a TrashedProductRow; deletedAt is kept as text and not
 * parsed into a date here.
 */
#include "catalog/trashed_product_row.h"

#include "storage/row_columns.h"

TrashedProductRow TrashedProductRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    TrashedProductRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.name = C::text(row, QStringLiteral("name"));
    r.barcode = C::text(row, QStringLiteral("barcode"));
    r.unitName = C::text(row, QStringLiteral("unitName"));
    r.description = C::text(row, QStringLiteral("description"));
    r.deletedAt = C::text(row, QStringLiteral("deletedAt"));
    return r;
}
