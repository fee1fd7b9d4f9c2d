#include "foundation/zorv_payment_types.h"

QString ZorvPaymentTypes::normalize(const QString& code) {
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("transfer") || c == QLatin1String("wire")) {
        return bank;
    }
    if (c == QLatin1String("card")) {
        return wallet;
    }
    if (c == cash || c == bank || c == wallet || c == check || c == deferred || c == split) {
        return c;
    }
    return cash;
}
