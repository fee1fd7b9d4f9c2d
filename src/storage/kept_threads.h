#pragma once

#include <functional>
#include <vector>

// Runs several pieces of work at once, each on a thread of its own, and
// waits for all of them. The threads are kept after their work and given
// the next call's work (a thread idle for a minute ends): a thread keeps
// its own part of the process's heap, so memory a long report's parts
// took and the caller later freed is taken again by the same threads next
// time, not fresh memory the system has to hand out page by page. A call
// never waits for a thread to come free: it starts new ones when all are
// busy, so work that itself runs work here cannot block. When the system
// refuses a new thread, the caller runs that work itself, so no work is
// left behind. Works must not wait for one another.
class KeptThreads {
public:
    using Work = std::function<void()>;

    // Runs every work at once and returns when all have returned. What a
    // work throws is caught and thrown again here, the first of them, once
    // all have ended.
    static void runAll(const std::vector<Work>& works);
};
