#pragma once

#include <QSqlDatabase>

#include <functional>
#include <vector>

// Several reads of one database file at once, each on a read-only
// connection of its own thread, for a report whose rows split into parts
// that can be read apart (ranges of a key) and put together after.
//
// The parts see one committed state only when no other connection commits
// while they run: each would otherwise take the rows as they stood when it
// began. The caller's connection checks for that around them, and the
// caller reads again on its own connection when it happened.
class ConcurrentReads {
public:
    using Work = std::function<void(QSqlDatabase&)>;

    // Whether the connection's rows can be read this way: a file that other
    // connections open, and no transaction of its own open (its uncommitted
    // rows would be missing from the others' reads).
    static bool possible(QSqlDatabase& db);

    // Runs every work at once, each on a read-only connection of its own to
    // the file of db, and waits for all of them. Work i runs on the kept
    // connection i of the reports' parts (KeptReadConnections, kPartsGroup),
    // its page cache set to cacheKiB while it reads: a connection opened
    // afresh parses the whole schema at its first statement, which cost
    // more than many parts read. Once its work is done the connection keeps
    // the schema and gives its pages back to the heap. True when no commit
    // of another connection came between the start of the first and the
    // end of the last, so they all read the same state; false when one did
    // (or a connection could not be opened): what they read must then be
    // read again another way. What a work throws is thrown here, once all
    // have ended.
    static bool run(QSqlDatabase& db, const std::vector<Work>& works, int cacheKiB = kDefaultCacheKiB);

    // The group of kept connections the reports' parts read on.
    static constexpr const char* kPartsGroup = "report parts";
    // SQLite's own page cache of a connection, in KiB.
    static constexpr int kDefaultCacheKiB = 2000;

    // The same, work i on the kept connection i of the group
    // (KeptReadConnections), each with a page cache of cacheKiB: for a read
    // that comes back in the same parts, each finding the pages and schema
    // its part left. A part whose kept connection is at work for another
    // read (two reads of the group at once) runs on a connection of its own.
    static bool runKept(QSqlDatabase& db, const QString& group, int cacheKiB, const std::vector<Work>& works);

    // The counter SQLite moves on this connection whenever another
    // connection commits; -1 when it cannot be read. Read before one run of
    // parts and after the next, it tells whether both saw one state.
    static qint64 dataVersion(QSqlDatabase& db);

    // How many parts a read of many rows is worth splitting into here: the
    // machine's threads, at most eight.
    static int usefulParts();
};
