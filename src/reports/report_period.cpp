/*
 * Lists a period's days and finds the period before it, by calendar steps on QDate.
 */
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
    // For 10 to 16 March the span is 6, giving 3 to 9 March.
    return {end.addDays(-span()), end};
}

bool ReportPeriod::datesSameCalendarDay(const QDateTime& a, const QDateTime& b) {
    return a.date().year() == b.date().year() && a.date().month() == b.date().month() && a.date().day() == b.date().day();
}
