#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QProgressBar;
class QProgressDialog;
class QTimer;
class QWidget;

// Work of a screen that takes a while (a PDF of a long period, a year's
// read) run on a worker thread, its answer handed back on the interface
// thread from the owner's own event loop: no loop of its own is ever spun,
// so nothing else (outbox upkeep, reminders, a dashboard reload) runs inside
// a caller's stack frame.
//
// The task lives on the heap as a child of its owner: when the owner goes,
// the task goes with it, the work is asked to stop and its answer is
// dropped. With a window, a progress dialog over the owner shows after a
// short wait; its cancel raises the flag the work looks at, tells
// `cancelled` at once and drops whatever the work still brings back.
class BackgroundTask : public QObject {
    Q_OBJECT
public:
    // What the work sees on its thread.
    class Control {
    public:
        bool cancelled() const;
        const std::atomic_bool& cancelFlag() const;
        // Safe from any thread; the window shows the latest report on its
        // next turn. A total of 0 is a bar without a measure; an empty
        // label keeps the one shown.
        void report(qint64 done, qint64 total, const QString& label = QString()) const;

    private:
        friend class BackgroundTask;
        struct Shared;
        explicit Control(std::shared_ptr<Shared> shared) : _shared(std::move(shared)) {}
        std::shared_ptr<Shared> _shared;
    };

    // The progress window; an empty label runs without one.
    struct Window {
        QString label;
        QString cancelText;
        QString objectName;
        int showAfterMs = 300;
        qint64 expected = 0;
        // The window of a read: "loading" with a cancel, shown once the
        // read has taken 300 ms, named for tests to find.
        static Window reading(const QString& objectName);
    };

    struct Ends {
        // After the user cancelled (once, at the press).
        std::function<void()> cancelled;
        // The work threw: the message of what it threw. Without it the
        // message goes to the log.
        std::function<void(const QString& message)> failed;
    };

    // Runs work on a worker and hands its result to done on the owner's
    // thread, unless the owner went or the user cancelled first. Nothing
    // runs when owner is null.
    template <typename Result>
    static BackgroundTask* start(QObject* owner, const Window& window, std::function<Result(const Control&)> work,
                                 std::function<void(Result&)> done, Ends ends = {}) {
        auto box = std::make_shared<std::optional<Result>>();
        return startErased(
            owner, window, [work = std::move(work), box](const Control& c) { box->emplace(work(c)); },
            [done = std::move(done), box] {
                if (*box && done) {
                    done(**box);
                }
            },
            std::move(ends));
    }

    ~BackgroundTask() override;

    // The caller no longer waits for this work (a newer one took its
    // place): its window goes at once, the work is asked to stop, and
    // nothing it brings back (nor a cancel) is told to anyone. The task
    // itself goes on a later turn; it no longer counts among its owner's
    // running tasks.
    void drop();

    bool isCancelled() const { return _cancelledByUser; }
    // The window, once it exists (tests press its cancel).
    QProgressDialog* dialog() const;
    // The running tasks of an owner (tests wait on them).
    static QList<BackgroundTask*> runningOf(QObject* owner);

Q_SIGNALS:
    // The progress window came up (once the work outlasted its wait): a
    // notice the caller showed meanwhile may give way to it.
    void windowShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BackgroundTask(QObject* owner, std::shared_ptr<Control::Shared> shared);
    static BackgroundTask* startErased(QObject* owner, const Window& window,
                                       std::function<void(const Control&)> work, std::function<void()> finished,
                                       Ends ends);
    void openWindow(const Window& window);
    void showReport();
    void cancelByUser();
    void finish();

    std::shared_ptr<Control::Shared> _shared;
    std::function<void()> _finished;
    Ends _ends;
    QPointer<QProgressDialog> _dialog;
    QPointer<QProgressBar> _bar;
    QTimer* _poll = nullptr;
    bool _cancelledByUser = false;
    bool _dropped = false;
};
