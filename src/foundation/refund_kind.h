#pragma once

#include <QMetaType>
#include <QString>

// How a return gives the money back: in cash over the counter (out of the
// cash box for a sale, into it for a purchase), or as credit on the
// partner's account. The rows keep the lower-case codes "cash" and "credit";
// the program works with the enum and turns one into the other only where it
// reads or writes them.
enum class RefundKind { Cash, Credit };

Q_DECLARE_METATYPE(RefundKind)

namespace RefundKinds {

// A stored code, trimmed and lower-cased: "cash" is Cash; anything else
// (null, blank, "credit", a code of a newer program) is Credit, the refund
// that moves no money through the box. Never fails.
RefundKind fromStored(const QString& code);
// The code stored for the kind: "cash" or "credit".
QString toStored(RefundKind kind);

} // namespace RefundKinds
