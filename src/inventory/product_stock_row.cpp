#include "inventory/product_stock_row.h"

#include "storage/row_columns.h"

ProductStockRow ProductStockRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    ProductStockRow r;
    r.productId = C::text(row, QStringLiteral("productId"));
    r.warehouseId = C::text(row, QStringLiteral("warehouseId"));
    // A stored null reads as none in stock.
    r.qty = C::real(row, QStringLiteral("qty"));
    return r;
}
