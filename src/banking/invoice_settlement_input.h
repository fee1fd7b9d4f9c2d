#pragma once

#include "banking/cheque_draft.h"
#include "banking/payment_split_item.h"
#include "foundation/document_side.h"
#include "foundation/payment_kind.h"

#include <QString>
#include <optional>
#include <vector>

// The non-cash side of a new sales or purchase invoice, handed over once the
// invoice is stored. With splits, each part goes to the instrument of its
// payment type; without, the whole paid amount goes to the instrument of
// the invoice's payment kind. In banking, the Bank kind is the card.
struct InvoiceSettlementInput {
    QString invoiceId;
    DocumentSide side = DocumentSide::Sale;
    PaymentKind paymentKind = PaymentKind::Cash;
    double paidAmount = 0;
    std::vector<PaymentSplitItem> paymentSplits;
    std::optional<ChequeDraft> cheque;
    std::optional<QString> cardId;
    double feeAmount = 0;
    std::optional<QString> walletId;
    std::optional<QString> referenceNumber;
    std::optional<QString> notes;
    std::optional<QString> partnerId;
    std::optional<QString> partnerName;
};
