#pragma once

#include "reports/product_profit_row.h"
#include "reports/report_period.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

// Profit by product of a period as bound statements on a given connection,
// so the same rows read on the interface connection and on a worker's own
// connection (a long period read off the interface thread).
//
// A row per product sold in the period (ProductProfitRow), ordered by
// name. Frozen products are left out. With a warehouse only the invoices of
// that warehouse count.
//
// The sums come from the kept product sales of whole years and months and
// from the invoices of the days around them (ProductSalesPeriodPlan), read
// and joined to the catalogue by ProductPeriodSales; they equal one grouped
// read of every item line of the period (`groupedRows`).
class ProductProfitReader {
public:
    struct Request {
        QString databasePath;
        QString organizationId;
        QString branchId;
        QDate from;
        QDate to;
        std::optional<QString> warehouseId;
    };
    struct Result {
        QList<ProductProfitRow> rows;
        // The engine's words of a failure; the rows are then empty.
        QString failure;
    };

    // The period's sums per product as one statement and its values: a row
    // (pid, n, q, r) per product with kept or stamped sales in the period,
    // frozen or not and gone or not: its item lines (0 or less when they all
    // went again, so the product sold nothing), quantity and line totals.
    // The statement is empty when no piece of the period can hold a sale.
    // The period's days must be valid.
    struct ProductSums {
        QString sql;
        QVariantList binds;
    };
    static ProductSums productSums(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                   const ReportPeriod& period, const std::optional<QString>& warehouseId);
    static QList<ProductProfitRow> rows(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                 const ReportPeriod& period, const std::optional<QString>& warehouseId);
    // Every item line of the period grouped by product in one statement.
    static QList<ProductProfitRow> groupedRows(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                        const ReportPeriod& period, const std::optional<QString>& warehouseId);
    // Reads on a read-only connection of its own, kept open between reads
    // with its schema but not its pages (KeptReadConnections), its page
    // cache kCacheKiB while it reads.
    static Result read(const Request& request);
    static constexpr int kCacheKiB = 16 * 1024;
    // Whether the file can be opened a second time (not an in-memory one).
    static bool readableElsewhere(const QString& databasePath);
};
