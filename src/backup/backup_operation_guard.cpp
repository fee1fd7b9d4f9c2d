/*
 * Keeps one process-wide atomic flag that tryAcquire raises and release lowers, with Lease tying
 * that pair to a scope.
 */
#include "backup/backup_operation_guard.h"

#include "backup/backup_messages.h"
#include "foundation/service_exception.h"

#include <atomic>

namespace {
std::atomic<bool>& busyFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}
} // namespace

bool BackupOperationGuard::tryAcquire() {
    bool expected = false;
    return busyFlag().compare_exchange_strong(expected, true);
}

void BackupOperationGuard::release() { busyFlag().store(false); }

bool BackupOperationGuard::isBusy() { return busyFlag().load(); }

BackupOperationGuard::Lease::Lease() {
    // When this throws, the destructor does not run, so a refused Lease leaves the holder's flag
    // raised.
    if (!tryAcquire()) {
        throw ServiceException(BackupMessages::operationBusy());
    }
}

BackupOperationGuard::Lease::~Lease() { release(); }
