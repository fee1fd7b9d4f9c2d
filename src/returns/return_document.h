#pragma once

#include "returns/return_document_line.h"

#include <QString>
#include <optional>
#include <vector>

// One saved sales or purchase return with its lines, for viewing,
// reprinting and editing (an edit voids it and records a new one).
struct ReturnDocument {
    QString id;
    QString returnDate;
    double total = 0;
    double lineSubtotal = 0;
    // The share of the original invoice's discount and its tax percent.
    double discountAmount = 0;
    double taxPercent = 0;
    // The customer (sales) or supplier (purchases).
    QString partnerId;
    std::optional<QString> partnerName;
    QString originalInvoiceId;
    // None when the original invoice is gone.
    std::optional<qint64> originalInvoiceNumber;
    // The stored refund code; RefundKinds::fromStored reads it.
    QString refundPaymentType;
    // "draft", "posted" or "voided"; a missing status reads "posted".
    QString returnStatus;
    QString returnReason;
    QString notes;
    // Ordered by product name without regard to case.
    std::vector<ReturnDocumentLine> items;
};
