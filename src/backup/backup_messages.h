#pragma once

#include <QString>

// The refusal and failure texts of backups, restores and data resets, as
// the screens show them. The texts of archives, writing the file, the rights
// and clearing read in the interface language and never carry a library's or
// the system's words (those go to the log); the others read the same in both
// languages, their arguments inserted as given.
class BackupMessages {
public:
    // Another backup, restore, clear or reset holds the operation guard.
    static QString operationBusy();
    // The exit backup could not start because another operation runs.
    static QString anotherOperationRunning();
    static QString backupFileNotFound();

    // Reading a backup archive.
    static QString invalidZip(const QString& detail);
    static QString zipTooManyEntries();
    static QString zipUnsafeEntry(const QString& entryName);
    static QString zipEntryTooLarge(const QString& entryName);
    static QString zipMissingBackupJson();
    static QString restoreFolderCreateFailed(const QString& folder);
    static QString extractFileFailed(const QString& target, const QString& error);

    // Reading and restoring the backup document.
    // A table name as the backup and restore messages quote it: «name».
    static QString tableLabel(const QString& table);
    static QString backupReadFailed(const QString& path, const QString& error);
    static QString backupNotJson(const QString& error);
    static QString backupNotJsonObject();
    static QString restoreTableMissing(const QString& table);
    static QString backupTableNotList(const QString& table);
    static QString backupRowNotObject(const QString& table);
    static QString backupRowWithoutLocalColumns(const QString& table);
    // The data came back but the product photos did not.
    static QString restorePhotosFailed(const QString& error);

    // Writing the backup document.
    static QString backupWriteFailed(const QString& error);
    static QString backupCreateFailed(const QString& path, const QString& error);
    static QString backupSaveFailed(const QString& path, const QString& error);

    // Clearing and resetting data.
    static QString signInRequired();
    static QString factoryResetNotAllowed();
};
