#pragma once

#include "foundation/payment_kind.h"

#include <QString>
#include <optional>

// One hit of the returns desk's one-box search: a product, an invoice or a
// partner.
struct ReturnSearchHit {
    // "product", "invoice" or "partner".
    QString hitType;
    QString id;
    QString title;
    QString subtitle;
    // Product hits: the product, and the barcode the subtitle shows (blank
    // when the product has none).
    QString productId;
    QString barcode;
    // Invoice hits.
    QString invoiceId;
    // The invoice's raw number; none when it has none.
    std::optional<qint64> invoiceNumber;
    std::optional<QString> customerId; // sales only
    std::optional<QString> supplierId; // purchases only
    PaymentKind paymentKind = PaymentKind::Cash;
    QString invoiceDate;
    double total = 0;
    std::optional<QString> partnerName;
    // Partner hits.
    QString partnerId;
};
