/*
 * Measures how long the interface thread is kept from its event loop and names the events
 * responsible. The application's event delivery logs each outermost event while recording is on;
 * every heartbeat tick empties that log and keeps it only when the gap just ended is the longest
 * yet. Stopping the heartbeat closes the last gap and sorts its events, which are then formatted
 * as text and printed to standard error. The benchmark main prepares the process, window and store
 * before any benchmark is registered, and the same heartbeat can be run beside an idle widget for
 * comparison.
 */
#include "support/interface_holds.h"

#include "l10n/app_localizations.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "platform/process_memory_policy.h"
#include "support/bench_periods.h"
#include "support/seeded_bench_database.h"
#include "ui_kit/app_theme.h"

#include <QDate>
#include <QMetaEnum>
#include <benchmark/benchmark.h>
#include <QWidget>
#include <cstdio>
#include <algorithm>
#include <stdexcept>

#include <sys/resource.h>

// Gives null when the running application is of another class, so callers test the result. The
// class has no Q_OBJECT, hence dynamic_cast and not qobject_cast.
TimedEventsApplication* TimedEventsApplication::instance() {
    return dynamic_cast<TimedEventsApplication*>(QCoreApplication::instance());
}

namespace {
// RUSAGE_SELF covers the whole process, so faults taken by other threads during an event are
// counted in that event too.
long minorFaultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

QString describe(QObject* receiver) {
    if (!receiver) {
        return {};
    }
    QString out = QString::fromLatin1(receiver->metaObject()->className());
    if (!receiver->objectName().isEmpty()) {
        out += QLatin1Char(' ') + receiver->objectName();
    }
    return out;
}
} // namespace

bool TimedEventsApplication::notify(QObject* receiver, QEvent* event) {
    // With recording off _depth stays 0, so events sent from inside another are counted as well;
    // waitUntilQuiet only asks whether the count moved.
    if (_depth == 0 && event->type() != QEvent::Timer) {
        ++_besideTimers;
    }
    if (!_recording) {
        return QApplication::notify(receiver, event);
    }
    if (_depth > 0) {
        // A widget painted inside the outermost event: its own paint, its
        // children are sent theirs after it.
        const bool paint = _outer && event->type() == QEvent::Paint;
        // The class name is read before delivery, since the receiver may not outlive its event,
        // and only for paints, to keep other nested events cheap.
        const QString name = paint ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
        QElapsedTimer t;
        t.start();
        ++_depth;
        const bool handled = QApplication::notify(receiver, event);
        --_depth;
        if (paint && _outer) {
            auto& [ns, count] = _outer->paints[name];
            ns += t.nsecsElapsed();
            ++count;
        }
        return handled;
    }
    // The receiver is named before the event: a deferred delete ends it.
    Event e;
    e.type = event->type();
    e.receiver = describe(receiver);
    const long faultsBefore = minorFaultsSoFar();
    // Started after the receiver is described, so building that text is not charged to the event.
    QElapsedTimer t;
    t.start();
    // Points at a local of this call, so it must be cleared before the call returns; nested paints
    // add their time to it meanwhile.
    _outer = &e;
    ++_depth;
    const bool handled = QApplication::notify(receiver, event);
    --_depth;
    _outer = nullptr;
    e.ns = t.nsecsElapsed();
    e.faults = minorFaultsSoFar() - faultsBefore;
    // Stored only once delivery has returned. A heartbeat tick takes the log from inside its own
    // timer event, so that event lands in the next gap's list.
    _events.push_back(std::move(e));
    return handled;
}

// Clears the log in both directions: a new run starts empty, and whatever was not taken before
// switching off is dropped.
void TimedEventsApplication::setRecording(bool on) {
    _recording = on;
    _events.clear();
}

std::vector<TimedEventsApplication::Event> TimedEventsApplication::take() {
    std::vector<Event> out;
    out.swap(_events);
    return out;
}

Heartbeat::Heartbeat() {
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(1);
    QObject::connect(&_timer, &QTimer::timeout, [this] { beat(); });
}

