#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// One day's stock movements as the report reads them: the stored day (or
// movement date) and the sum of |quantity|, or one movement's quantity.
struct StockActivityDay {
    QString movementDate;
    double quantity = 0;
};

// The stock activity of each calendar day of a period: the sum of the
// absolute quantities of that day's stock movements, incoming and outgoing
// alike. A movement whose date cannot be read, or that falls outside the
// period's days, is left out.
class StoreMovementDailyActivity {
public:
    QList<QDate> days;
    QList<double> values; // one per day, in the same order

    // Every calendar day from the first to the last, both included; none
    // when the last is before the first.
    static QList<QDate> enumerateDays(const QDate& from, const QDate& to);
    // The calendar day of a stored movement date: a date or date-time value
    // directly; a text by its first 10 characters ("2026-03-14…"), else the
    // whole text read as a date or date-time; none otherwise.
    static std::optional<QDate> parseMovementDay(const QVariant& value);
    // The days of the period and each day's total of |quantity| over the
    // rows.
    static StoreMovementDailyActivity fromMovements(const QList<StockActivityDay>& movements, const QDate& from,
                                                    const QDate& to);
};
