/*
 * Matches payment codes against fixed spellings on a trimmed, lower-cased copy and writes one
 * spelling per kind. The two directions are not mirror images: " Wire " reads as Bank and is
 * written back as "bank".
 */
#include "foundation/payment_kind.h"

namespace PaymentKinds {

PaymentKind fromStored(const QString& code) {
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("bank") || c == QLatin1String("transfer") || c == QLatin1String("wire")) {
        return PaymentKind::Bank;
    }
    if (c == QLatin1String("wallet") || c == QLatin1String("card")) {
        return PaymentKind::Wallet;
    }
    if (c == QLatin1String("check")) {
        return PaymentKind::Check;
    }
    if (c == QLatin1String("deferred")) {
        return PaymentKind::Deferred;
    }
    if (c == QLatin1String("split")) {
        return PaymentKind::Split;
    }
    return PaymentKind::Cash;
}

QString toStored(PaymentKind kind) {
    switch (kind) {
    case PaymentKind::Cash:
        return QStringLiteral("cash");
    case PaymentKind::Bank:
        return QStringLiteral("bank");
    case PaymentKind::Wallet:
        return QStringLiteral("wallet");
    case PaymentKind::Check:
        return QStringLiteral("check");
    case PaymentKind::Deferred:
        return QStringLiteral("deferred");
    case PaymentKind::Split:
        return QStringLiteral("split");
    }
    // Reached only by a value outside the six enumerators, such as one cast from an integer; it
    // gets the same fallback as an unknown code.
    return QStringLiteral("cash");
}

} // namespace PaymentKinds
