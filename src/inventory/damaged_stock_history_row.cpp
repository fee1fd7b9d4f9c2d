#include "inventory/damaged_stock_history_row.h"

#include "storage/row_columns.h"

#include <cmath>

DamagedStockHistoryRow DamagedStockHistoryRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    DamagedStockHistoryRow r;
    r.movementDate = C::text(row, QStringLiteral("movementDate"));
    r.productName = C::text(row, QStringLiteral("productName"));
    // The listing signs "out" movements; a write-off reads as the amount
    // that left the warehouse.
    r.signedQuantity = C::real(row, QStringLiteral("quantity"));
    r.quantity = std::fabs(r.signedQuantity);
    r.warehouseName = C::text(row, QStringLiteral("warehouseName"));
    r.reason = C::text(row, QStringLiteral("reason"));
    return r;
}
