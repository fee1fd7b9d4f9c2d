#include "platform/process_memory_policy.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
std::atomic<bool> giveBackQueued{false};
#ifdef __GLIBC__
constexpr int kHeaps = 2;
#endif
} // namespace

void ProcessMemoryPolicy::apply() {
#ifdef __GLIBC__
    // Blocks up to 64 MB come from the heap rather than a mapping of their
    // own, and the heap keeps up to 256 MB free at its top before it gives
    // any back.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // No fast bins: a freed block is merged at once (the per-thread cache
    // still serves the smallest sizes quickly).
    mallopt(M_MXFAST, 0);
    // Few heaps for all threads: a report's parts run on up to eight
    // threads, and each thread's own heap kept the pages its share of a
    // year's rows left scattered with a few live blocks, which no trim can
    // give back (a walk through every report ended 100 MB above its start
    // with one heap per thread, 12 MB above with two).
    mallopt(M_ARENA_MAX, kHeaps);
#endif
}

void ProcessMemoryPolicy::giveBack() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // Walks every arena (the workers' too) and returns each free page.
    // Under AddressSanitizer the heap is the sanitizer's: glibc's trim
    // would only start glibc's own unused heap on the calling worker (a
    // test under the sanitizer aborted in glibc's check as a worker ended).
    malloc_trim(0);
#endif
}

void ProcessMemoryPolicy::giveBackSoon() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        giveBack();
        return;
    }
    if (giveBackQueued.exchange(true)) {
        return;
    }
    // Walking the arenas of a large heap takes tens of milliseconds: a
    // worker does it, never the interface thread.
    QTimer::singleShot(0, app, [] {
        giveBackQueued = false;
        QThreadPool::globalInstance()->start([] { giveBack(); });
    });
}

void ProcessMemoryPolicy::giveBackWhenDestroyed(QObject* screen) {
    QObject::connect(screen, &QObject::destroyed, [] { giveBackSoon(); });
}
