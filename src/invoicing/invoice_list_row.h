#pragma once

#include "foundation/document_side.h"
#include "foundation/payment_kind.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// One invoice of a listing (ribbon, archive, partner screens): the partner
// is the customer of a sale or the supplier of a purchase.
struct InvoiceListRow {
    QString id;
    std::optional<qint64> invoiceNumber;
    QString invoiceDate;
    double total = 0;
    // The stored code read by PaymentKinds::fromStored.
    PaymentKind paymentKind = PaymentKind::Cash;
    std::optional<QString> partnerId;
    // None for the system walk-in partner: its stored name is not shown, each
    // screen shows its own walk-in caption in its own language.
    std::optional<QString> partnerName;
    // The invoice's partner is the system walk-in customer or supplier.
    bool isWalkIn = false;

    // The listing columns (id, invoiceNumber, invoiceDate, total,
    // paymentType, customerId / supplierId, customerName / supplierName);
    // the walk-in partner is told by its id within the organization.
    static InvoiceListRow fromMap(const QVariantMap& row, DocumentSide side, const QString& organizationId);
};
