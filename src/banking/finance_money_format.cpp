#include "banking/finance_money_format.h"

#include "l10n/amount_text.h"
#include "settings/store_settings_bundle.h"

#include <algorithm>
#include <cmath>

FinanceMoneyFormat::FinanceMoneyFormat(QString currency, int decimals)
    : _currency(currency.trimmed()), _decimals(std::clamp(decimals, 0, 6)) {}

FinanceMoneyFormat FinanceMoneyFormat::fromStore(const StoreSettingsBundle& store) {
    return FinanceMoneyFormat(store.baseCurrencyCode, int(std::clamp<qint64>(store.currencyParts, 0, 6)));
}

QString FinanceMoneyFormat::format(double amount) const {
    // The one rule of amounts: rounded once (so -0.001 does not come out as
    // "-0.00"), the currency after the number, a negative number kept as one
    // left-to-right run.
    return AmountText::money(amount, _currency, _decimals);
}

QString FinanceMoneyFormat::formatSigned(double amount) const { return AmountText::signedMoney(amount, _currency, _decimals); }
