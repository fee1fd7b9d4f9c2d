#include "storage/wal_checkpointer.h"

#include <sqlite3.h>

namespace {
// SQLite's own automatic checkpoint, in pages of the log.
constexpr int kSqliteAutoCheckpoint = 1000;
constexpr int kCatchUpRounds = 8;

void checkpointFile(const QByteArray& path) {
    sqlite3* own = nullptr;
    // A new connection finds the file in WAL mode at its first read.
    if (sqlite3_open_v2(path.constData(), &own, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // Commits that came while it copied leave newer pages behind, and
        // the log starts again only once none is left: a few more rounds,
        // each copying only what came during the one before. Busy (another
        // checkpoint runs) or short of the end (a reader still needs older
        // pages) are both fine: the next commit asks again.
        for (int round = 0; round < kCatchUpRounds; ++round) {
            int log = 0;
            int copied = 0;
            if (sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied) != SQLITE_OK ||
                copied >= log) {
                break;
            }
        }
    }
    sqlite3_close(own);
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
    _thread = std::thread([this] { run(); });
    sqlite3_wal_hook(handle, &WalCheckpointer::onCommit, this);
}

void WalCheckpointer::uninstall() {
    if (sqlite3* handle = stop()) {
        sqlite3_wal_autocheckpoint(handle, kSqliteAutoCheckpoint);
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

bool WalCheckpointer::busy() const {
    const std::lock_guard<std::mutex> hold(_mutex);
    return _pending || _running;
}

int WalCheckpointer::onCommit(void* self, sqlite3* handle, const char* schema, int pages) {
    if (pages >= kInlinePages) {
        sqlite3_wal_checkpoint_v2(handle, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= kBackgroundPages) {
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
    std::unique_lock<std::mutex> hold(_mutex);
    for (;;) {
        _wake.wait(hold, [this] { return _stop || _pending; });
        if (_stop) {
            return;
        }
        _pending = false;
        _running = true;
        const QByteArray path = _path;
        hold.unlock();
        checkpointFile(path);
        hold.lock();
        _running = false;
        ++_runs;
    }
}
