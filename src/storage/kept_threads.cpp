#include "storage/kept_threads.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
using namespace std::chrono_literals;

// What a call's works share: how many are left and the first failure.
struct Call {
    std::mutex lock;
    std::condition_variable done;
    std::size_t left = 0;
    std::exception_ptr failure;
};

// One kept thread: idle, it waits for a work; a minute without one and it
// ends.
struct Worker {
    const KeptThreads::Work* work = nullptr;
    Call* call = nullptr;
};

class Pool {
public:
    static Pool& instance() {
        // Never destroyed: kept threads may still be waiting at exit.
        static Pool* pool = new Pool;
        return *pool;
    }

    // False when no thread could be had for the work (the system refused a
    // new one): the caller then runs it itself.
    bool hand(const KeptThreads::Work& work, Call& call) {
        std::unique_lock<std::mutex> hold(_lock);
        if (!_idle.empty()) {
            std::shared_ptr<Slot> slot = _idle.back();
            _idle.pop_back();
            slot->worker = {&work, &call};
            slot->wake.notify_one();
            return true;
        }
        auto slot = std::make_shared<Slot>();
        slot->worker = {&work, &call};
        try {
            std::thread([this, slot] { loop(slot); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

private:
    struct Slot {
        Worker worker;
        std::condition_variable wake;
    };

    void loop(const std::shared_ptr<Slot>& slot) {
        std::unique_lock<std::mutex> hold(_lock);
        for (;;) {
            if (slot->worker.work != nullptr) {
                const Worker w = slot->worker;
                slot->worker = {};
                hold.unlock();
                std::exception_ptr failure;
                try {
                    (*w.work)();
                } catch (...) {
                    failure = std::current_exception();
                }
                // Idle again before the call is told: when the call
                // returns, its threads are the first the next call takes.
                hold.lock();
                _idle.push_back(slot);
                hold.unlock();
                {
                    const std::lock_guard<std::mutex> callHold(w.call->lock);
                    if (failure && !w.call->failure) {
                        w.call->failure = failure;
                    }
                    if (--w.call->left == 0) {
                        w.call->done.notify_all();
                    }
                }
                hold.lock();
            }
            if (!slot->wake.wait_for(hold, 60s, [&] { return slot->worker.work != nullptr; })) {
                // Idle too long: out of the idle list, unless a work was
                // handed to it meanwhile.
                for (auto it = _idle.begin(); it != _idle.end(); ++it) {
                    if (*it == slot) {
                        _idle.erase(it);
                        return;
                    }
                }
            }
        }
    }

    std::mutex _lock;
    std::vector<std::shared_ptr<Slot>> _idle;
};
} // namespace

void KeptThreads::runAll(const std::vector<Work>& works) {
    if (works.empty()) {
        return;
    }
    Call call;
    call.left = works.size();
    for (const Work& work : works) {
        if (Pool::instance().hand(work, call)) {
            continue;
        }
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> hold(call.lock);
        if (failure && !call.failure) {
            call.failure = failure;
        }
        --call.left;
    }
    std::unique_lock<std::mutex> hold(call.lock);
    call.done.wait(hold, [&] { return call.left == 0; });
    if (call.failure) {
        std::rethrow_exception(call.failure);
    }
}
