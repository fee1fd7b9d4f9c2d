#include "partners/ui/partner_balance_pill.h"

#include <QLabel>

QLabel* partnerBalancePill(const QString& text, bool owed, QWidget* parent) {
    auto* pill = new QLabel(text, parent);
    pill->setObjectName(QStringLiteral("partnerBalancePill"));
    pill->setProperty("owed", owed);
    pill->setStyleSheet(owed ? QStringLiteral("QLabel { color: #B91C1C; background: #FEE2E2; border: none; border-radius: 12px; padding: 4px 12px; font-weight: bold; }")
                             : QStringLiteral("QLabel { color: #15803D; background: #DCFCE7; border: none; border-radius: 12px; padding: 4px 12px; font-weight: bold; }"));
    return pill;
}
