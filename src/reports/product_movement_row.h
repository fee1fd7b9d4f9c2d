#pragma once

#include "reports/stock_movement_report_row.h"

#include <QString>

// A chosen product's stock movement of a period, with the name of the
// warehouse it moved in (empty when none is known).
struct ProductMovementRow {
    StockMovementReportRow movement;
    QString warehouseName;
};
