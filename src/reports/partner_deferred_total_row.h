#pragma once

#include <QString>

// A customer's or a supplier's deferred invoices of a period: the
// partner's name ("?" when the partner is gone), how many they are and the
// sum of their totals.
struct PartnerDeferredTotalRow {
    QString partnerName;
    qint64 invoicesCount = 0;
    double deferredTotal = 0.0;
};
