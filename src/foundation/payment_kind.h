#pragma once

#include <QMetaType>
#include <QString>

// How an invoice (or one split of it) was paid. The database rows and the
// outbox payloads keep the lower-case codes ("cash", "bank", "wallet",
// "check", "deferred", "split"); the program works with the enum and turns
// one into the other only where it reads or writes them, through the two
// functions below. Deferred is the sale or purchase left on the partner's
// account (on credit).
enum class PaymentKind { Cash, Bank, Wallet, Check, Deferred, Split };

Q_DECLARE_METATYPE(PaymentKind)

namespace PaymentKinds {

// A stored or typed code: trimmed and lower-cased; null or empty is Cash;
// "transfer" and "wire" are Bank; "card" is Wallet; the six codes are
// themselves. Anything else (a row written by a newer or a broken program)
// reads as Cash, the kind that keeps no open amount and no instrument, so a
// stray code can neither crash a screen nor invent a debt. Never fails.
PaymentKind fromStored(const QString& code);
// The code stored for the kind.
QString toStored(PaymentKind kind);

// True when the payment moves money at once: neither deferred nor split.
inline bool postsToCashBox(PaymentKind kind) {
    return kind != PaymentKind::Deferred && kind != PaymentKind::Split;
}

} // namespace PaymentKinds
