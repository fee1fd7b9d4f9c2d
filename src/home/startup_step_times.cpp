/*
 * Logs each start-up step with the time since the first mark and since the previous one, from one
 * mutex-guarded clock shared by the whole process.
 */
#include "home/startup_step_times.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>

namespace {
struct StartupStepClock {
    QMutex mutex;
    QElapsedTimer clock;
    qint64 previousMs = 0;
};
StartupStepClock& startupStepClock() {
    static StartupStepClock c;
    return c;
}
} // namespace

void StartupStepTimes::mark(const QString& step) {
    StartupStepClock& c = startupStepClock();
    QMutexLocker lock(&c.mutex);
    // An invalid timer means nothing was marked yet, so the first mark starts the clock.
    if (!c.clock.isValid()) {
        c.clock.start();
    }
    const qint64 now = c.clock.elapsed();
    qInfo().noquote() << QStringLiteral("[startup] %1: %2 ms since start (+%3)").arg(step).arg(now).arg(now - c.previousMs);
    c.previousMs = now;
}

qint64 StartupStepTimes::sinceStart() {
    StartupStepClock& c = startupStepClock();
    QMutexLocker lock(&c.mutex);
    return c.clock.isValid() ? c.clock.elapsed() : 0;
}
