#pragma once

#include "reports/warehouse_stock_report.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <optional>

class DomainContext;

// What the full inventory report lists: the warehouse (or all), the kind
// filter, the search and the table column it is sorted by (the columns of
// WarehouseStockReport::sortedFiltered; ties by name then id, ascending
// whatever the direction).
struct WarehouseStockQuery {
    QString warehouseId = WarehouseStockReport::allWarehousesId();
    WarehouseStockFilter filter = WarehouseStockFilter::all;
    QString search;
    int sortColumn = 6;
    bool ascending = false;
};

// Where the next page starts: the last row's sort value, name and id.
struct WarehouseStockCursor {
    QVariant key;
    QString name;
    QString id;
};

// One page of the report: its rows in the asked order (with the active
// warehouses and the chosen one's name) and where the next page starts,
// none after the last.
struct WarehouseStockPage {
    WarehouseStockReport report;
    std::optional<WarehouseStockCursor> next;
};

// The full inventory report read one page at a time in SQL, so opening it
// reads one page of products and their warehouse rows whatever the size of
// the catalogue. Pages follow on from the previous page's last row (its
// sort value, name and id), so a save between two pages neither repeats nor
// skips a row whose place did not change. With all warehouses a product's
// quantity is its kept total, the sum of all its warehouse rows (negative
// ones included). The figures of all warehouses without a search come from
// the kept stock figures, else from one grouped read of the same rows.
class WarehouseStockPages {
public:
    static constexpr int kPageRows = 200;

    struct Scope {
        QString organizationId;
        QString branchId;
    };

    // For the working session (required).
    static WarehouseStockPage page(DomainContext& context, const WarehouseStockQuery& query,
                                   const std::optional<WarehouseStockCursor>& after, int limit = kPageRows);
    // The figures of every row the query lists.
    static WarehouseStockStats figures(DomainContext& context, const WarehouseStockQuery& query);
    // How many products the warehouse lists without filter or search.
    static qint64 total(DomainContext& context, const QString& warehouseId);
    // The session's scope, for a reader on a connection of its own.
    static Scope scopeOf(DomainContext& context);

    // The same on a given connection and scope; `warehouses` names the
    // distribution (the active ones).
    static WarehouseStockPage pageOn(QSqlDatabase& db, const Scope& scope, const std::vector<WarehouseRow>& warehouses,
                                     const WarehouseStockQuery& query, const std::optional<WarehouseStockCursor>& after,
                                     int limit = kPageRows);
    static WarehouseStockStats figuresOn(QSqlDatabase& db, const Scope& scope, const WarehouseStockQuery& query);
    // Every row the query lists, page after page, into `into`; false when
    // `cancel` was set between two pages. `progress` hears of each page.
    static bool readAllOn(QSqlDatabase& db, const Scope& scope, const std::vector<WarehouseRow>& warehouses,
                          const WarehouseStockQuery& query, WarehouseStockReport& into,
                          const std::function<void(qint64 read)>& progress, const std::atomic_bool& cancel);
};
