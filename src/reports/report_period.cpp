#include "reports/report_period.h"

QList<QDate> ReportPeriod::days() const {
    QList<QDate> out;
    for (QDate d = _from; d.isValid() && d <= _to; d = d.addDays(1)) {
        out.append(d);
    }
    return out;
}

ReportPeriod ReportPeriod::previous() const {
    const QDate end = _from.addDays(-1);
    return {end.addDays(-span()), end};
}

// Written from the calendar date itself, so a day whose midnight the clock
// skips (a change to summer time at 00:00) still starts at its own date.
QString ReportPeriod::isoDayStart(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000");
}

QString ReportPeriod::isoDayEnd(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T23:59:59.999");
}

bool ReportPeriod::datesSameCalendarDay(const QDateTime& a, const QDateTime& b) {
    return a.date().year() == b.date().year() && a.date().month() == b.date().month() && a.date().day() == b.date().day();
}
