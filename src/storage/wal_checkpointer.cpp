#include "storage/wal_checkpointer.h"

#include <sqlite3.h>

#include <chrono>

namespace {
// SQLite's own automatic checkpoint, in pages of the log.
constexpr int kSqliteAutoCheckpoint = 1000;
// How often the full checkpoint looks for the writer's lock: a sale holds it
// for a few milliseconds and lets it go between its steps, a gap that
// SQLite's own waits (1, 2, 5, 10 ms ...) would mostly miss.
constexpr auto kFullPoll = std::chrono::microseconds(200);
// The most the full checkpoint copies while it holds the writer back.
constexpr int kFullTailPages = 1024;

// The writer's own wait for a lock held by the full checkpoint: in steps of
// a quarter of a millisecond, where SQLite's waits (1, 2, 5, 10, 15, 20,
// 25 ms ...) overshoot a hold of a few milliseconds by as much again.
int writerWait(void*, int attempts) {
    constexpr int kStepUs = 250;
    if (qint64(attempts) * kStepUs >= qint64(WalCheckpointer::kWriterWaitMs) * 1000) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(kStepUs));
    return 1;
}

int pollQuickly(void*, int attempts) {
    if (attempts * kFullPoll.count() >= qint64(WalCheckpointer::kFullWaitMs) * 1000) {
        return 0;
    }
    std::this_thread::sleep_for(kFullPoll);
    return 1;
}

sqlite3* openOwn(const QByteArray& path) {
    sqlite3* own = nullptr;
    // A new connection finds the file in WAL mode at its first read.
    if (sqlite3_open_v2(path.constData(), &own, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(own);
        return nullptr;
    }
    sqlite3_busy_handler(own, &pollQuickly, nullptr);
    return own;
}

// Copies the log back; true when a full checkpoint ran.
bool checkpoint(sqlite3* own) {
    int lastCopied = -1;
    for (;;) {
        int log = 0;
        int copied = 0;
        // Busy (another checkpoint runs) or short of the end (a reader
        // still needs older pages): the next commit asks again.
        if (sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied) != SQLITE_OK) {
            return false;
        }
        if (log >= WalCheckpointer::kRestartPages && log - copied <= kFullTailPages) {
            // Only what came during the last round is left: copy it under
            // the writer's lock, so the next write starts the log again. (A
            // reader still on older pages keeps the copy far behind; the
            // writer is not held back for it.)
            return sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_FULL, nullptr, nullptr) == SQLITE_OK;
        }
        // Copied to the end, or held back by a reader: done for now. A
        // commit that came meanwhile is copied in the next round.
        if (copied >= log || copied == lastCopied) {
            return false;
        }
        lastCopied = copied;
    }
}
} // namespace

// At the end of the process the connection may be gone already: only the
// thread is stopped.
WalCheckpointer::~WalCheckpointer() { stop(); }

void WalCheckpointer::install(sqlite3* handle, const QString& path) {
    uninstall();
    if (!handle || path.isEmpty()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(_mutex);
        _handle = handle;
        _path = path.toUtf8();
        _pending = false;
        _stop = false;
    }
    sqlite3_exec(handle, ("PRAGMA journal_size_limit = " + QByteArray::number(kLogLimitBytes)).constData(), nullptr,
                 nullptr, nullptr);
    sqlite3_busy_handler(handle, &writerWait, nullptr);
    _thread = std::thread([this] { run(); });
    sqlite3_wal_hook(handle, &WalCheckpointer::onCommit, this);
}

void WalCheckpointer::uninstall() {
    if (sqlite3* handle = stop()) {
        sqlite3_wal_autocheckpoint(handle, kSqliteAutoCheckpoint);
        sqlite3_busy_timeout(handle, kWriterWaitMs);
    }
}

sqlite3* WalCheckpointer::stop() {
    sqlite3* handle = nullptr;
    {
        const std::lock_guard<std::mutex> hold(_mutex);
        handle = _handle;
        _handle = nullptr;
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) {
        _thread.join();
    }
    return handle;
}

int WalCheckpointer::backgroundRuns() const {
    const std::lock_guard<std::mutex> hold(_mutex);
    return _runs;
}

int WalCheckpointer::fullRuns() const {
    const std::lock_guard<std::mutex> hold(_mutex);
    return _fullRuns;
}

bool WalCheckpointer::busy() const {
    const std::lock_guard<std::mutex> hold(_mutex);
    return _pending || _running;
}

int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages >= kBackgroundPages) {
        static_cast<WalCheckpointer*>(self)->request();
    }
    return SQLITE_OK;
}

void WalCheckpointer::request() {
    {
        const std::lock_guard<std::mutex> hold(_mutex);
        _pending = true;
    }
    _wake.notify_one();
}

void WalCheckpointer::run() {
    sqlite3* own = nullptr;
    std::unique_lock<std::mutex> hold(_mutex);
    for (;;) {
        _wake.wait(hold, [this] { return _stop || _pending; });
        if (_stop) {
            break;
        }
        _pending = false;
        _running = true;
        const QByteArray path = _path;
        hold.unlock();
        // The connection stays open between runs: opening one reads the
        // schema again.
        if (!own) {
            own = openOwn(path);
        }
        const bool full = own && checkpoint(own);
        hold.lock();
        _running = false;
        ++_runs;
        _fullRuns += full ? 1 : 0;
    }
    hold.unlock();
    // Closed before the connection it served, which folds the log back
    // last.
    sqlite3_close(own);
}
