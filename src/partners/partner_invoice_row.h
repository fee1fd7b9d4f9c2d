#pragma once

#include <QString>

// One invoice of a partner report: a sale of a customer or a purchase from a
// supplier in the period.
struct PartnerInvoiceRow {
    QString id;
    QString invoiceDate; // as stored
    double total = 0.0;
    QString paymentType; // a payment-type code as stored
};
