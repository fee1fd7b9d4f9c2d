/*
 * Hands one backup to the task runner and passes its outcome to the callback given to start(): the
 * path on success, a message on failure. The callback waits in _finished until a runner signal or
 * a failed start takes it.
 */
#include "backup/backup_exit_writer.h"

#include "backup/backup_messages.h"
#include "backup/backup_task_runner.h"

BackupExitWriter::BackupExitWriter(BackupService& backup, QObject* parent)
    : QObject(parent), _runner(new BackupTaskRunner(backup, this)) {
    connect(_runner, &BackupTaskRunner::backupFinished, this, [this](const QString& path) {
        // The exchange empties _finished before the call, so the callback runs once and may itself
        // call start() without its new callback being wiped.
        if (auto f = std::exchange(_finished, {})) {
            f(true, path);
        }
    });
    connect(_runner, &BackupTaskRunner::failed, this, [this](const QString& message) {
        if (auto f = std::exchange(_finished, {})) {
            f(false, message);
        }
    });
}

void BackupExitWriter::start(const QString& path, Finished finished) {
    // Stored before the runner starts, so a signal raised inside startBackup() already finds it.
    _finished = std::move(finished);
    bool started = false;
    QString error;
    try {
        started = _runner->startBackup(path);
        if (!started) {
            error = BackupMessages::anotherOperationRunning();
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!started) {
        if (auto f = std::exchange(_finished, {})) {
            f(false, error);
        }
    }
}
