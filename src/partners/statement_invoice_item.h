#pragma once

#include <QString>
#include <QVariant>

// One item line of an invoice named by a statement. Product name and unit
// are null when the product row is gone.
struct StatementInvoiceItem {
    QString invoiceId;
    QString productId;
    QVariant productName;
    double quantity = 0.0;
    double unitPrice = 0.0; // purchases: the unit cost
    double lineTotal = 0.0;
    QVariant entryUnitName;
    QVariant toBaseFactor;
    QVariant productUnitName;
};
