#pragma once

#include "backup/exit_backup_writer.h"

#include <QObject>

class BackupService;
class BackupTaskRunner;

// The exit backup through the program's backup service: the data are read
// and written on a worker thread with its own connection, so the window
// stays responsive while the backup is written.
class BackupExitWriter : public QObject, public ExitBackupWriter {
    Q_OBJECT
public:
    explicit BackupExitWriter(BackupService& backup, QObject* parent = nullptr);
    void start(const QString& path, Finished finished) override;

private:
    BackupTaskRunner* _runner;
    Finished _finished;
};
