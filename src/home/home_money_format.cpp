#include "home/home_money_format.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

HomeMoneyFormat::HomeMoneyFormat(QString currencyCode, int decimals, bool english)
    : _code(std::move(currencyCode)), _decimals(std::clamp(decimals, 0, 6)), _english(english) {}

QString HomeMoneyFormat::number(double amount, int decimals) {
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    const double shown = std::fabs(amount) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : amount;
    QString text = c.toString(shown, 'f', decimals);
    return text;
}

QString HomeMoneyFormat::format(double amount) const {
    const QString n = number(amount, _decimals);
    if (_code.trimmed().isEmpty()) {
        return n;
    }
    return _english ? _code + QLatin1Char(' ') + n : n + QLatin1Char(' ') + _code;
}
