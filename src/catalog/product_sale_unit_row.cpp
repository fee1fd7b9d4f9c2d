/*
 * Turns one query result row into a ProductSaleUnitRow, reading column by column through
 * RowColumns. The caller's SELECT must use these column names.
 */
#include "catalog/product_sale_unit_row.h"

#include "catalog/sale_unit_factor.h"
#include "storage/row_columns.h"

ProductSaleUnitRow ProductSaleUnitRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    ProductSaleUnitRow u;
    u.id = C::text(row, QStringLiteral("id"));
    u.organizationId = C::text(row, QStringLiteral("organizationId"));
    u.branchId = C::text(row, QStringLiteral("branchId"));
    u.productId = C::text(row, QStringLiteral("productId"));
    u.unitName = C::text(row, QStringLiteral("unitName"));
    // The factor takes another way than the other numbers: SaleUnitFactor::read gets the raw
    // value, so its rules decide what an odd one becomes.
    u.toBaseFactor = SaleUnitFactor::read(row.value(QStringLiteral("toBaseFactor")));
    u.parentUnitName = C::optionalText(row, QStringLiteral("parentUnitName"));
    u.qtyInParent = C::optionalReal(row, QStringLiteral("qtyInParent"));
    u.barcode = C::optionalText(row, QStringLiteral("barcode"));
    u.salePrice = C::optionalReal(row, QStringLiteral("salePrice"));
    u.costPrice = C::optionalReal(row, QStringLiteral("costPrice"));
    u.sortOrder = C::integer(row, QStringLiteral("sortOrder"));
    u.createdAt = C::text(row, QStringLiteral("createdAt"));
    return u;
}
