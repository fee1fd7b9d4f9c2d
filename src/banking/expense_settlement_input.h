#pragma once

#include "banking/cheque_draft.h"

#include <QString>
#include <optional>

// The non-cash side of an expense, handed over once the expense is stored.
// partnerName is the payee or description as the caller gives it.
struct ExpenseSettlementInput {
    QString expenseId;
    std::optional<QString> paymentType;
    double amount = 0;
    std::optional<ChequeDraft> cheque;
    std::optional<QString> bankId;
    std::optional<QString> cardId;
    std::optional<QString> walletId;
    std::optional<QString> referenceNumber;
    std::optional<QString> notes;
    std::optional<QString> partnerName;
};
