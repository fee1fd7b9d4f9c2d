#pragma once

#include <QDate>
#include <QTime>

// The numbers of the live clock: the hands' angles (degrees clockwise from
// twelve), the week of the year (weeks from Sunday to Saturday, week 1 the
// one holding 1 January) and the day of the year.
class LiveClockFace {
public:
    static double hourAngle(const QTime& t);
    static double minuteAngle(const QTime& t);
    static double secondAngle(const QTime& t);
    static int weekOfYear(const QDate& date);
    static int dayOfYear(const QDate& date) { return date.dayOfYear(); }
};
