#pragma once

#include "banking/cheque_draft.h"

#include <QString>
#include <optional>

// The non-cash side of a customer receipt or supplier payment voucher,
// handed over once the voucher is stored. Payment type "bank" with a bank
// account is a bank transfer; "bank" without one is the card.
struct PartnerSettlementInput {
    QString paymentId;
    bool isCustomer = true;
    std::optional<QString> paymentType;
    double amount = 0;
    std::optional<ChequeDraft> cheque;
    std::optional<QString> bankId;
    std::optional<QString> cardId;
    double feeAmount = 0;
    std::optional<QString> walletId;
    std::optional<QString> referenceNumber;
    std::optional<QString> notes;
    std::optional<QString> partnerId;
    std::optional<QString> partnerName;
};
