#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The filters of the cross-account movement query; every one optional.
// kind "bank", "wallet" or "card" (none: all three; anything else: none);
// flow "in", "out", "sale" or "purchase" (anything else keeps every row).
struct FinanceMovementQuery {
    std::optional<QString> kind;
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<QString> partnerQuery;
    std::optional<QString> referenceQuery;
    std::optional<double> minAmount;
    std::optional<double> maxAmount;
    std::optional<QString> flow;
};
