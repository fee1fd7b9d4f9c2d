#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies a connection's write-ahead log back into its database file on a
// thread of its own, so no commit (a sale, a payment) ever waits for the
// copy and its syncs. Installed on a connection, this takes the place of
// SQLite's automatic checkpoint (which runs inside the commit that takes the
// log past 1,000 pages): a commit that leaves the log at kBackgroundPages or
// more wakes the thread. The thread keeps a connection of its own open and
// copies passively (readers and the writer go on meanwhile), round after
// round while commits keep coming, until the log is copied; the next write
// then starts the log again from its beginning. Sales back to back leave no
// moment between them for that (the sale under way began on the log as it
// was), so once the log holds kRestartPages the thread copies rounds until
// one ends with about a sale's pages left beyond it (each commit tells the
// thread the log's length), puts the log's pages on the disk, and copies
// that rest while holding new writes back for a moment (a full checkpoint);
// from kLatePages it does so after the next round whatever is left, and the
// commit that takes the log to kBoundPages waits for it, so the log never
// grows far past its bound. The full
// checkpoint waits at most kFullWaitMs for the writer's lock and otherwise
// tries again at the next commit; meanwhile a commit that let the lock go
// waits a moment before the writer goes on, so the copy gets it between two
// sales. A full checkpoint that copied the log to its end is not repeated
// before something new is written. When the log starts again its file keeps
// its length up to kLogLimitBytes (writing over it costs less than growing it
// again after a cut). The log is synced by each checkpoint
// as before, so what a commit risks on a power cut is unchanged.
class WalCheckpointer {
public:
    static constexpr int kBackgroundPages = 1000;
    static constexpr int kRestartPages = 8192;
    // The log's bound: a commit that takes the log here waits for the copy
    // to its end.
    static constexpr int kBoundPages = 12288;
    // Past this the rest is copied under the writer's lock after the next
    // round however much it is, well before the bound.
    static constexpr int kLatePages = 10240;
    static constexpr int kFullWaitMs = 25;
    static constexpr qint64 kLogLimitBytes = 64 * 1024 * 1024;
    // How long the writer waits for a lock, as the program's connections do.
    static constexpr int kWriterWaitMs = 5000;

    WalCheckpointer() = default;
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Takes over the checkpoints of handle, whose file is path.
    void install(sqlite3* handle, const QString& path);
    // Gives them back to SQLite's automatic checkpoint and waits for one
    // under way: before the connection closes or its file is replaced.
    void uninstall();
    // Checkpoints the thread has run since it was installed.
    int backgroundRuns() const;
    // The full checkpoints among them (the log started again under the
    // writer's lock).
    int fullRuns() const;
    // Whether a checkpoint is asked for or under way.
    bool busy() const;
    // The log's length in pages as the last commit left it.
    int logPages() const { return _logFrames.load(); }

    // One run of the thread on own, a connection of its own to the file:
    // passive rounds, then the full checkpoint when the log is long. True
    // when a full checkpoint copied the log to its end; copiedWhole keeps
    // that log's length between runs (0 at first), so the next run does not
    // hold the writer back again for a log the next write starts again.
    // waiting, when given, is set while the full checkpoint waits for the
    // writer's lock and holds it; logFrames, when given, is the log's length
    // as the last commit left it.
    static bool copyBack(sqlite3* own, int& copiedWhole, std::atomic<bool>* waiting = nullptr,
                         const std::atomic<int>* logFrames = nullptr);

private:
    static int onCommit(void* self, sqlite3* handle, const char* schema, int pages);
    // Ends the thread; the connection it was installed on, if any.
    sqlite3* stop();
    void request();
    void run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::thread _thread;
    sqlite3* _handle = nullptr;
    QByteArray _path;
    bool _pending = false;
    // A full checkpoint waits for the writer's lock or holds it; the writer
    // is told when it has ended.
    std::atomic<bool> _fullWaiting{false};
    // The log's length in pages after the last commit.
    std::atomic<int> _logFrames{0};
    std::condition_variable _fullDone;
    bool _running = false;
    bool _stop = false;
    int _runs = 0;
    int _fullRuns = 0;
};
