#pragma once

#include <QString>
#include <optional>

// Amounts typed into the partner dialogs (settlements, opening balances),
// read by the books' one rule (BookLimits::readNumber: Western or
// Arabic-Indic digits, one decimal mark). Anything else, 0 and less, and
// more than PartnerService::kMaxAmount read as none, so the dialog refuses
// them with its amount message; whole cents are the service's check.
class PartnerAmountText {
public:
    static std::optional<double> parse(const QString& text);
    // The balance as the amount field is filled with it: the currency's
    // decimals, or the exact value when rounding to them would leave a
    // remainder (a balance of 10.125 in a two-decimal currency).
    static QString fillText(double amount, int decimals);
    // Whole days for an alert field: empty is none; digits only, above 0
    // and at most 100000, else refused (false).
    static bool parseAlertDays(const QString& text, std::optional<qint64>& days);
};
