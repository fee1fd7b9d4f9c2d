#pragma once

#include "foundation/local_timestamp.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The calendar days of a report period, both included. Stored dates (local
// ISO-8601 texts with milliseconds) are compared as texts with the first
// day's midnight and the last day's 23:59:59.999; a time of day given with
// a bound is ignored. Days are counted on the calendar, so a change to or
// from summer time neither adds nor drops a day.
class ReportPeriod {
public:
    ReportPeriod(const QDate& from, const QDate& to) : _from(from), _to(to) {}
    static ReportPeriod of(const QDateTime& from, const QDateTime& to) { return {from.date(), to.date()}; }

    const QDate& from() const { return _from; }
    const QDate& to() const { return _to; }
    QString start() const { return LocalTimestamp::dayStart(_from); }
    QString end() const { return LocalTimestamp::dayEnd(_to); }
    // Whole days from the first to the last (0 for one day, negative when
    // the last lies before the first).
    qint64 span() const { return _from.daysTo(_to); }
    // Every day from the first to the last in order; none when the last
    // lies before the first.
    QList<QDate> days() const;
    // The period of as many days that ends the day before this one starts.
    ReportPeriod previous() const;

    // Same year, month and day, each in its own zone; times ignored.
    static bool datesSameCalendarDay(const QDateTime& a, const QDateTime& b);

private:
    QDate _from;
    QDate _to;
};
