/*
 * Turns settlement codes into the enum and back by comparing a trimmed, lower-cased copy. Unlike
 * in PaymentKinds, "card" keeps a value of its own here and does not merge into Wallet.
 */
#include "foundation/settlement_method.h"

namespace SettlementMethods {

SettlementMethod fromStored(const QString& code) {
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("bank") || c == QLatin1String("transfer") || c == QLatin1String("wire")) {
        return SettlementMethod::Bank;
    }
    if (c == QLatin1String("card")) {
        return SettlementMethod::Card;
    }
    if (c == QLatin1String("wallet")) {
        return SettlementMethod::Wallet;
    }
    if (c == QLatin1String("check")) {
        return SettlementMethod::Check;
    }
    return SettlementMethod::Cash;
}

QString toStored(SettlementMethod method) {
    switch (method) {
    case SettlementMethod::Cash:
        // Cash leaves the switch to share the final return with any value outside the enumerators,
        // matching the fallback of fromStored.
        break;
    case SettlementMethod::Bank:
        return QStringLiteral("bank");
    case SettlementMethod::Card:
        return QStringLiteral("card");
    case SettlementMethod::Wallet:
        return QStringLiteral("wallet");
    case SettlementMethod::Check:
        return QStringLiteral("check");
    }
    return QStringLiteral("cash");
}

} // namespace SettlementMethods
