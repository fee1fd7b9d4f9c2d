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
    if (large.statements != small.statements) {
        return QStringLiteral("statements: %1 after %2 older documents, %3 after %4")
            .arg(small.statements)
            .arg(smallHistory)
            .arg(large.statements)
            .arg(largeHistory);
    }
    if (large.rows != small.rows) {
        return QStringLiteral("rows: %1 after %2 older documents, %3 after %4")
            .arg(small.rows)
            .arg(smallHistory)
            .arg(large.rows)
            .arg(largeHistory);
    }
    if (large.steps > small.steps + small.steps / 10) {
        return QStringLiteral("steps: %1 after %2 older documents, %3 after %4")
            .arg(small.steps)
            .arg(smallHistory)
            .arg(large.steps)
            .arg(largeHistory);
    }
    return {};
}
