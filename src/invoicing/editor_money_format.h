#pragma once

#include <QString>
#include <Qt>

// Money amounts of the invoice editor by the one rule of AmountText: the
// amount with Western digits, "," grouping and the store's decimals, a
// blank and the store's currency code, in the interface's reading
// direction (a negative amount keeps its minus at the number's left).
class EditorMoneyFormat {
public:
    EditorMoneyFormat() = default;
    EditorMoneyFormat(QString currencyCode, int digits) : _code(std::move(currencyCode)), _digits(digits) {}

    QString format(double value) const;
    // The same for a line read in the given direction, with the currency
    // word of its language (an Arabic line keeps an Arabic currency name).
    QString format(double value, Qt::LayoutDirection direction) const;
    // The number alone ("1,234.50").
    QString number(double value) const;
    int digits() const { return _digits; }

private:
    static Qt::LayoutDirection direction();

    QString _code;
    int _digits = 2;
};
