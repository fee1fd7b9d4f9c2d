/*
 * Turns the cents check of BookLimits into either a usable amount or a ServiceException whose
 * sentence fits the requested sign.
 */
#include "l10n/amount_entry.h"

#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"

QString AmountEntry::refusal(Sign sign) {
    switch (sign) {
    case Sign::ZeroOrMore:
        return AppLocalizations::bookAmountZeroOrMore();
    case Sign::Either:
        return AppLocalizations::bookAmountEitherSign();
    // Positive leaves the switch and shares the final return, which also gives every path a
    // sentence.
    case Sign::Positive:
        break;
    }
    return AppLocalizations::bookAmountOutOfRange();
}

QString AmountEntry::quantityRefusal() { return AppLocalizations::bookQuantityOutOfRange(); }

double AmountEntry::require(double amount, Sign sign) {
    const std::optional<double> cents = BookLimits::cents(amount, sign);
    if (!cents) {
        throw ServiceException(refusal(sign));
    }
    return *cents;
}

