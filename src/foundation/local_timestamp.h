#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Local ISO-8601 timestamps with milliseconds and no zone offset, e.g.
// "2026-03-05T14:07:09.123". Every stored time goes through here; the clock
// can be replaced in tests.
class LocalTimestamp {
public:
    static QString format(const QDateTime& when);
    static QString now();
    static QDateTime currentDateTime();
    static QDateTime parse(const QString& text);

    // The bounds of a calendar day as stored texts, "yyyy-MM-ddT00:00:00.000"
    // and "yyyy-MM-ddT23:59:59.999". They are written from the date itself,
    // so a day whose midnight the clocks skip still starts on its own date.
    // A period of days runs from dayStart(first) to dayEnd(last); a half-open
    // one ends before dayStart(last + 1).
    static QString dayStart(const QDate& day);
    static QString dayEnd(const QDate& day);
    // A period bound as a stored text: an instant at the start of its day
    // (QDate::startOfDay, 01:00 on a day that skips its midnight) is written
    // as dayStart of that day, any other as format gives it.
    static QString bound(const QDateTime& when);

    static void setClockForTesting(std::function<QDateTime()> clock);
    static void resetClock();
};
