/*
 * Turns an account kind into fixed table and column names through three parallel switches, so a
 * kind must be handled alike in all three.
 */
#include "banking/banking_tables.h"

QString BankingTables::accountTable(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return QStringLiteral("wallets");
    case FinanceAccountKind::Card:
        return QStringLiteral("payment_cards");
    // Bank leaves the switch and shares the final return, so a value outside the enum also gets
    // the bank name and the function still returns a text.
    case FinanceAccountKind::Bank:
        break;
    }
    return QStringLiteral("banks");
}

QString BankingTables::movementTable(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return QStringLiteral("wallet_movements");
    case FinanceAccountKind::Card:
        return QStringLiteral("card_movements");
    case FinanceAccountKind::Bank:
        break;
    }
    return QStringLiteral("bank_movements");
}

QString BankingTables::accountColumn(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return QStringLiteral("walletId");
    case FinanceAccountKind::Card:
        return QStringLiteral("cardId");
    case FinanceAccountKind::Bank:
        break;
    }
    return QStringLiteral("bankId");
}
