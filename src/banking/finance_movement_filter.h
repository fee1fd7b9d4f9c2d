#pragma once

#include "banking/finance_account_kind.h"
#include "banking/finance_movement_query.h"

#include <QDate>
#include <QString>
#include <optional>

// What the finance movement query is narrowed by: one account kind or all,
// a direction ("in" or "out", tapped again to clear), the partner and
// invoice texts, an amount range typed as text and a due period.
class FinanceMovementFilter {
public:
    std::optional<FinanceAccountKind> kind;
    std::optional<QString> flow;
    QString partnerText;
    QString invoiceText;
    QString minAmountText;
    QString maxAmountText;
    std::optional<QDate> from;
    std::optional<QDate> to;

    // A direction chip: sets that direction, or clears it when it was set.
    void tapFlow(const QString& direction);

    // Blank texts are left out; an amount is read as the finance dialogs
    // read amounts ("2,5" is 2.5) and left out when it does not read.
    FinanceMovementQuery query() const;

    // "كل الحسابات" or the kind's word.
    QString accountLabel() const;
    QString reportTitle() const;
    // Account label, direction, period, count and net, joined by " · ".
    QString reportSubtitle(int count, const QString& netText) const;
};
