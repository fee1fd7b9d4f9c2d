/*
 * Flattens a whole print payload into nested variant maps and lists, leaving each line to its own
 * toVariantMap and building the split maps here.
 */
#include "invoicing/invoice_print_payload.h"

#include <QVariantList>

QVariantMap InvoicePrintPayload::toVariantMap() const {
    QVariantList lines;
    for (const InvoicePrintLine& line : items) {
        lines.append(line.toVariantMap());
    }
    QVariantList splits;
    for (const InvoicePaymentSplitInput& split : paymentSplits) {
        QVariantMap map;
        // The kind goes in through PaymentKinds::toStored, not as an enum value.
        map.insert(QStringLiteral("paymentType"), PaymentKinds::toStored(split.paymentKind()));
        map.insert(QStringLiteral("amount"), split.amount());
        splits.append(map);
    }
    // Empty lines or splits stay empty lists, and a missing partner or warehouse name becomes an
    // invalid QVariant under its key.
    QVariantMap map;
    map.insert(QStringLiteral("invoice"), invoice);
    map.insert(QStringLiteral("items"), lines);
    map.insert(QStringLiteral("type"), type);
    map.insert(QStringLiteral("partnerName"), partnerName ? QVariant(*partnerName) : QVariant());
    map.insert(QStringLiteral("warehouseName"), warehouseName ? QVariant(*warehouseName) : QVariant());
    map.insert(QStringLiteral("paymentSplits"), splits);
    return map;
}
