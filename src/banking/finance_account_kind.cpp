/*
 * Converts account kinds to their short codes and back, and the three codes it writes read back as
 * the same kinds.
 */
#include "banking/finance_account_kind.h"

FinanceAccountKind FinanceAccountKinds::fromCode(const QString& code) {
    // Case and outer spaces are ignored: " Card " reads as Card.
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("wallet")) {
        return FinanceAccountKind::Wallet;
    }
    if (c == QLatin1String("card")) {
        return FinanceAccountKind::Card;
    }
    // Blank and unknown codes land here too, without any error.
    return FinanceAccountKind::Bank;
}

QString FinanceAccountKinds::code(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return QStringLiteral("wallet");
    case FinanceAccountKind::Card:
        return QStringLiteral("card");
    case FinanceAccountKind::Bank:
        break;
    }
    return QStringLiteral("bank");
}
