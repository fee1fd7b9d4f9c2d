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

    static void setClockForTesting(std::function<QDateTime()> clock);
    static void resetClock();
};
