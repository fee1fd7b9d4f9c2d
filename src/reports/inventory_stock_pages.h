#pragma once

#include "reports/inventory_report_kind.h"
#include "reports/inventory_report_table.h"

#include <QSqlDatabase>
#include <atomic>
#include <functional>
#include <optional>

// What the stock report lists: every product that is not frozen (all
// warehouses: its total, the sum of its warehouse rows, negative ones
// included) or the products with stock in one warehouse; the item-name
// search; and the table column it is sorted by (0 name, 1 quantity, 2 cost,
// 3 sale, 4 value; none: value, largest first), ties by name then id.
struct InventoryStockQuery {
    std::optional<QString> warehouseId;
    QString search;
    std::optional<int> sortColumn;
    bool ascending = false;
};

struct InventoryStockPage {
    QList<ReportRow> rows; // name, stockQty, costPrice, salePrice, stockValue
    std::optional<InventoryPageCursor> next;
};

// The stock report read one page at a time in SQL, each page after the
// previous one's last row, so a save between pages neither repeats nor
// skips a row whose place did not change. A service has no stock value.
// The figures (count, absolute quantity, value, out of stock) of all
// warehouses without a search come from the kept stock figures, else from
// one grouped read of the same rows.
class InventoryStockPages {
public:
    static constexpr int kPageRows = 200;

    // On a given connection and scope (ReportsService checks the right
    // and gives its own; a reader on a worker has its own connection).
    static InventoryStockPage pageOn(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                     const InventoryStockQuery& query, const std::optional<InventoryPageCursor>& after,
                                     int limit = kPageRows);
    static InventoryReportStats figuresOn(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                          const InventoryStockQuery& query);
    // Every listed row, page after page; none when `cancel` was set
    // between two pages. `progress` hears of each page.
    static std::optional<QList<ReportRow>> allOn(QSqlDatabase& db, const QString& organizationId,
                                                 const QString& branchId, const InventoryStockQuery& query,
                                                 const std::function<void(qint64 read)>& progress,
                                                 const std::atomic_bool& cancel);
};
