#pragma once

#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <atomic>

struct sqlite3;

// Copies the write-ahead log back into the database file on a pool thread
// with a connection of its own, so that no commit of the shared connection
// waits for it. Attached to a connection it takes the place of the engine's
// automatic checkpoint: after a commit that leaves at least
// kPagesBeforeCheckpoint pages in the log, a passive checkpoint is queued
// (one at a time), in passes until the whole log is copied. A passive
// checkpoint never blocks the writer; a commit
// stays in the log until it has been copied, so a crash at any moment loses
// nothing that was committed. Should the log still reach kPagesHardLimit
// (writes faster than the copies), the commit that finds it so checkpoints
// in place, as the engine would; what the pool thread copied already is
// not copied again.
class WalCheckpointer {
public:
    static constexpr int kPagesBeforeCheckpoint = 1000;
    static constexpr int kPagesHardLimit = 4 * kPagesBeforeCheckpoint;
    static constexpr int kMostPasses = 8;

    WalCheckpointer();
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Takes over the checkpoints of the connection to the file at path.
    // Safe to call again for another connection: the previous one is
    // detached first.
    void attach(sqlite3* connection, const QString& path);
    // Gives the connection back its automatic checkpoint and waits for a
    // queued or running checkpoint, so that afterwards no connection of
    // this object holds the file open. Call before closing the connection.
    void detach();

    // How many checkpoints ran off the committing thread, and how many a
    // commit ran in place (the hard limit) since construction.
    int backgroundRuns() const { return _backgroundRuns.load(); }
    int inPlaceRuns() const { return _inPlaceRuns.load(); }
    // Waits for a queued or running checkpoint.
    void waitForIdle();

private:
    static int onCommit(void* self, sqlite3* connection, const char* database, int pages);
    void runCheckpoint();

    QThreadPool _pool;
    QMutex _mutex;
    sqlite3* _connection = nullptr;
    QString _path;
    std::atomic<bool> _queued{false};
    std::atomic<int> _backgroundRuns{0};
    std::atomic<int> _inPlaceRuns{0};
};
