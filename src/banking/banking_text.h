#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// Small text rules the banking operations and filters share.
class BankingText {
public:
    // The text as a bound value, as given; a null text value for none.
    static QVariant nullable(const std::optional<QString>& value);
    // A day as the filter summaries show it (yyyy/MM/dd, Western digits).
    static QString day(const QDate& day);
};
