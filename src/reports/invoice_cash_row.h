#pragma once

#include <QString>

// A cash row against an invoice: a customer's receipt for a sale or a
// payment to a supplier for a purchase, with its local-time date text, its
// amount, its stored description and the invoice's id.
struct InvoiceCashRow {
    QString transactionDate;
    double amount = 0.0;
    QString description;
    QString invoiceId;
};
