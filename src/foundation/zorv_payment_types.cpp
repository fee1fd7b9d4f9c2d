/*
 * A round trip through PaymentKind normalises the code: " Card " becomes "wallet".
 */
#include "foundation/zorv_payment_types.h"

#include "foundation/payment_kind.h"

QString ZorvPaymentTypes::normalize(const QString& code) {
    return PaymentKinds::toStored(PaymentKinds::fromStored(code));
}
