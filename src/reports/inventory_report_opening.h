#pragma once

#include "foundation/report_id.h"
#include "reports/inventory_report_kind.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class InventoryService;
class ReportsService;

// What the six inventory reports open with: the kind, the title and
// description shown, and the live parameters with the first rows already
// read. The product-based kinds are given the products picked first.
class InventoryReportOpening {
public:
    struct Picked {
        QString id;
        QString name;
    };
    struct Request {
        QString title;
        QDate from;
        QDate to;
        std::optional<QString> initialWarehouseId;
        // The products picked for the product-based kinds, in pick order.
        std::vector<Picked> products;
        QDate today = QDate::currentDate();
    };
    struct Opened {
        InventoryReportKind kind = InventoryReportKind::stock;
        QString title;
        QString description;
        InventoryReportLive live;
    };

    // The six reports in menu order, the kind a report opens (none for the
    // other reports), the report of a kind and its title.
    static const QList<ReportId>& reports();
    static std::optional<InventoryReportKind> kindOf(ReportId report);
    static ReportId reportOf(InventoryReportKind kind);
    static QString titleOf(InventoryReportKind kind);
    // The title a screen of the kind opens with for the products picked:
    // the product movement names its one product.
    static QString titleFor(InventoryReportKind kind, const std::vector<Picked>& products);
    static bool needsProducts(InventoryReportKind kind);
    static QString descriptionOf(InventoryReportKind kind);

    // The live parameters before the first query: the warehouse (the
    // initial one when it is an active warehouse, for the stock and count
    // kinds only; else all warehouses), the period (the expiry report's end
    // moved to today + 90 days when it is not after today), the products.
    static Opened prepare(InventoryService& inventory, InventoryReportKind kind, const Request& request);
    // prepare, then the kind's first query. Failures propagate.
    static Opened open(ReportsService& reports, InventoryService& inventory, InventoryReportKind kind,
                       const Request& request);
};
