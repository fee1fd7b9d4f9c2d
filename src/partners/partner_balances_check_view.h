#pragma once

#include "partners/partner_balance_row.h"

#include <QString>
#include <vector>

// What the balances check lists: the search over name, number and phone,
// the last-invoice text and whether a balance counts as settled.
class PartnerBalancesCheckView {
public:
    // The rows whose name, number or phone contains the trimmed search text,
    // ignoring case, in the report's order; all rows for an empty search.
    static std::vector<PartnerBalanceRow> filtered(const std::vector<PartnerBalanceRow>& rows, const QString& search);
    // "-" for none; a readable date as year, abbreviated Arabic month and
    // day; another text unchanged.
    static QString lastInvoiceText(const QString& value);
    // Settled when the absolute balance is at most BookLimits::kFinestStep (owed either way
    // otherwise).
    static bool isSettled(double balance);
};
