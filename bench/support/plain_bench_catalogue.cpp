/*
 * Fills the products table with rows that differ only in id, name, barcode and sort order. One
 * prepared INSERT is bound anew for each product inside a single transaction, which spares SQLite
 * a commit per row, and ANALYZE then gathers the statistics its query planner chooses by.
 */
#include "support/plain_bench_catalogue.h"

#include "foundation/local_timestamp.h"
#include "storage/sql.h"

#include <QSqlQuery>

void PlainBenchCatalogue::build(QSqlDatabase& db, const QString& organizationId, const QString& branchId, int count) {
    const QString now = LocalTimestamp::now();
    Sql::exec(db, QStringLiteral("BEGIN"));
    QSqlQuery product(db);
    product.prepare(QStringLiteral("INSERT INTO products (id, organizationId, branchId, name, salePrice, costPrice, "
                                   "stockQty, barcode, unitName, sortOrder, createdAt) VALUES (?, ?, ?, ?, 10, 6, 0, ?, "
                                   "'piece', ?, ?)"));
    for (int i = 0; i < count; ++i) {
        product.bindValue(0, QStringLiteral("p-") + QString::number(i));
        product.bindValue(1, organizationId);
        product.bindValue(2, branchId);
        product.bindValue(3, QStringLiteral("Product ") + QString::number(i));
        // Position 4 counts placeholders, not columns, as the prices and the stock stand in the
        // SQL itself. Product 7 gets 6281000000007.
        product.bindValue(4, QString::number(6281000000000LL + i));
        product.bindValue(5, i);
        product.bindValue(6, now);
        product.exec();
    }
    Sql::exec(db, QStringLiteral("COMMIT"));
    Sql::exec(db, QStringLiteral("ANALYZE"));
}
