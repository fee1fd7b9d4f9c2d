/*
 * Prepares a backup or restore on the runner's thread, hands the database work to a pool thread,
 * and takes the outcome back through a QFutureWatcher to finishBackup or finishRestore. The worker
 * packs success, cancellation or an error text into a WorkResult, so the finishing step only has
 * to sort the three cases. _running and the process-wide BackupOperationGuard are taken together
 * at the start and given back before the closing signal, so a slot on that signal may start the
 * next task at once. _tasks numbers the tasks, which lets progress still queued for an ended one
 * be dropped.
 */
#include "backup/backup_task_runner.h"
#include "storage/user_error_text.h"

#include "backup/backup_operation_guard.h"
#include "storage/database_service.h"
#include "foundation/service_exception.h"

#include <QFile>
#include <QtConcurrent>

namespace {
// What the screen shows: a refusal's message, never the engine's words.
QString messageOf(const std::exception& e) { return UserErrorText::of(e); }

// Thrown on the worker at a step after the task was cancelled.
struct TaskCancelled {};

// The pool thread's own connection, released on that thread.
template <typename F>
void withThreadConnection(F&& f) {
    // The release sits in a destructor so that it also happens when f throws, as it does on a
    // cancel. Being declared before db, it runs after the local handle is gone; the other order
    // would release the connection while db still refers to it.
    struct Release {
        ~Release() { DatabaseService::releaseThreadConnection(); }
    } release;
    QSqlDatabase db = DatabaseService::instance().openThreadConnection();
    f(db);
}
} // namespace

BackupTaskRunner::BackupTaskRunner(BackupService& service, QObject* parent)
    : QObject(parent), _service(service) {
    qRegisterMetaType<BackupRestoreReport>();
}

BackupTaskRunner::~BackupTaskRunner() {
    _tasks.invalidate();
    if (!_running) {
        return;
    }
    // Running without a watcher is the state after a failed preparation whose queued fail() has
    // not run yet. That call dies with the object, so only the guard is left to give back.
    if (_watcher) {
        // Disconnected before the wait, so the finished slot cannot handle the result a second
        // time after finishUnannounced.
        _watcher->disconnect(this);
        _watcher->waitForFinished();
        finishUnannounced();
    }
    _running = false;
    BackupOperationGuard::release();
}

