#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CallTimes;

// What held the interface thread. The application times every outermost
// event it delivers (queued calls, layout requests, paints, deferred
// deletes, shows), and the heartbeat (a timer due every millisecond) keeps
// the events handled inside its longest gap, so a long hold is laid to what
// made it; the rest of a gap is work outside any event (the caller's own
// code, the event loop itself).
class TimedEventsApplication : public QApplication {
public:
    struct Event {
        qint64 ns = 0;
        QEvent::Type type = QEvent::None;
        QString receiver; // class and object name
        long faults = 0;  // pages touched for the first time in it
        // The widgets painted inside it: time and count by class.
        QHash<QString, std::pair<qint64, int>> paints;
    };

    TimedEventsApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    static TimedEventsApplication* instance();

    bool notify(QObject* receiver, QEvent* event) override;

    // Records the outermost events from now on; take() hands over those
    // since the last take.
    void setRecording(bool on);
    std::vector<Event> take();
    // The outermost events delivered so far other than timers' (counted
    // whether recording or not).
    qint64 eventsBesideTimers() const { return _besideTimers; }

private:
    int _depth = 0;
    bool _recording = false;
    Event* _outer = nullptr;
    qint64 _besideTimers = 0;
    std::vector<Event> _events;
};

// A timer due every millisecond on the interface thread: the longest gap
// between two of its beats is the longest the thread was held elsewhere.
class Heartbeat {
public:
    Heartbeat();
    void start();
    // The longest gap since start, the time to now included.
    qint64 stop();
    // The events handled inside the longest gap of the last run, longest
    // first, and the gap's time outside them.
    const std::vector<TimedEventsApplication::Event>& longestGapEvents() const { return _longestEvents; }
    qint64 longestGapOutsideEvents() const;

private:
    void beat();

    QTimer _timer;
    QElapsedTimer _beat;
    qint64 _longest = 0;
    std::vector<TimedEventsApplication::Event> _longestEvents;
};

// Turns the event loop until done; returns the longest the interface
// thread was away from it in one turn (how long the window froze), in ns.
qint64 waitUntil(const std::function<bool()>& done);

// Turns the event loop until two turns in a row delivered nothing but
// timers' events: what a shown widget had posted (its layout, its paint) is
// done.
void waitUntilQuiet();

// The program's window as it stands long before a report or a dashboard
// opens in it: the texts and colours the program reads at its start read,
// shown at 1400×900, laid out and painted (its fonts found and loaded), so
// no measured page pays for the process's first widget.
void showProgramWindow(QLabel& window);

class SeededBenchDatabase;
class QDate;
// The main of a bench of the interface thread's holds: the process's
// memory policy, an application that times its events, the program's
// window shown, the seeded store opened and its last month of full trading
// found; then registerAll (which registers the bench's benchmarks) and the
// benchmarks run. What fails reads as "name: why" and ends the process
// with 1.
int runHoldBenchmarks(int argc, char** argv, const char* name,
                      const std::function<void(SeededBenchDatabase& database, QWidget& window, const QDate& last)>&
                          registerAll);

// What a gap's events were, one line each (the longest few), for standard
// error.
QString describeGap(qint64 gapNs, const std::vector<TimedEventsApplication::Event>& events, qint64 outsideNs,
                    int lines = 8);

// The same heartbeat beside an idle shown widget for `ns`: what the machine
// itself holds the thread for while a load took that long. Its longest gap
// goes to `idleGaps`, with what was handled in it to `idleTraces`.
void idleBeside(Heartbeat& heartbeat, qint64 ns, CallTimes& idleGaps,
                std::vector<std::pair<qint64, QString>>& idleTraces);

// The events inside the longest and the median of the loads' longest holds,
// and the idle widget's longest, to standard error.
void printLongestHolds(const std::string& name, std::vector<std::pair<qint64, QString>> loads,
                       std::vector<std::pair<qint64, QString>> idle);
