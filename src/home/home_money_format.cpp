/*
 * Joins an amount's number text with the currency text for the language, laid out left to right in
 * English and right to left otherwise.
 */
#include "home/home_money_format.h"

#include "l10n/amount_text.h"

#include <algorithm>
#include <cmath>

// Decimals are held to 0..6 here; number() takes its argument as given.
HomeMoneyFormat::HomeMoneyFormat(QString currencyCode, int decimals, bool english)
    : _code(std::move(currencyCode)), _decimals(std::clamp(decimals, 0, 6)), _english(english) {}

QString HomeMoneyFormat::number(double amount, int decimals) {
    return AmountText::number(amount, decimals);
}

QString HomeMoneyFormat::format(double amount) const {
    return AmountText::withCurrency(number(amount, _decimals), AmountText::currencyForLanguage(_code, _english),
                                    _english ? Qt::LeftToRight : Qt::RightToLeft);
}
