#pragma once

#include "printing/report_row.h"

#include <QDate>
#include <QVariant>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The six inventory reports, in menu order (the position is the kind's
// index).
enum class InventoryReportKind { stock, byCategory, singleProduct, expiry, damaged, productMovement };

// Where the stock report's next page starts: the last row's sort value,
// name and product id.
struct InventoryPageCursor {
    QVariant key;
    QString name;
    QString id;
};

// The live parameters of one open inventory report: its rows and what they
// were read for. The report screen changes them in place.
struct InventoryReportLive {
    QList<ReportRow> rows;
    // The warehouse label of the header and the PDF title ("كل المخازن"
    // for all warehouses).
    QString name;
    // None (or an empty text) for all warehouses.
    std::optional<QString> warehouseId;
    // The chosen products in the order picked (product-based kinds only).
    QStringList productIds;
    // Their names joined with "، ".
    QString productName;
    QDate from;
    QDate to;
    // The stock report reads its rows a page at a time: where the page
    // after the rows starts, none after the last.
    std::optional<InventoryPageCursor> next;

    bool allWarehouses() const { return !warehouseId || warehouseId->trimmed().isEmpty(); }
};
