#pragma once

#include "reports/report_number.h"

#include <QString>

// A product of the inventory report: its name, the stock counted (its
// kept total over all warehouses, or its quantity in one), its cost and
// sale prices as stored (none when not set) and the stock's value at cost.
struct InventoryReportRow {
    QString name;
    ReportNumber stockQty;
    ReportNumber costPrice;
    ReportNumber salePrice;
    ReportNumber stockValue;
};
