#pragma once

#include "reports/report_number.h"

#include <QString>

// The figures of an inventory count: the stock now, the period's sold and
// returned quantities, stock + sold − returned, and the stock's value at
// cost. Sums keep the kind SQLite gives them (whole while every part is).
struct InventoryCountFigures {
    ReportNumber stockQty;
    ReportNumber qtySold;
    ReportNumber qtyReturned;
    ReportNumber totalQty;
    ReportNumber totalCost;
};

// A product of the count with its category's name ("-" without one).
struct InventoryProductCountRow {
    QString productId;
    QString name;
    QString categoryName;
    InventoryCountFigures figures;
};

// The count summed by category name ("-" for the products without one).
struct InventoryCategoryCountRow {
    QString categoryName;
    InventoryCountFigures figures;
};
