#include "shell/cloud_startup.h"

#include <atomic>

namespace {
std::atomic<bool> g_ran{false};
}

void CloudStartup::deferredBootstrap(AccountingService&, DatabaseService&) {
    // Runs once per process. The cloud runtime's steps attach here; with none
    // configured the program runs fully local.
    if (g_ran.exchange(true)) {
        return;
    }
}

bool CloudStartup::hasRun() { return g_ran.load(); }
