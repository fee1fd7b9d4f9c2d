#include "desk/live_clock_face.h"

double LiveClockFace::hourAngle(const QTime& t) { return (t.hour() % 12) * 30.0 + t.minute() * 0.5; }

double LiveClockFace::minuteAngle(const QTime& t) { return t.minute() * 6.0 + t.second() * 0.1; }

double LiveClockFace::secondAngle(const QTime& t) { return t.second() * 6.0; }

int LiveClockFace::weekOfYear(const QDate& date) {
    // The last days of December that share a week with the next 1 January
    // belong to week 1.
    const QDate nextNewYear(date.year() + 1, 1, 1);
    const int sunday0 = [](const QDate& d) { return d.dayOfWeek() % 7; }(nextNewYear);
    const QDate startOfNextWeek1 = nextNewYear.addDays(-sunday0);
    if (date >= startOfNextWeek1) {
        return 1;
    }
    const QDate newYear(date.year(), 1, 1);
    const QDate startOfWeek1 = newYear.addDays(-(newYear.dayOfWeek() % 7));
    return int(startOfWeek1.daysTo(date) / 7) + 1;
}
