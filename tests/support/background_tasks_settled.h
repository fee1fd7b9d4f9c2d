#pragma once

#include "ui_kit/background_task.h"

#include <QTest>

// Waits until the work an owner started on a worker has handed its answer
// on (or was dropped): the answer comes on a later turn of the event loop.
inline bool backgroundTasksSettled(QObject* owner, int timeoutMs = 20000) {
    return QTest::qWaitFor([owner] { return BackgroundTask::runningOf(owner).isEmpty(); }, timeoutMs);
}
