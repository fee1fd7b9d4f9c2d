#include "banking/finance_money_format.h"

#include "settings/store_settings_bundle.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

FinanceMoneyFormat::FinanceMoneyFormat(QString currency, int decimals)
    : _currency(currency.trimmed()), _decimals(std::clamp(decimals, 0, 6)) {}

FinanceMoneyFormat FinanceMoneyFormat::fromStore(const StoreSettingsBundle& store) {
    return FinanceMoneyFormat(store.baseCurrencyCode, int(std::clamp<qint64>(store.currencyParts, 0, 6)));
}

QString FinanceMoneyFormat::format(double amount) const {
    if (!std::isfinite(amount)) {
        amount = 0;
    }
    // Rounded once here so that -0.001 does not come out as "-0.00".
    const double scale = std::pow(10.0, _decimals);
    double rounded = std::round(amount * scale) / scale;
    if (rounded == 0) {
        rounded = 0;
    }
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString number = english.toString(rounded, 'f', _decimals);
    return _currency.isEmpty() ? number : number + QLatin1Char(' ') + _currency;
}
