#pragma once

#include <QString>

// One backup, restore, clear or reset at a time in the whole process: a
// second one started while the first runs is refused instead of writing
// into a database that is being replaced.
class BackupOperationGuard {
public:
    static bool tryAcquire();
    static void release();
    static bool isBusy();

    // Holds the guard for a scope; throws ServiceException with
    // BackupMessages::operationBusy when another operation holds it.
    class Lease {
    public:
        Lease();
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
    };
};
