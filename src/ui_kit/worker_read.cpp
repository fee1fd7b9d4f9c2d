/*
 * Runs a screen's read on a worker or on the screen's own connection and ends it in success or in
 * one sentence for the user. startErased chooses with offThread: a readable file goes to a
 * BackgroundTask that reads through onWorkerConnection, anything else waits for the receiver's
 * next turn. The result does not pass through here: the read closure stores it and finished picks
 * it up. On the worker a failure travels as a thrown ReadFailure.
 */
#include "ui_kit/worker_read.h"

#include "foundation/service_exception.h"
#include "storage/kept_read_connections.h"
#include "storage/read_only_connection.h"
#include "storage/user_error_text.h"

#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace {
// A failure already put in the user's words on the worker.
class ReadFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Built on first use. startErased copies the hold on the caller's thread, so setting another one
// does not touch reads already started.
WorkerRead::Hold& heldReads() {
    static WorkerRead::Hold hold;
    return hold;
}
} // namespace

void WorkerRead::setHoldForTesting(Hold hold) { heldReads() = std::move(hold); }

bool WorkerRead::offThread(const QSqlDatabase& db) { return ReadOnlyConnection::readableElsewhere(db.databaseName()); }

QString WorkerRead::onWorkerConnection(const QString& path, const QString& group, int keptCacheKiB,
                                       const std::function<void(QSqlDatabase&)>& read) {
    QString failure;
    QString refused;
    try {
        // Opening a connection and reading the schema of a store cost
        // more than most screens' first read: the connection stays open
        // with its schema and the few pages its small cache holds.
        refused = group.isEmpty() ? KeptReadConnections::run(path, {QStringLiteral("ruzidov_worker_read"), 0}, kCacheKiB,
                                                             read, KeptReadConnections::Keep::pages)
                                  : KeptReadConnections::run(path, {group, 0}, keptCacheKiB, read);
    } catch (const std::exception& e) {
        failure = UserErrorText::of(e);
    } catch (...) {
        failure = UserErrorText::ofCurrentException();
    }
    // There are two ways to fail: an exception, or a refusal that run returns as text. The refusal
    // is wrapped so that UserErrorText words both.
    if (!refused.isEmpty()) {
        failure = UserErrorText::of(DatabaseException(refused));
    }
    return failure;
}

BackgroundTask* WorkerRead::startErased(QObject* receiver, const QSqlDatabase& db,
                                        std::function<void(QSqlDatabase&)> read, std::function<void()> finished,
                                        std::function<void(const QString&)> failed, Kept kept,
                                        const BackgroundTask::Window& window, std::function<void()> cancelled) {
    if (!receiver) {
        return nullptr;
    }
    if (!offThread(db)) {
        QTimer::singleShot(0, receiver, [db, read = std::move(read), finished = std::move(finished),
                                         failed = std::move(failed)] {
            QString failure;
            try {
                // The lambda's captures are const and read wants a reference it may change. The
                // copy still refers to the same connection.
                QSqlDatabase on = db;
                read(on);
            } catch (const std::exception& e) {
                failure = UserErrorText::of(e);
            } catch (...) {
                failure = UserErrorText::ofCurrentException();
            }
            // Called outside the try, so an exception thrown by finished is not taken for a failed
            // read.
            if (failure.isEmpty()) {
                finished();
            } else if (failed) {
                failed(failure);
            }
        });
        return nullptr;
    }
    // Only the path goes along: a QSqlDatabase may be used only on the thread that opened it.
    const QString path = db.databaseName();
    BackgroundTask::Ends ends;
    ends.failed = std::move(failed);
    ends.cancelled = std::move(cancelled);
    Hold hold = window.label.isEmpty() ? Hold() : heldReads();
    return BackgroundTask::start<bool>(
        receiver, window,
        [path, read = std::move(read), kept, hold = std::move(hold), name = window.objectName](
            const BackgroundTask::Control&) {
            if (hold) {
                hold(name);
            }
            const QString failure = onWorkerConnection(path, kept.group, kept.cacheKiB, read);
            if (!failure.isEmpty()) {
                throw ReadFailure(failure.toStdString());
            }
            return true;
        },
        [finished = std::move(finished)](bool&) { finished(); }, std::move(ends));
}
