/*
 * Turns one row, a map keyed by column name, into a typed line through the RowColumns readers; a
 * name spelled differently here and in the query would not be found.
 */
#include "inventory/warehouse_transfer_line_row.h"

#include "storage/row_columns.h"

WarehouseTransferLineRow WarehouseTransferLineRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    WarehouseTransferLineRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.transferId = C::text(row, QStringLiteral("transferId"));
    r.productId = C::text(row, QStringLiteral("productId"));
    r.productName = C::optionalText(row, QStringLiteral("productName"));
    r.productBarcode = C::optionalText(row, QStringLiteral("productBarcode"));
    r.quantity = C::real(row, QStringLiteral("quantity"));
    return r;
}
