#pragma once

#include "foundation/document_side.h"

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
    QString paymentType;
    std::optional<QString> partnerId;
    std::optional<QString> partnerName;

    static InvoiceListRow fromMap(const QVariantMap& row, DocumentSide side);
};
