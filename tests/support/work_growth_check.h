#pragma once

#include "support/sqlite_work_count.h"

#include <QString>

// The work one operation did on a store, as SqliteWorkCount counted it.
struct CountedWork {
    qint64 statements = 0;
    qint64 rows = 0;
    qint64 steps = 0;
};

inline CountedWork countedWork(const SqliteWorkCount& count) {
    return {count.statements(), count.rows(), count.steps()};
}

// Empty when the operation did the same work on the larger store as on the
// smaller: the same statements and rows, and at most a tenth more steps
// (the indexes are a level deeper). Otherwise what grew, for the failure.
inline QString workGrowthFault(const CountedWork& small, int smallHistory, const CountedWork& large,
                               int largeHistory) {
    if (small.steps <= 0) {
        return QStringLiteral("no work counted on the smaller store");
    }
    const auto grew = [&](const char* what, qint64 before, qint64 after) {
        return QStringLiteral("%1: %2 after %3 older documents, %4 after %5")
            .arg(QLatin1String(what))
            .arg(before)
            .arg(smallHistory)
            .arg(after)
            .arg(largeHistory);
    };
    if (large.statements != small.statements) {
        return grew("statements", small.statements, large.statements);
    }
    if (large.rows != small.rows) {
        return grew("rows", small.rows, large.rows);
    }
    if (large.steps > small.steps + small.steps / 10) {
        return grew("steps", small.steps, large.steps);
    }
    return {};
}
