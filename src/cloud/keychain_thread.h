#pragma once

#include <functional>

// The one thread every credential-store job of the process runs on, with
// its own event loop. QtKeychain queues its jobs in one process-wide queue
// bound to the thread of the first job, so every job must start on the same
// thread; a thread per store would leave that queue waiting on a thread that
// has ended. The thread starts with the first job and stops (after the jobs
// it holds) when the application object goes.
class KeychainThread {
public:
    // Runs `work` on the thread, soon; false (and nothing run) once the
    // thread has stopped or when there is no application object.
    static bool post(std::function<void()> work);
};
