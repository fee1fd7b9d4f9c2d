#pragma once

#include <memory>
#include <type_traits>
#include <utility>

// Frees a large result a closing screen held (a year's report rows: a
// quarter of a million rows of texts and values) on a worker, so closing
// the screen does not hold the interface thread while they are freed.
//
// The value is handed to the worker on the next turn of the interface
// thread's event loop, once the screen and every part of it that shared
// the value (its table, its search, its cards: Qt's containers share their
// data) have dropped their shares in the same close: the worker then holds
// the last share and frees the whole of it, then gives the freed pages
// back to the system. Called off the interface thread, or without an event
// loop, the value is freed at once where it is.
//
// Only for values no widget refers to and whose parts may be freed on any
// thread (containers of strings, numbers, dates and variants of them).
class WorkerRelease {
public:
    template <typename T>
    static void release(T&& held) {
        static_assert(!std::is_lvalue_reference_v<T>, "hand the value over with std::move");
        handOver(std::make_shared<std::decay_t<T>>(std::move(held)));
    }

private:
    static void handOver(std::shared_ptr<void> box);
};
