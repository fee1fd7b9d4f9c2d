#pragma once

#include "foundation/payment_kind.h"

#include <QString>
#include <optional>

// What may still be returned of one product of one invoice: the product's
// lines on the invoice taken together. The invoice and partner fields are
// filled by the listings that span invoices.
struct ReturnableLine {
    QString invoiceId;
    std::optional<qint64> invoiceNumber;
    QString invoiceDate;
    // The invoice's payment kind (its stored code read).
    PaymentKind paymentKind = PaymentKind::Cash;
    QString partnerId;
    std::optional<QString> partnerName;
    QString productId;
    // None when the product is gone.
    std::optional<QString> productName;
    QString barcode;
    QString imagePath;
    // The entered unit of the invoice's largest line of the product, else
    // the product's unit name, else "وحدة".
    QString unitLabel;
    // The price of the invoice's largest line of the product.
    double unitPrice = 0;
    double soldQty = 0;
    // What posted returns of the invoice took back.
    double returnedQty = 0;
    double remainingQty = 0;

    // "<invoiceId>|<productId>": the returns desk keys its cart by it.
    QString lineKey() const { return invoiceId + QLatin1Char('|') + productId; }
};
