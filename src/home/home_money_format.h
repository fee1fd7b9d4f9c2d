#pragma once

#include <QString>

// Amounts as the home screen shows them: the one rule of AmountText
// (Western digits, "," between thousands, the store's decimals, the
// currency code after the number, a negative number kept as one
// left-to-right run) in the screen's language.
class HomeMoneyFormat {
public:
    HomeMoneyFormat(QString currencyCode = QStringLiteral("دولار"), int decimals = 2, bool english = false);

    QString format(double amount) const;
    // The number alone, with its decimals and grouping.
    static QString number(double amount, int decimals);

private:
    QString _code;
    int _decimals;
    bool _english;
};
