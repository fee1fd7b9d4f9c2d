#pragma once

#include <QSqlDatabase>
#include <QString>

// A catalogue written straight into the products table in one transaction,
// for the benchmarks that need many products and nothing else: ids "p-<i>",
// names "Product <i>", barcodes 6281000000000 + i, sale price 10, cost 6, no
// stock; then ANALYZE.
class PlainBenchCatalogue {
public:
    static void build(QSqlDatabase& db, const QString& organizationId, const QString& branchId, int count);
};
