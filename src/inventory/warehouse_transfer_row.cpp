/*
 * Reads one row of the transfer log into its struct by column name. The warehouse names go through
 * the optional reader, the ids through the plain one, and the line count comes ready in the row
 * rather than being counted here.
 */
#include "inventory/warehouse_transfer_row.h"

#include "storage/row_columns.h"

WarehouseTransferRow WarehouseTransferRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    WarehouseTransferRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.fromWarehouseId = C::text(row, QStringLiteral("fromWarehouseId"));
    r.toWarehouseId = C::text(row, QStringLiteral("toWarehouseId"));
    r.fromWarehouseName = C::optionalText(row, QStringLiteral("fromWarehouseName"));
    r.toWarehouseName = C::optionalText(row, QStringLiteral("toWarehouseName"));
    r.transferDate = C::text(row, QStringLiteral("transferDate"));
    r.notes = C::optionalText(row, QStringLiteral("notes"));
    r.lineCount = C::integer(row, QStringLiteral("lineCount"));
    return r;
}
