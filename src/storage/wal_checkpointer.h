#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies a connection's write-ahead log back into its database file on a
// thread of its own. SQLite's automatic checkpoint runs inside the commit
// that takes the log past 1,000 pages, so that commit (a sale, a payment)
// also waits for the copy and its two syncs. Installed on a connection,
// this takes its place: a commit that leaves the log at kBackgroundPages or
// more wakes the thread, which checkpoints through a connection of its own
// (passive: readers and the writer go on meanwhile) and leaves the log to
// start again from its beginning at the next write; a commit that finds it
// at kInlinePages or more (the thread could not keep up) checkpoints
// itself, as SQLite would. The log is synced by each checkpoint as before,
// so what a commit risks on a power cut is unchanged.
class WalCheckpointer {
public:
    static constexpr int kBackgroundPages = 1000;
    static constexpr int kInlinePages = 8000;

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
    // Whether a checkpoint is asked for or under way.
    bool busy() const;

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
    bool _running = false;
    bool _stop = false;
    int _runs = 0;
};
