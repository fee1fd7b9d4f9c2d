#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <utility>

// The periods of the cash-box and expenses screens' cards (all, today, the
// last seven days, this month and a chosen range) and what both screens
// make of them: the instant range to read and the text of a card.
class CashScreenPeriod {
public:
    enum class Period { All, Today, Week, Month, Custom };

    // The instant range of a period by today's date: from its first midnight
    // to the midnight after today (the custom one to the midnight after its
    // last day), counted in calendar days so a day with a clock change still
    // counts as one day.
    static std::pair<QDateTime, QDateTime> range(Period period, const QDate& today, const QDate& customFrom,
                                                 const QDate& customTo);
    // A card's text: its name over its amount; the custom card adds its From
    // and To days on their own lines.
    static QString cardText(Period period, const QString& name, const QString& amount, const QDate& customFrom,
                            const QDate& customTo);
};
