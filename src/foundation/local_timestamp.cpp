#include "foundation/local_timestamp.h"

#include <QMutex>
#include <QTimeZone>

#include <limits>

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
    const int fields[] = {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
    const int widths[] = {4, 2, 2, 2, 2, 2, 3};
    const char16_t after[] = u"--T::.";
    char16_t text[23];
    int at = 0;
    for (int f = 0; f < 7; ++f) {
        for (int i = widths[f] - 1, value = fields[f]; i >= 0; --i, value /= 10) {
            text[at + i] = char16_t(u'0' + value % 10);
        }
        at += widths[f];
        if (f < 6) {
            text[at++] = after[f];
        }
    }
    return QString(reinterpret_cast<const QChar*>(text), 23);
}

QDateTime LocalTimestamp::currentDateTime() {
    QMutexLocker lock(&clockMutex());
    if (clockFn()) {
        return clockFn()();
    }
    return QDateTime::currentDateTime();
}

QString LocalTimestamp::now() {
    {
        QMutexLocker lock(&clockMutex());
        if (clockFn()) {
            return format(clockFn()());
        }
    }
    // Turning the system clock into local time asks the system for its
    // time zone each time (a file check), and a document writes a stamp
    // for each of its rows: the date and time up to the second are kept for
    // the second they belong to (a zone's offset only ever changes at a
    // whole second), the milliseconds written each time.
    thread_local qint64 keptSecond = std::numeric_limits<qint64>::min();
    thread_local QString keptPrefix;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const int milli = int(ms - second * 1000);
    if (second != keptSecond || keptPrefix.size() != 19) {
        const QString whole = format(QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime));
        if (whole.size() != 23) {
            return format(QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime));
        }
        keptPrefix = whole.left(19);
        keptSecond = second;
    }
    const char16_t tail[4] = {u'.', char16_t(u'0' + milli / 100), char16_t(u'0' + milli / 10 % 10),
                              char16_t(u'0' + milli % 10)};
    QString out;
    out.reserve(23);
    out.append(keptPrefix);
    out.append(QStringView(tail, 4));
    return out;
}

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
