#pragma once

#include <QSqlDatabase>

// The planner's statistics during a long write that grows its tables from
// little (an import, a seeding run): the connection keeps the plans it chose
// when the tables were small, so a stock change on a table the statistics
// still describe as four rows reads all of it. After the 1st, 2nd, 4th, 8th
// ... committed group of such a write, the tables are analysed again on a
// bounded sample, which keeps the cost per group flat to the end. Runs
// outside a transaction; a failure (a read-only file) leaves the plans as
// they were.
class GrowingWriteStatistics {
public:
    static void refresh(QSqlDatabase& db);
    // groupsDone: the groups committed so far; refreshes when it is a power
    // of two. True when it refreshed.
    static bool refreshAfterGroup(QSqlDatabase& db, qint64 groupsDone);
    // Whether the connection is inside a transaction: SQLite ends one by
    // itself on some failures (a full disk), after which statements meant
    // for a group would commit one by one.
    static bool inTransaction(QSqlDatabase& db);
};
