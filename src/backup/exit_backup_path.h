#pragma once

#include <QDateTime>
#include <QString>

class BackupService;

// Where the backup on exit is written: backup_<stamp>.json in the backup
// folder of the store preferences when one is set (the folder is not tested
// here), otherwise in the application-data "backups" folder. This computer
// has no drive letters, and the root of a drive is never a place for it.
class ExitBackupPath {
public:
    static QString resolve(const QString& backupFolderPath, const QString& stamp);
    static QString resolve(const QString& backupFolderPath, const QDateTime& when);

    // The quit flow's backup: resolves the path for now, creates the
    // application-data backups folder when that is the target, and writes
    // the backup. Returns the path; throws with the user message on failure.
    static QString writeExitBackup(BackupService& backup, const QString& backupFolderPath);
};