void Heartbeat::start() {
    _longest = 0;
    _longestEvents.clear();
    if (TimedEventsApplication* app = TimedEventsApplication::instance()) {
        app->setRecording(true);
    }
    _beat.start();
    _timer.start();
}

void Heartbeat::beat() {
    const qint64 gap = _beat.nsecsElapsed();
    TimedEventsApplication* app = TimedEventsApplication::instance();
    // Taken at every tick, even when the gap is not a record, so that the log holds only events of
    // the current gap.
    std::vector<TimedEventsApplication::Event> events = app ? app->take() : std::vector<TimedEventsApplication::Event>{};
    if (gap > _longest) {
        _longest = gap;
        _longestEvents = std::move(events);
    }
    // Restarted last, which leaves the tick's own bookkeeping out of the next gap.
    _beat.restart();
}

qint64 Heartbeat::stop() {
    _timer.stop();
    // Closes the gap still open. Without it a hold that lasted up to the stop, with no tick after
    // it, would go unseen. It must come before recording is switched off, which clears the log.
    beat();
    if (TimedEventsApplication* app = TimedEventsApplication::instance()) {
        app->setRecording(false);
    }
    std::sort(_longestEvents.begin(), _longestEvents.end(),
              [](const auto& a, const auto& b) { return a.ns > b.ns; });
    return _longest;
}

qint64 Heartbeat::longestGapOutsideEvents() const {
    qint64 inside = 0;
    for (const auto& e : _longestEvents) {
        inside += e.ns;
    }
    // Event times can add up to slightly more than the gap, because the previous tick's timer
    // event began before the clock was restarted; the result is then 0, not negative.
    return std::max<qint64>(0, _longest - inside);
}

void waitUntilQuiet() {
    TimedEventsApplication* app = TimedEventsApplication::instance();
    int quietTurns = 0;
    // A widget that never settles (an animation) is left after a few
    // seconds.
    QElapsedTimer spent;
    spent.start();
    while (app && quietTurns < 2 && spent.elapsed() < 3000) {
        const qint64 before = app->eventsBesideTimers();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Any event other than a timer's sets the count back to 0, so the two quiet turns must be
        // consecutive.
        quietTurns = app->eventsBesideTimers() == before ? quietTurns + 1 : 0;
    }
}

// Expects the events longest first, as Heartbeat::stop leaves them, since only the first `lines`
// are printed. Times are turned from nanoseconds to milliseconds: 12,345,678 prints as 12.35.
QString describeGap(qint64 gapNs, const std::vector<TimedEventsApplication::Event>& events, qint64 outsideNs,
                    int lines) {
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    QString out = QStringLiteral("  gap %1 ms: %2 events, %3 ms outside them\n")
                      .arg(gapNs / 1e6, 0, 'f', 2)
                      .arg(events.size())
                      .arg(outsideNs / 1e6, 0, 'f', 2);
    for (std::size_t i = 0; i < events.size() && int(i) < lines; ++i) {
        // Null for a type the enum does not name, such as one registered at run time; its number
        // is printed instead.
        const char* type = types.valueToKey(events[i].type);
        out += QStringLiteral("    %1 ms  %2 faults  %3  %4\n")
                   .arg(events[i].ns / 1e6, 6, 'f', 2)
                   .arg(events[i].faults, 5)
                   .arg(type ? QString::fromLatin1(type) : QString::number(events[i].type), -16)
                   .arg(events[i].receiver);
        // The widgets it painted, the costliest first.
        std::vector<std::pair<QString, std::pair<qint64, int>>> paints;
        for (auto it = events[i].paints.cbegin(); it != events[i].paints.cend(); ++it) {
            paints.emplace_back(it.key(), it.value());
        }
        std::sort(paints.begin(), paints.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
        // Totals over every painted class, though at most six classes are listed after them.
        qint64 painted = 0;
        int widgets = 0;
        for (const auto& [name, cost] : paints) {
            painted += cost.first;
            widgets += cost.second;
        }
        if (!paints.empty()) {
            out += QStringLiteral("      painted %1 widgets in %2 ms:").arg(widgets).arg(painted / 1e6, 0, 'f', 2);
            for (std::size_t k = 0; k < paints.size() && k < 6; ++k) {
                out += QStringLiteral(" %1 x%2 %3 ms;")
                           .arg(paints[k].first)
                           .arg(paints[k].second.second)
                           .arg(paints[k].second.first / 1e6, 0, 'f', 2);
            }
            out += QLatin1Char('\n');
        }
    }
    return out;
}

void showProgramWindow(QLabel& window) {
    (void)AppTheme::instance().colors();
    (void)AppLocalizations::smdRetry();
    window.setText(QStringLiteral("RuziDov"));
    window.setStyleSheet(QStringLiteral("QLabel{background:white;}"));
    window.resize(1400, 900);
    window.show();
    waitUntilQuiet();
}

// Each turn handles pending events for up to 5 ms, but one long event can overrun that, and this
// is what the result shows. The time spent in `done` counts towards the following turn. Returns 0
// when `done` holds at once.
qint64 waitUntil(const std::function<bool()>& done) {
    QElapsedTimer turn;
    turn.start();
    qint64 longest = 0;
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, turn.nsecsElapsed());
        turn.restart();
    }
    return longest;
}

