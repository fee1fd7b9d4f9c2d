/*
 * Queues work to one lazily started thread through an anchor object living on it. The mutex guards
 * the pointers and the stopped flag, which stays set once the application object has gone.
 */
#include "cloud/keychain_thread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace {

QMutex gMutex;
QThread* gThread = nullptr;
QObject* gAnchor = nullptr; // lives on gThread: queued calls to it run there
bool gStopped = false;

void stop() {
    QThread* thread = nullptr;
    {
        QMutexLocker lock(&gMutex);
        gStopped = true;
        thread = std::exchange(gThread, nullptr);
        if (QObject* anchor = std::exchange(gAnchor, nullptr)) {
            anchor->deleteLater();
        }
    }
    // The wait happens outside the lock, because work still running on the thread may itself call
    // post and need the mutex.
    if (thread) {
        thread->quit();
        thread->wait();
        delete thread;
    }
}

} // namespace

bool KeychainThread::post(std::function<void()> work) {
    QMutexLocker lock(&gMutex);
    if (gStopped || !QCoreApplication::instance()) {
        return false;
    }
    if (!gThread) {
        gThread = new QThread;
        gThread->setObjectName(QStringLiteral("credential store"));
        gAnchor = new QObject;
        gAnchor->moveToThread(gThread);
        gThread->start();
        qAddPostRoutine(&stop);
    }
    // Queued while the lock is held, so stop cannot take the anchor away in between.
    QMetaObject::invokeMethod(gAnchor, std::move(work), Qt::QueuedConnection);
    return true;
}
