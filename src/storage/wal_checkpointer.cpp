#include "storage/wal_checkpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>

namespace {
// SQLite's own automatic checkpoint, in pages of the log.
constexpr int kSqliteAutoCheckpoint = 1000;
// How often the full checkpoint looks for the writer's lock: a sale holds it
// for a few milliseconds and lets it go between its steps, a gap that
// SQLite's own waits (1, 2, 5, 10 ms ...) would mostly miss.
constexpr auto kFullPoll = std::chrono::microseconds(200);
// How long a commit leaves the writer's lock to a full checkpoint waiting
// for it: a few of its polls.
constexpr auto kHandOver = std::chrono::microseconds(600);
// A rest of the log small enough to copy while the writer is held back at
// once, without another round: about one sale of twenty lines.
constexpr int kFullTailPages = 512;
// How long a commit that took the log to its bound waits for the copy at
// most: a disk that cannot sync that long has other troubles.
constexpr auto kBoundWait = std::chrono::milliseconds(2000);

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

// Puts the log's pages written so far on the disk, outside any lock, so the
// sync a full checkpoint makes under the writer's lock finds little left.
void syncLog(sqlite3* own) {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(own, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods) {
        log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    }
}

} // namespace

bool WalCheckpointer::copyBack(sqlite3* own, int& copiedWhole, std::atomic<bool>* waiting,
                               const std::atomic<int>* logFrames) {
    int lastCopied = -1;
    // The log's length when the round before began.
    int lastLog = -1;
    for (;;) {
        int log = 0;
        int copied = 0;
        // Busy (another checkpoint runs): the next commit asks again.
        if (sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied) != SQLITE_OK) {
            return false;
        }
        const int tail = log - copied;
        if (tail <= 0 && log == copiedWhole) {
            // Nothing written since the last full checkpoint: the next write
            // starts the log again without holding anyone back.
            return false;
        }
        copiedWhole = 0;
        // A passive round copies the log as it was when the round began:
        // what is left for the next one is what the commits wrote meanwhile.
        const int growth = lastLog < 0 ? std::numeric_limits<int>::max() : log - lastLog;
        if (log < kRestartPages) {
            // Copied to the end: the next write starts the log again. Or
            // held back by a reader still on older pages: a commit that
            // came meanwhile asks again.
            if (tail <= 0 || copied == lastCopied) {
                return false;
            }
        } else if (copied == lastCopied && tail > 0) {
            // A reader still on older pages keeps the copy behind: the
            // writer is not held back for it.
            return false;
        }
        // What is left to copy: the log as the last commit left it, less
        // what this round copied. Without the commits' word, what they
        // wrote during the round before (this one takes about as long).
        int rest = growth;
        int length = log;
        if (logFrames) {
            length = logFrames->load();
            if (length < log) {
                // The log started again meanwhile.
                return false;
            }
            rest = length - copied;
        }
        if (log >= kRestartPages && (rest <= kFullTailPages || length >= kLatePages)) {
            // While sales come back to back the log never starts again by
            // itself (the sale under way began on the log as it was), so
            // the rest is copied under the writer's lock. The rounds go on
            // until a round ends with about one sale left, or, when sales
            // come faster than a round (its sync), until the log nears its
            // bound, so the writer is not held for a round under way there;
            // the log's own pages go on the disk here first, and the writer
            // waits only for that rest and the file's sync.
            syncLog(own);
            int finalLog = 0;
            int finalCopied = -1;
            if (waiting) {
                waiting->store(true);
            }
            const int rc = sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_FULL, &finalLog, &finalCopied);
            if (waiting) {
                waiting->store(false);
            }
            if (rc != SQLITE_OK || finalCopied < finalLog) {
                return false;
            }
            copiedWhole = finalLog;
            return true;
        }
        lastCopied = copied;
        lastLog = log;
    }
}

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
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    checkpointer->_logFrames.store(pages);
    if (pages >= kBackgroundPages) {
        checkpointer->request();
    }
    if (pages >= kBoundPages) {
        // The log is at its bound: the writer, whose lock is free here,
        // waits for the copy to reach the log's end, so the next write
        // starts it again instead of letting it grow. A reader still on
        // older pages ends the run at once, and the writer with it.
        std::unique_lock<std::mutex> hold(checkpointer->_mutex);
        checkpointer->_fullDone.wait_for(hold, kBoundWait, [checkpointer] {
            return checkpointer->_stop || (!checkpointer->_pending && !checkpointer->_running);
        });
        return SQLITE_OK;
    }
    // The commit has let the writer's lock go. A full checkpoint waiting for
    // it polls; sales back to back would take it again at once, before the
    // poll comes: the writer gives it a moment first.
    if (checkpointer->_fullWaiting.load()) {
        std::unique_lock<std::mutex> hold(checkpointer->_mutex);
        checkpointer->_fullDone.wait_for(hold, kHandOver, [checkpointer] { return !checkpointer->_fullWaiting.load(); });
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
    int copiedWhole = 0;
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
        const bool full = own && copyBack(own, copiedWhole, &_fullWaiting, &_logFrames);
        _fullDone.notify_all();
        hold.lock();
        _running = false;
        ++_runs;
        _fullRuns += full ? 1 : 0;
        _fullDone.notify_all();
    }
    hold.unlock();
    // Closed before the connection it served, which folds the log back
    // last.
    sqlite3_close(own);
}
