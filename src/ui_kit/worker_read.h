#pragma once

#include "ui_kit/background_task.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A screen's read of the database on a worker: `read` runs on a read-only
// connection to the file of the screen's connection, one kept open between
// the reads of every screen (KeptReadConnections: its schema read once,
// the pages of its small cache kept; a read while another runs gets a
// connection of its own, closed after), and `apply` gets the result on the
// receiver's thread, only while the receiver lives (a screen closed
// meanwhile gets nothing). A database no
// second connection can see (in memory) is read on the screen's connection
// itself, on the receiver's next turn, so the answer always comes later
// than the call. A read that cannot open the file or throws ends in
// `failed` with the sentence the user reads.
class WorkerRead {
public:
    template <typename Result>
    static void start(QObject* receiver, const QSqlDatabase& db, std::function<Result(QSqlDatabase&)> read,
                      std::function<void(Result&)> apply, std::function<void(const QString& failure)> failed) {
        startOn<Result>(Kept{QString(), 0}, {}, receiver, db, std::move(read), std::move(apply), std::move(failed), {});
    }

    // The same behind the progress window of a long read: it shows over the
    // receiver (a widget) once the read has taken window.showAfterMs, with
    // its cancel button; a cancel runs `cancelled` at once and the answer
    // is dropped. A read on the screen's own connection shows none.
    // Returns the task behind the window (none for a read on the screen's
    // own connection): a screen that starts a newer read in its place
    // drops it, and its window goes at once.
    template <typename Result>
    static BackgroundTask* startShown(QObject* receiver, const BackgroundTask::Window& window, const QSqlDatabase& db,
                                      std::function<Result(QSqlDatabase&)> read, std::function<void(Result&)> apply,
                                      std::function<void(const QString& failure)> failed,
                                      std::function<void()> cancelled) {
        return startOn<Result>(Kept{QString(), 0}, window, receiver, db, std::move(read), std::move(apply),
                               std::move(failed), std::move(cancelled));
    }

    // Runs on the worker before each read behind a progress window, with
    // the window's object name (tests hold a read there until they let it
    // go); none by default.
    using Hold = std::function<void(const QString& windowName)>;
    static void setHoldForTesting(Hold hold);

    // The same, on a read-only connection kept open between reads of the
    // group (KeptReadConnections, its page cache keptCacheKiB): for a read
    // that comes back often, which then finds the schema already read.
    template <typename Result>
    static void startKept(QObject* receiver, const QSqlDatabase& db, const QString& group, int keptCacheKiB,
                          std::function<Result(QSqlDatabase&)> read, std::function<void(Result&)> apply,
                          std::function<void(const QString& failure)> failed) {
        startOn<Result>(Kept{group, keptCacheKiB}, {}, receiver, db, std::move(read), std::move(apply), std::move(failed),
                        {});
    }

    // The read as the worker runs it, on the caller's thread: on the
    // screens' kept connection to path (no group), or on the group's kept
    // connection. Returns the failure in the user's
    // words, empty once read ran.
    static QString onWorkerConnection(const QString& path, const QString& group, int keptCacheKiB,
                                      const std::function<void(QSqlDatabase&)>& read);

    // The page cache of the screens' kept connection, kept between reads:
    // large enough for a product's stock count to find its sales lines and
    // their invoices again without reading them from the file each time.
    static constexpr int kCacheKiB = 8192;

    // Whether reads of this connection's file go to a worker.
    static bool offThread(const QSqlDatabase& db);

private:
    struct Kept {
        QString group; // none: the screens' kept connection
        int cacheKiB;
    };
    template <typename Result>
    static BackgroundTask* startOn(Kept kept, const BackgroundTask::Window& window, QObject* receiver,
                                   const QSqlDatabase& db, std::function<Result(QSqlDatabase&)> read,
                                   std::function<void(Result&)> apply,
                                   std::function<void(const QString& failure)> failed,
                                   std::function<void()> cancelled) {
        auto box = std::make_shared<std::optional<Result>>();
        return startErased(
            receiver, db, [read = std::move(read), box](QSqlDatabase& on) { box->emplace(read(on)); },
            [apply = std::move(apply), box] {
                if (*box && apply) {
                    apply(**box);
                }
            },
            std::move(failed), std::move(kept), window, std::move(cancelled));
    }
    static BackgroundTask* startErased(QObject* receiver, const QSqlDatabase& db,
                                       std::function<void(QSqlDatabase&)> read, std::function<void()> finished,
                                       std::function<void(const QString&)> failed, Kept kept,
                                       const BackgroundTask::Window& window, std::function<void()> cancelled);
};
