#pragma once

#include "foundation/refund_kind.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One returned line as the return document service stores it: quantity and
// price (the unit cost of a purchase return) in the product's base unit.
struct ReturnDraftLine {
    QString lineId;
    QString productId;
    double quantity = 0;
    double unitPrice = 0;
};

// A new sales or purchase return as handed to the return document service:
// everything its draft row, its lines and its "create" payload hold. The
// amounts are the caller's: the line subtotal, the share of the original
// invoice's discount, its tax percent, the total and the paid amount (the
// total).
struct ReturnDraftInput {
    QString organizationId;
    QString branchId;
    // The customer or supplier; blank or none for the walk-in partner.
    std::optional<QString> partnerId;
    std::vector<ReturnDraftLine> lines;
    std::optional<QString> notes;
    // The reason as typed, stored beside the note.
    std::optional<QString> returnReason;
    double lineSubtotal = 0;
    double discountAmount = 0;
    double taxPercent = 0;
    double total = 0;
    double paidAmount = 0;
    QString originalInvoiceId;
    RefundKind refund = RefundKind::Cash;
    QDateTime returnDate;
    QString returnId;
    QString userId;
};