void idleBeside(Heartbeat& heartbeat, qint64 ns, CallTimes& idleGaps,
                std::vector<std::pair<qint64, QString>>& idleTraces) {
    QWidget idle;
    idle.resize(1400, 900);
    idle.show();
    QElapsedTimer spent;
    spent.start();
    // Starting again discards the heartbeat's previous run, so a load's gap and events must be
    // read before this is called.
    heartbeat.start();
    waitUntil([&] { return spent.nsecsElapsed() >= ns; });
    const qint64 idleGap = heartbeat.stop();
    idleGaps.add(idleGap);
    idleTraces.emplace_back(idleGap,
                            describeGap(idleGap, heartbeat.longestGapEvents(), heartbeat.longestGapOutsideEvents(), 3));
}

void printLongestHolds(const std::string& name, std::vector<std::pair<qint64, QString>> loads,
                       std::vector<std::pair<qint64, QString>> idle) {
    if (loads.empty()) {
        return;
    }
    const auto byGap = [](const auto& a, const auto& b) { return a.first > b.first; };
    std::sort(loads.begin(), loads.end(), byGap);
    std::sort(idle.begin(), idle.end(), byGap);
    // With the longest first, the middle index is the median: of 5 loads the third, and of 4 also
    // the third, the shorter of the middle two.
    std::fprintf(stderr, "%s: the longest hold of the loads\n%s%s: their median hold\n%s", name.c_str(),
                 qPrintable(loads.front().second), name.c_str(), qPrintable(loads[loads.size() / 2].second));
    if (!idle.empty()) {
        std::fprintf(stderr, "%s: the idle widget's longest hold\n%s", name.c_str(), qPrintable(idle.front().second));
    }
}

int runHoldBenchmarks(int argc, char** argv, const char* name,
                      const std::function<void(SeededBenchDatabase& database, QWidget& window,
                                               const QDate& last)>& registerAll) {
    ProcessMemoryPolicy::apply();
    // Must be set before the application is constructed, as Qt picks its platform plugin there. A
    // value already in the environment is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    TimedEventsApplication application(argc, argv);
    QLabel window;
    showProgramWindow(window);
    try {
        // Declared inside the try so that a failure to open is reported by name, and so that the
        // store is closed before the window and application go.
        SeededBenchDatabase database;
        AccountingService& service = database.service();
        const AppUserSession session = service.context().requireSession();
        const QDate last = BenchPeriods::lastFullMonthEnd(service.context().database(),
                                                          {session.organizationId, session.branchId});
        if (!last.isValid()) {
            throw std::runtime_error("the seeded database has no month of full trading: seed --sales");
        }
        // The registered benchmarks may hold references to the database and window, which both
        // outlive the run below.
        registerAll(database, window, last);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
    return 0;
}
