#pragma once

#include <QString>
#include <QtGlobal>

// One group of a period's purchase invoices: a supplier's deferred
// purchases, or the purchases of one payment type.
struct PurchaseTotalsRow {
    QString label; // the supplier's name ("?" when gone) or the payment-type code
    qint64 invoicesCount = 0;
    double total = 0.0;
};
