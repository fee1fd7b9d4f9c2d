/*
 * Carries a row's click from its signal to its action in stages: from() builds the callable,
 * postFrom() queues it through post(), and run() executes it while counting depth in _running. A
 * rebuild requested while that count is above zero is parked in _pending, and run() takes it up
 * once the count is back at zero. QPointers recheck the control and the list object along the way.
 */
#include "ui_kit/row_actions.h"

#include <QMetaObject>
#include <QWidget>

RowActions::RowActions(QObject* owner) : QObject(owner) {}

void RowActions::post(QWidget* control, std::function<void()> action) {
    if (!control || !action) {
        return;
    }
    // Posted to the control's window, which outlives the rows it holds; the
    // control is only asked whether it still exists.
    QPointer<QWidget> source(control);
    QMetaObject::invokeMethod(
        control->window(),
        [source, action = std::move(action)] {
            if (source) {
                const auto run = action;
                run();
            }
        },
        Qt::QueuedConnection);
}

std::function<void()> RowActions::deferred(QWidget* control, std::function<void()> action) {
    QPointer<QWidget> source(control);
    return [source, action = std::move(action)] {
        if (source) {
            post(source, action);
        }
    };
}

void RowActions::postFrom(QWidget* control, std::function<void()> action) {
    QPointer<RowActions> self(this);
    post(control, [self, action = std::move(action)] {
        if (self) {
            self->run(action);
        }
    });
}

std::function<void()> RowActions::from(QWidget* control, std::function<void()> action) {
    QPointer<RowActions> self(this);
    QPointer<QWidget> source(control);
    return [self, source, action = std::move(action)] {
        if (self && source) {
            self->postFrom(source, action);
        }
    };
}

void RowActions::run(const std::function<void()>& action) {
    if (!action) {
        return;
    }
    QPointer<RowActions> self(this);
    ++_running;
    // Copied first, because the action may destroy whatever owns the referenced function.
    const auto held = action;
    try {
        held();
    } catch (...) {
        if (self) {
            --_running;
        }
        throw;
    }
    if (!self) {
        return;
    }
    // Nested runs add up: with two on the stack the inner return leaves 1, so the request keeps
    // waiting. _pending is emptied before the call, and no member is touched after it.
    if (--_running == 0 && _pending) {
        const auto rebuild = std::move(_pending);
        _pending = {};
        rebuild();
    }
}

void RowActions::rebuild(std::function<void()> rebuild) {
    if (!rebuild) {
        return;
    }
    if (_running > 0) {
        _pending = std::move(rebuild);
        return;
    }
    rebuild();
}
