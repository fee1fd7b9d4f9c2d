#include "ui_kit/worker_release.h"

#include "platform/process_memory_policy.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

void WorkerRelease::handOver(std::shared_ptr<void> box) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        box.reset();
        return;
    }
    // Each step moves the one share on, so no copy of it stays behind on
    // the interface thread.
    QTimer::singleShot(0, app, [box = std::move(box)]() mutable {
        QThreadPool::globalInstance()->start([box = std::move(box)]() mutable {
            box.reset();
            ProcessMemoryPolicy::giveBack();
        });
    });
}
