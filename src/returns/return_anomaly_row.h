#pragma once

#include <QString>
#include <optional>

// A partner who returned the same product again and again in a period (3
// returns or more).
struct ReturnAnomalyRow {
    QString partnerId;
    std::optional<QString> partnerName;
    QString productId;
    std::optional<QString> productName;
    qint64 returnsCount = 0; // distinct returns
    double qty = 0;
    double amount = 0;
};
