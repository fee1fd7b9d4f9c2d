#pragma once

#include "foundation/document_side.h"
#include "foundation/invoice_payment_split_input.h"
#include "invoicing/invoice_print_line.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Everything the invoice PDF, the invoice details sheet and the reports need
// to show one saved sales or purchase invoice.
struct InvoicePrintPayload {
    // The stored header row with all its columns.
    QVariantMap invoice;
    // The stored lines, in the order the database returned them.
    QList<InvoicePrintLine> items;
    // "sale" or "purchase", as asked for.
    QString type;
    // The customer's (sale) or supplier's (purchase) name.
    std::optional<QString> partnerName;
    // The invoice's warehouse; for an invoice without one, the branch's
    // default warehouse.
    std::optional<QString> warehouseName;
    // The stored splits in entry order; the type "cash" when none was
    // stored, otherwise as stored (not normalised).
    QList<InvoicePaymentSplitInput> paymentSplits;

    DocumentSide side() const {
        return type == QLatin1String("sale") ? DocumentSide::Sale : DocumentSide::Purchase;
    }

    // The six-key map: invoice, items, type, partnerName, warehouseName,
    // paymentSplits (maps of paymentType and amount).
    QVariantMap toVariantMap() const;
};