// The worker's result when nobody is told of it any more: a backup written
// in full still counts as one; a restored file that is not put in place
// goes.
void BackupTaskRunner::finishUnannounced() {
    const WorkResult result = _watcher->result();
    try {
        // Only startBackup sets _plan, and each ending of a backup resets it, so its presence
        // tells a backup from a restore here.
        if (_plan && result.ok) {
            _service.recordBackup(*_plan);
        }
        if (!result.restore.restoredFile.isEmpty()) {
            QFile::remove(result.restore.restoredFile);
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "backup: result after close not settled:" << e.what();
    }
}

// The worker's progress, sent on the runner's thread while its task is the
// one that runs. The runner outlives its worker (its destructor waits), so
// the worker may post to it.
BackupProgressCallback BackupTaskRunner::progressCallback() {
    // Must follow _tasks.begin(), so that latest() is this task's ticket. The flag is new for each
    // task: a reused one would still be set after a cancel and stop the next task at its first
    // step. The worker shares ownership of it through the captured copy.
    const qint64 ticket = _tasks.latest();
    _stop = std::make_shared<std::atomic_bool>(false);
    return [this, ticket, stop = _stop](int done, int total, const QString& step) {
        // The throw unwinds through the BackupService work that called for progress, up to the
        // worker's lambda. TaskCancelled does not derive from std::exception, so handlers for that
        // type let it pass.
        if (stop->load()) {
            throw TaskCancelled{};
        }
        QMetaObject::invokeMethod(
            this,
            [this, ticket, done, total, step] {
                // Tested when the queued call runs, not when it is posted: the task may have ended
                // in between.
                if (_tasks.isLatest(ticket) && _running) {
                    Q_EMIT progress(done, total, step);
                }
            },
            Qt::QueuedConnection);
    };
}

void BackupTaskRunner::cancel() {
    // Only raises the flag. _running stays true and the guard stays held until the worker has
    // stopped and its result has arrived.
    if (_running && _stop) {
        _stop->store(true);
    }
}

void BackupTaskRunner::endCancelled() {
    _tasks.invalidate();
    _plan.reset();
    _running = false;
    BackupOperationGuard::release();
    Q_EMIT cancelled();
}

void BackupTaskRunner::fail(const QString& message) {
    _tasks.invalidate();
    _plan.reset();
    _running = false;
    BackupOperationGuard::release();
    Q_EMIT failed(message);
}

bool BackupTaskRunner::startBackup(const QString& path) {
    if (_running || !BackupOperationGuard::tryAcquire()) {
        return false;
    }
    _running = true;
    _tasks.begin();
    BackupService::BackupPlan plan;
    try {
        plan = _service.prepareBackup(path);
    } catch (const std::exception& e) {
        const QString message = messageOf(e);
        // Queued, so that the failure arrives after the caller has received true; until then the
        // runner still counts as running.
        QMetaObject::invokeMethod(this, [this, message] { fail(message); }, Qt::QueuedConnection);
        return true;
    }
    _plan = plan;
    const BackupProgressCallback report = progressCallback();
    _watcher = new QFutureWatcher<WorkResult>(this);
    // Connected before setFuture, or a worker that ends quickly could finish with nobody
    // listening. _watcher is null before finishBackup emits, so a task started from a slot can
    // store its own watcher there.
    connect(_watcher, &QFutureWatcher<WorkResult>::finished, this, [this, plan] {
        const WorkResult result = _watcher->result();
        _watcher->deleteLater();
        _watcher = nullptr;
        finishBackup(plan, result);
    });
    _watcher->setFuture(QtConcurrent::run([plan, report] {
        WorkResult result;
        try {
            withThreadConnection([&](QSqlDatabase& db) { BackupService::writeBackup(db, plan, report); });
            // Reached only when writing returned normally; a cancel or an error leaves ok false.
            result.ok = true;
        } catch (const TaskCancelled&) {
            result.cancelled = true;
        } catch (const std::exception& e) {
            result.error = messageOf(e);
        }
        return result;
    }));
    return true;
}

void BackupTaskRunner::finishBackup(const BackupService::BackupPlan& plan, const WorkResult& result) {
    if (result.cancelled) {
        endCancelled();
        return;
    }
    if (!result.ok) {
        fail(result.error);
        return;
    }
    _tasks.invalidate();
    _plan.reset();
    _service.recordBackup(plan);
    _running = false;
    BackupOperationGuard::release();
    Q_EMIT backupFinished(plan.path);
}

bool BackupTaskRunner::startRestore(const QString& path) {
    if (_running || !BackupOperationGuard::tryAcquire()) {
        return false;
    }
    _running = true;
    _tasks.begin();
    try {
        _service.prepareRestore();
    } catch (const std::exception& e) {
        const QString message = messageOf(e);
        QMetaObject::invokeMethod(this, [this, message] { fail(message); }, Qt::QueuedConnection);
        return true;
    }
    const BackupProgressCallback report = progressCallback();
    _watcher = new QFutureWatcher<WorkResult>(this);
    connect(_watcher, &QFutureWatcher<WorkResult>::finished, this, [this] {
        const WorkResult result = _watcher->result();
        _watcher->deleteLater();
        _watcher = nullptr;
        finishRestore(result);
    });
    _watcher->setFuture(QtConcurrent::run([path, report] {
        WorkResult result;
        try {
            withThreadConnection(
                [&](QSqlDatabase& db) { result.restore = BackupService::restoreData(db, path, report); });
            result.ok = true;
        } catch (const TaskCancelled&) {
            result.cancelled = true;
        } catch (const std::exception& e) {
            result.error = messageOf(e);
        }
        return result;
    }));
    return true;
}

void BackupTaskRunner::finishRestore(const WorkResult& result) {
    if (result.cancelled) {
        endCancelled();
        return;
    }
    if (!result.ok) {
        fail(result.error);
        return;
    }
    _tasks.invalidate();
    // Copied because result is const: finalizeLocalRestore is handed this copy, and the same one
    // goes out with restoreFinished.
    BackupRestoreReport report = result.restore.report;
    // Installing comes first, and a failure there ends the task before the session step. _running
    // and the guard are held through both, so no other backup or restore can start on a
    // half-replaced database.
    try {
        _service.installRestoredDatabase(result.restore);
    } catch (const std::exception& e) {
        fail(messageOf(e));
        return;
    }
    try {
        _service.finalizeLocalRestore(result.restore.metadata, report);
    } catch (const std::exception& e) {
        // The data are replaced; only the new session could not be built.
        fail(messageOf(e));
        return;
    }
    _running = false;
    BackupOperationGuard::release();
    Q_EMIT restoreFinished(report);
}
