#pragma once

#include <QString>

// One stock movement of a period as stored: its local-time date text, its
// direction ("in", "out" in any case, or another stored kind), its
// quantity, the kind and id of the document it came from, and the
// product's name ("?" when the product is gone).
struct StockMovementReportRow {
    QString movementDate;
    QString movementType;
    double quantity = 0.0;
    QString referenceType;
    QString referenceId;
    QString productName;
};
