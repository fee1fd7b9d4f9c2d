#pragma once

#include <QString>

// Money amounts of the invoice editor: the store's currency code, a blank,
// and the amount with Western digits, "," grouping and the store's
// decimals, in both languages.
class EditorMoneyFormat {
public:
    EditorMoneyFormat() = default;
    EditorMoneyFormat(QString currencyCode, int digits) : _code(std::move(currencyCode)), _digits(digits) {}

    QString format(double value) const;
    // The number alone ("1,234.50").
    QString number(double value) const;
    int digits() const { return _digits; }

private:
    QString _code;
    int _digits = 2;
};
