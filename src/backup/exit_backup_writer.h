#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Writes the backup that the home screen's quit makes when the store asks
// for one (autoBackupOnExit). The program's backup service stands behind it.
class ExitBackupWriter {
public:
    virtual ~ExitBackupWriter() = default;
    // Called once: ok with the path written, or not ok with the error text.
    using Finished = std::function<void(bool ok, const QString& pathOrError)>;
    // Starts writing a full backup to the path; the outcome arrives through
    // `finished` (possibly before this returns). Never throws.
    virtual void start(const QString& path, Finished finished) = 0;

    // "yyyyMMdd_HHmmss" of the local time.
    static QString stamp(const QDateTime& when);
    // backup_<stamp>.json in the chosen folder when one is set; otherwise at
    // the root of the backup drive. Outside Windows there are no drive
    // letters: the program's own backups folder stands in for the drive.
    static QString resolveBackupFilePath(const QString& folderPath, const QString& driveLetter, const QString& stamp);
};
