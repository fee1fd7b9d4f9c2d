#pragma once

#include "backup/backup_service.h"
#include "foundation/latest_request_gate.h"
#include "foundation/service_exception.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class BackupService;

// What a backup or restore that was cancelled ends with, for a caller that
// waits on one: its message says what was left as it was.
class BackupCancelled : public ServiceException {
public:
    using ServiceException::ServiceException;
};

// Runs a backup or a restore off the calling (UI) thread. The session and
// audit steps run on the calling thread; reading and writing the data runs
// on a pool thread with its own database connection and reports progress.
// Only one backup or restore runs at a time in the whole process. Every
// signal is sent on the runner's own thread, for the task that runs; a
// runner destroyed meanwhile waits for its worker (running no events) and
// sends nothing more. A task may be cancelled while the worker reads or
// writes the data: it stops at its next step and ends with `cancelled`,
// leaving no backup file and nothing restored. Once the worker is done the
// task finishes as it would have.
class BackupTaskRunner : public QObject {
    Q_OBJECT
public:
    explicit BackupTaskRunner(BackupService& service, QObject* parent = nullptr);
    ~BackupTaskRunner() override;

    // False (and nothing started) while another backup or restore runs.
    // Otherwise the outcome arrives as backupFinished or failed.
    bool startBackup(const QString& path);
    // Outcome: restoreFinished (check its report for the photo warning) or
    // failed.
    bool startRestore(const QString& path);

    bool isRunning() const { return _running; }
    // Asks the running task to stop; nothing when none runs.
    void cancel();

Q_SIGNALS:
    void progress(int done, int total, const QString& step);
    void backupFinished(const QString& path);
    void restoreFinished(const BackupRestoreReport& report);
    void failed(const QString& message);
    void cancelled();

private:
    struct WorkResult {
        bool ok = false;
        bool cancelled = false;
        QString error;
        BackupService::RestoreData restore;
    };
    void finishBackup(const BackupService::BackupPlan& plan, const WorkResult& result);
    void finishRestore(const WorkResult& result);
    void fail(const QString& message);
    void endCancelled();
    void finishUnannounced();
    BackupProgressCallback progressCallback();

    BackupService& _service;
    QFutureWatcher<WorkResult>* _watcher = nullptr;
    std::optional<BackupService::BackupPlan> _plan; // of the backup that runs
    bool _running = false;
    // Set by cancel(), read by the worker at each step of the task.
    std::shared_ptr<std::atomic_bool> _stop;
    // What a worker reports for a task that has ended is dropped.
    LatestRequestGate _tasks;
};
