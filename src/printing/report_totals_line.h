#pragma once

#include <QString>

// One line of a receipt-style totals block: the label (without a colon),
// the value as already formatted, and whether the value prints bold.
struct ReportTotalsLine {
    bool emphasize = false;
    QString label;
    QString value;
};

// One line of an invoice on a receipt roll, all texts already formatted.
struct ThermalInvoiceLine {
    QString name;
    QString qty;
    QString unitPrice;
    QString lineTotal;
};
