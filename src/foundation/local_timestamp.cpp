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
    const QDateTime local = when.timeSpec() == Qt::LocalTime ? when : when.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (!d.isValid() || !t.isValid() || d.year() < 1 || d.year() > 9999) {
        return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    // "yyyy-MM-ddTHH:mm:ss.zzz", written digit by digit: this runs for every
    // row a document writes.
    char16_t text[23];
    const auto put = [&](int at, int value, int width) {
        for (int i = at + width - 1; i >= at; --i, value /= 10) {
            text[i] = char16_t(u'0' + value % 10);
        }
    };
    put(0, d.year(), 4);
    text[4] = u'-';
    put(5, d.month(), 2);
    text[7] = u'-';
    put(8, d.day(), 2);
    text[10] = u'T';
    put(11, t.hour(), 2);
    text[13] = u':';
    put(14, t.minute(), 2);
    text[16] = u':';
    put(17, t.second(), 2);
    text[19] = u'.';
    put(20, t.msec(), 3);
    return QString(reinterpret_cast<const QChar*>(text), 23);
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
