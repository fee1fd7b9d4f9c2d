#pragma once

#include <QString>

// Amounts as the home screen shows them: Western digits, "," between
// thousands, the store's decimals and its currency code (before the number
// in English, after it in Arabic).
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
