#pragma once

#include "banking/cheque_draft.h"
#include "foundation/payment_kind.h"

#include <QString>
#include <optional>

// The non-cash side of an expense, handed over once the expense is stored.
// partnerName is the payee or description as the caller gives it. Bank with
// a bank account is a bank transfer; Bank without one is the card.
struct ExpenseSettlementInput {
    QString expenseId;
    PaymentKind paymentKind = PaymentKind::Cash;
    double amount = 0;
    std::optional<ChequeDraft> cheque;
    std::optional<QString> bankId;
    std::optional<QString> cardId;
    std::optional<QString> walletId;
    std::optional<QString> referenceNumber;
    std::optional<QString> notes;
    std::optional<QString> partnerName;
};
