#pragma once

#include <QString>

// A money amount spelled in Arabic or English words, for the amount-in-words
// line of printed invoices, quotes and vouchers. Amounts are rounded to
// cents first; from one billion on the whole part is written in digits.
// English reads "twelve USD and fifty cents" ("twelve and fifty cents"
// without a currency word).
class MoneyAmountWords {
public:
    static QString format(bool arabic, const QString& currencyLabel, double amount);
    // `format` for one line of a screen: past 120 characters, the first 117
    // followed by "…".
    static QString formatUiLine(bool arabic, double amount, const QString& currencyLabel = {});

    // The integer spellers.
    static QString arabicWords(qint64 n);
    static QString englishWords(qint64 n);
};
