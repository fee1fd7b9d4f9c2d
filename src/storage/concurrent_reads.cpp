/*
 * Reads one database file in parallel parts and reports whether they saw the same state. Both run
 * functions differ only in the kept connections they choose; runPartsOn starts the parts, waits
 * for them and compares the caller's data version from before and after.
 */
#include "storage/concurrent_reads.h"

#include "storage/kept_read_connections.h"
#include "storage/kept_threads.h"
#include "storage/read_only_connection.h"
#include "storage/sql.h"

#include <sqlite3.h>

#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

qint64 ConcurrentReads::dataVersion(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next()) {
        return -1;
    }
    return q.value(0).toLongLong();
}

bool ConcurrentReads::possible(QSqlDatabase& db) {
    sqlite3* handle = db.isOpen() ? Sql::sqliteHandle(db) : nullptr;
    // Autocommit is off while a transaction is open on this connection.
    return handle != nullptr && sqlite3_get_autocommit(handle) != 0 &&
           ReadOnlyConnection::readableElsewhere(db.databaseName());
}

namespace {
// Runs every work at once, each on the connection `open` hands it, and
// tells whether they all read one committed state (see run).
using PartOpener = std::function<QString(std::size_t, const ConcurrentReads::Work&)>;

bool runPartsOn(QSqlDatabase& db, const std::vector<ConcurrentReads::Work>& works, const PartOpener& open) {
    // Must be read before any part starts, or a commit during the first reads would go unnoticed.
    const qint64 before = ConcurrentReads::dataVersion(db);
    if (before < 0) {
        return false;
    }
    std::atomic<bool> opened{true};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto runOne = [&](std::size_t i) {
        try {
            // An answer that is not empty counts as a connection that could not be opened.
            if (!open(i, works[i]).isEmpty()) {
                opened = false;
            }
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            // Parts may fail together; the first exception is kept and the others are dropped.
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    std::vector<KeptThreads::Work> runs;
    runs.reserve(works.size());
    for (std::size_t i = 0; i < works.size(); ++i) {
        // The index is copied because the loop variable changes before the work runs.
        runs.push_back([&runOne, i] { runOne(i); });
    }
    KeptThreads::runAll(runs);
    if (failure) {
        std::rethrow_exception(failure);
    }
    return opened && ConcurrentReads::dataVersion(db) == before;
}
} // namespace

bool ConcurrentReads::run(QSqlDatabase& db, const std::vector<Work>& works, int cacheKiB) {
    const QString path = db.databaseName();
    const QString group = QString::fromLatin1(kPartsGroup);
    return runPartsOn(db, works, [&](std::size_t i, const Work& work) {
        return KeptReadConnections::run(path, {group, int(i)}, cacheKiB, work, KeptReadConnections::Keep::schema);
    });
}

bool ConcurrentReads::runKept(QSqlDatabase& db, const QString& group, int cacheKiB, const std::vector<Work>& works) {
    const QString path = db.databaseName();
    return runPartsOn(db, works, [&](std::size_t i, const Work& work) {
        return KeptReadConnections::run(path, {group, int(i)}, cacheKiB, work);
    });
}

// hardware_concurrency() may answer 0 when the count is unknown, which becomes 1; 16 threads
// become 8.
int ConcurrentReads::usefulParts() { return std::clamp(int(std::thread::hardware_concurrency()), 1, 8); }
