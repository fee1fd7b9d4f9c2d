#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

// Waits for the event loop itself rather than for a span of time, so what
// follows holds however slow the machine is. Header only.

// Lets the event loop go round until what is queued now has run, and what
// that queues in turn, for a few rounds: the answers a worker has handed on,
// the layouts and deletions a change asked for. A check after it that
// something did not happen is then not merely early.
inline bool queuedEventsRun(int rounds = 3, int timeoutMs = 20000) {
    for (int round = 0; round < rounds; ++round) {
        bool reached = false;
        QObject mark; // a call still queued when it goes is dropped with it
        QMetaObject::invokeMethod(&mark, [&reached] { reached = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&reached] { return reached; }, timeoutMs)) {
            return false;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// For behaviour that is itself a time (a debounce, a delay, a period):
// lets every timer of this thread that is due within ms from now fire, and
// what it queued run. A timer of its own, due after them, marks the point:
// timers fire in the order they fall due, so unlike a sleep of ms it cannot
// return before a late-running event loop has fired the screen's timer.
inline bool timersDueWithin(int ms, int timeoutMs = 20000) {
    bool reached = false;
    {
        QObject mark; // the timer stops with it
        QTimer::singleShot(ms, Qt::PreciseTimer, &mark, [&reached] { reached = true; });
        if (!QTest::qWaitFor([&reached] { return reached; }, ms + timeoutMs)) {
            return false;
        }
    }
    return queuedEventsRun(1, timeoutMs);
}

// Waits until the shared thread pool's workers have all ended (while the
// event loop runs, so a worker that waits for this thread is not stuck),
// then lets what they handed on run.
inline bool pooledWorkSettled(int timeoutMs = 20000) {
    if (!QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, timeoutMs)) {
        return false;
    }
    return queuedEventsRun(3, timeoutMs);
}
