#pragma once

#include "banking/cheque_draft.h"
#include "foundation/settlement_method.h"

#include <QString>
#include <optional>

// The non-cash side of a customer receipt or supplier payment voucher,
// handed over once the voucher is stored. Bank with a bank account is a bank
// transfer; Bank without one is the card, as Card is.
struct PartnerSettlementInput {
    QString paymentId;
    bool isCustomer = true;
    SettlementMethod method = SettlementMethod::Cash;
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
