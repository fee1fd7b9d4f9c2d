#pragma once

#include <QtGlobal>

// The counted sales or purchase invoices of a period: how many, the sum of
// their totals and the mean total (0 for a period without any).
struct InvoicePeriodSummary {
    qint64 invoicesCount = 0;
    double total = 0.0;
    double average = 0.0;
};
