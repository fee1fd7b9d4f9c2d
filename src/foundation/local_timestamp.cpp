#include "foundation/local_timestamp.h"

#include <QMutex>
#include <QTimeZone>

namespace {
QMutex& clockMutex() {
    static QMutex m;
    return m;
}
std::function<QDateTime()>& clockFn() {
    static std::function<QDateTime()> fn;
    return fn;
}
} // namespace

QString LocalTimestamp::format(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime LocalTimestamp::currentDateTime() {
    QMutexLocker lock(&clockMutex());
    if (clockFn()) {
        return clockFn()();
    }
    return QDateTime::currentDateTime();
}

QString LocalTimestamp::now() { return format(currentDateTime()); }

QDateTime LocalTimestamp::parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return {};
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        dt = QDateTime::fromString(t, Qt::ISODate);
    }
    if (!dt.isValid()) {
        // Dates stored without a time part.
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            dt = d.startOfDay();
        }
    }
    return dt;
}

QString LocalTimestamp::dayStart(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000");
}

QString LocalTimestamp::dayEnd(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T23:59:59.999");
}

QString LocalTimestamp::bound(const QDateTime& when) {
    if (when.isValid() && when == when.date().startOfDay()) {
        return dayStart(when.date());
    }
    return format(when);
}

void LocalTimestamp::setClockForTesting(std::function<QDateTime()> clock) {
    QMutexLocker lock(&clockMutex());
    clockFn() = std::move(clock);
}

void LocalTimestamp::resetClock() { setClockForTesting({}); }
