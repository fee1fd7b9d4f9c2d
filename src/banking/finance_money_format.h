#pragma once

#include <QString>

struct StoreSettingsBundle;

// How the finance screens write an amount of money: the one rule of
// AmountText (Western digits grouped by thousands with ",", a fixed number
// of decimals and the store's currency after a space, "1,500.00 دولار") in
// the interface's reading direction. A plain value the screens are handed.
class FinanceMoneyFormat {
public:
    explicit FinanceMoneyFormat(QString currency = QString(), int decimals = 2);
    // The store's currency name and its number of decimals.
    static FinanceMoneyFormat fromStore(const StoreSettingsBundle& store);

    QString format(double amount) const;
    // A movement's amount with its sign: "+12.25 دولار" in, "-20.00 دولار" out.
    QString formatSigned(double amount) const;
    const QString& currency() const { return _currency; }
    int decimals() const { return _decimals; }

private:
    QString _currency;
    int _decimals;
};
