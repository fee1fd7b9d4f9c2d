#pragma once

// Holds the worker reads behind the progress window of one name, each by
// the order it reached the hold (1, 2, …), until the test lets it go; says
// which reads reached the hold and which left it. Reads behind other
// windows pass. Going, it lets every read go and waits until those held
// have left. Header only.
#include "ui_kit/worker_read.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>

class HeldWorkerReads {
public:
    explicit HeldWorkerReads(const QString& windowName) {
        WorkerRead::setHoldForTesting([state = _state, windowName](const QString& name) {
            if (name != windowName) {
                return;
            }
            std::unique_lock lock(state->mutex);
            const int number = ++state->arrived;
            state->entered << number;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->all || state->released.contains(number); });
            state->left << number;
            state->changed.notify_all();
        });
    }
    ~HeldWorkerReads() {
        WorkerRead::setHoldForTesting({});
        std::unique_lock lock(_state->mutex);
        _state->all = true;
        _state->changed.notify_all();
        _state->changed.wait(lock, [&] { return _state->left.size() == _state->entered.size(); });
    }
    HeldWorkerReads(const HeldWorkerReads&) = delete;
    HeldWorkerReads& operator=(const HeldWorkerReads&) = delete;

    void release(int number) {
        std::lock_guard lock(_state->mutex);
        _state->released << number;
        _state->changed.notify_all();
    }
    bool entered(int number) const {
        std::lock_guard lock(_state->mutex);
        return _state->entered.contains(number);
    }
    bool left(int number) const {
        std::lock_guard lock(_state->mutex);
        return _state->left.contains(number);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;
        QList<int> entered;
        QList<int> released;
        QList<int> left;
        bool all = false;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};
