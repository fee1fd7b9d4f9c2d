#include "storage/wal_checkpointer.h"

#include <QMutexLocker>
#include <sqlite3.h>

WalCheckpointer::WalCheckpointer() {
    _pool.setMaxThreadCount(1);
}

// At the end of the process the connection may be gone already (closed with
// the driver's registry): only the running copy is waited for.
WalCheckpointer::~WalCheckpointer() { waitForIdle(); }

void WalCheckpointer::attach(sqlite3* connection, const QString& path) {
    detach();
    if (!connection || path.isEmpty()) {
        return;
    }
    {
        QMutexLocker lock(&_mutex);
        _connection = connection;
        _path = path;
    }
    // Replaces the engine's automatic checkpoint of this connection.
    sqlite3_wal_hook(connection, &WalCheckpointer::onCommit, this);
}

void WalCheckpointer::detach() {
    sqlite3* connection = nullptr;
    {
        QMutexLocker lock(&_mutex);
        connection = _connection;
        _connection = nullptr;
    }
    if (connection) {
        sqlite3_wal_autocheckpoint(connection, kPagesBeforeCheckpoint);
    }
    waitForIdle();
}

void WalCheckpointer::waitForIdle() { _pool.waitForDone(); }

int WalCheckpointer::onCommit(void* self, sqlite3* connection, const char* database, int pages) {
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    if (pages >= kPagesHardLimit && !checkpointer->_queued.exchange(true)) {
        // The copies fell behind the writes (commits without a pause): bound
        // the log as the engine would, while no copy runs.
        sqlite3_wal_checkpoint_v2(connection, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        ++checkpointer->_inPlaceRuns;
        checkpointer->_queued = false;
        return SQLITE_OK;
    }
    if (pages >= kPagesBeforeCheckpoint && !checkpointer->_queued.exchange(true)) {
        checkpointer->_pool.start([checkpointer] { checkpointer->runCheckpoint(); });
    }
    return SQLITE_OK;
}

void WalCheckpointer::runCheckpoint() {
    QString path;
    {
        QMutexLocker lock(&_mutex);
        path = _path;
    }
    sqlite3* own = nullptr;
    if (!path.isEmpty() &&
        sqlite3_open_v2(path.toUtf8().constData(), &own, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The log is synced before its pages are copied and the file after.
        sqlite3_exec(own, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // Commits go on while the pages are copied: the pages they add are
        // copied by a further pass, each shorter than the one before, so
        // that the log is wholly copied at some moment and the next commit
        // starts it over from the beginning.
        for (int pass = 0; pass < kMostPasses; ++pass) {
            int logged = 0;
            int copied = 0;
            if (sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) != SQLITE_OK ||
                copied >= logged) {
                break;
            }
        }
        ++_backgroundRuns;
    }
    sqlite3_close(own);
    _queued = false;
}
