#pragma once

#include "banking/finance_account_kind.h"

#include <QString>

// Table and column names of each account kind, for the banking service.
class BankingTables {
public:
    static QString accountTable(FinanceAccountKind kind);
    static QString movementTable(FinanceAccountKind kind);
    // bankId, walletId or cardId.
    static QString accountColumn(FinanceAccountKind kind);
};
