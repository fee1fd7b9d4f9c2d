#pragma once

#include <QString>

// A period's counted invoices of one stored payment type: the type's code
// (a null text for the invoices stored without one), how many they are
// and the sum of their totals.
struct PaymentTypeTotalRow {
    QString paymentType;
    qint64 invoicesCount = 0;
    double totalAmount = 0.0;
};
