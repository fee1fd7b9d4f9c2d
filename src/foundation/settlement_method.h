#pragma once

#include <QMetaType>
#include <QString>

// How the money of a customer receipt or a supplier payment moved. The
// payments and the ledger rows keep the lower-case codes ("cash", "bank",
// "card", "wallet", "check"); the program works with the enum and turns one
// into the other only where it reads or writes them. A bank transfer goes to
// a bank account; a card payment is booked as a bank payment that the store
// may also keep in its cash box.
enum class SettlementMethod { Cash, Bank, Card, Wallet, Check };

Q_DECLARE_METATYPE(SettlementMethod)

namespace SettlementMethods {

// A stored or typed code, trimmed and lower-cased: the five codes are
// themselves; "transfer" and "wire" are Bank; null, blank or anything else
// is Cash. Never fails.
SettlementMethod fromStored(const QString& code);
// The code stored for the method.
QString toStored(SettlementMethod method);

} // namespace SettlementMethods
