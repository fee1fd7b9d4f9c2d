#pragma once

#include "reports/inventory_report_kind.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class InventoryService;
class ReportsService;

// What the six inventory report titles open with: the kind, the title and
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

    // The six titles in menu order, and the kind a title names.
    static const QStringList& titles();
    static std::optional<InventoryReportKind> kindOf(const QString& title);
    static QString titleOf(InventoryReportKind kind);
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
