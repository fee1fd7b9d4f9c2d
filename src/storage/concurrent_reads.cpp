#include "storage/concurrent_reads.h"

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
    return handle != nullptr && sqlite3_get_autocommit(handle) != 0 &&
           ReadOnlyConnection::readableElsewhere(db.databaseName());
}

bool ConcurrentReads::run(QSqlDatabase& db, const std::vector<Work>& works) {
    const qint64 before = dataVersion(db);
    if (before < 0) {
        return false;
    }
    const QString path = db.databaseName();
    std::atomic<bool> opened{true};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto runOne = [&](const Work& work) {
        try {
            const QString refused = ReadOnlyConnection::run(path, QStringLiteral("ruzidov_part"), work);
            if (!refused.isEmpty()) {
                opened = false;
            }
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    std::vector<KeptThreads::Work> runs;
    runs.reserve(works.size());
    for (const Work& work : works) {
        runs.push_back([&runOne, &work] { runOne(work); });
    }
    KeptThreads::runAll(runs);
    if (failure) {
        std::rethrow_exception(failure);
    }
    return opened && dataVersion(db) == before;
}

int ConcurrentReads::usefulParts() { return std::clamp(int(std::thread::hardware_concurrency()), 1, 8); }
