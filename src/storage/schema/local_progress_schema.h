#pragma once

#include <QSqlDatabase>

// What this installation keeps between runs besides the shop's books: the
// sign-in throttles' counts (so a restart does not clear a wait) and the
// progress of each spreadsheet import (so a retried file goes on where the
// interrupted run stopped instead of writing its rows twice).
class LocalProgressSchema {
public:
    // unlockThrottles: one row per throttle name ("signIn", "idleLock").
    // importRuns: one row per unfinished import of a file (its content
    // digest and kind) in a branch.
    static void create(QSqlDatabase& db);
};
