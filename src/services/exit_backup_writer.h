#pragma once

#include <QDateTime>
#include <QString>

// Writes the backup that the home screen's quit makes when the store asks
// for one (autoBackupOnExit). The program's backup service stands behind it.
class ExitBackupWriter {
public:
    virtual ~ExitBackupWriter() = default;
    // Writes a full backup to the path and returns the path written. Throws
    // (with the user message) on failure.
    virtual QString writeBackup(const QString& path) = 0;

    // "yyyyMMdd_HHmmss" of the local time.
    static QString stamp(const QDateTime& when);
    // backup_<stamp>.json in the chosen folder when one is set; otherwise at
    // the root of the backup drive. Outside Windows there are no drive
    // letters: the program's own backups folder stands in for the drive.
    static QString resolveBackupFilePath(const QString& folderPath, const QString& driveLetter, const QString& stamp);
};
