/*
 * Maps refund codes to the enum and back; " CASH " reads as Cash and is written back as "cash".
 */
#include "foundation/refund_kind.h"

namespace RefundKinds {

RefundKind fromStored(const QString& code) {
    return code.trimmed().compare(QLatin1String("cash"), Qt::CaseInsensitive) == 0 ? RefundKind::Cash
                                                                                   : RefundKind::Credit;
}

QString toStored(RefundKind kind) {
    return kind == RefundKind::Cash ? QStringLiteral("cash") : QStringLiteral("credit");
}

} // namespace RefundKinds
