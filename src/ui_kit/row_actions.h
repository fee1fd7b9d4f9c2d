#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// How the controls of rows that get rebuilt (a list's rows, a bar's chips,
// a card's buttons) run their actions, so an action may rebuild the very
// rows that hold its control.
//
// An action is never run inside its control's input event. If it were, a
// dialog it opens runs an event loop while the click is still being
// delivered, and that loop carries out the rows' deleteLater() (Qt counts a
// deletion asked for from a timer or a posted call inside the dialog's loop
// as due once that call has returned, even though the click that opened the
// dialog is still on the stack). Qt then touches the deleted control when
// the click returns. So an action is posted and runs from the event loop
// once the event has been delivered, or not at all when its control is gone
// by then.
//
// A list's own rebuild, asked for while one of its actions runs, waits until
// the outermost action has returned; only the latest request runs.
class RowActions : public QObject {
    Q_OBJECT
public:
    explicit RowActions(QObject* owner);

    // Posts action to run once the event now being delivered to control is
    // over; dropped when control is deleted first. The action's copy is kept
    // by the post, so deleting control while the action runs is safe.
    static void post(QWidget* control, std::function<void()> action);
    // A callable for a control's signal or tap that posts action as above.
    static std::function<void()> deferred(QWidget* control, std::function<void()> action);

    // As post(), and the list's rebuilds asked for while action runs wait
    // until it has returned.
    void postFrom(QWidget* control, std::function<void()> action);
    std::function<void()> from(QWidget* control, std::function<void()> action);
    // Runs action as one of the list's actions, at once (a caller outside
    // any row's event: a test, a shortcut).
    void run(const std::function<void()>& action);

    // Rebuilds now, or, while one of the list's actions runs, once the
    // outermost has returned.
    void rebuild(std::function<void()> rebuild);
    bool running() const { return _running > 0; }

private:
    int _running = 0;
    std::function<void()> _pending;
};
