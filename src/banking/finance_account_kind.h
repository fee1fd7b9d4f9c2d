#pragma once

#include <QString>

// The three kinds of finance account. A kind code other than "wallet" or
// "card" reads as a bank.
enum class FinanceAccountKind { Bank, Wallet, Card };

class FinanceAccountKinds {
public:
    static FinanceAccountKind fromCode(const QString& code);
    static QString code(FinanceAccountKind kind);
};
