#pragma once

#include "catalog/product_sale_unit_row.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <vector>

// Inserts a row with the given columns into a table of the real schema;
// every other NOT NULL column without a default gets 0 or the empty text,
// so tests name only the columns they care about.
class TestRows {
public:
    static void insert(QSqlDatabase& db, const QString& table, const QVariantMap& values);
    // Sale-unit rows as the catalogue reads them from the stored columns.
    static std::vector<ProductSaleUnitRow> saleUnits(const std::vector<QVariantMap>& columns);
};
