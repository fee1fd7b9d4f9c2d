#pragma once

#include <QDateTime>
#include <QString>

// Names of the backup files the program makes; the stamp is the local time
// of the backup as yyyyMMdd_HHmmss.
class BackupFileNames {
public:
    static QString stamp(const QDateTime& when);
    // A backup the user starts (save dialog, cloud-drive folder).
    static QString userBackup(const QDateTime& when);
    // The backup on exit.
    static QString exitBackup(const QDateTime& when);
    // The automatic backup before a program update.
    static QString preUpdateBackup(const QDateTime& when);
    // The cloud backup before compression.
    static QString serverBackup(const QDateTime& when);
    // The local copy written before a restore from the server replaces the
    // data (in the program's backups folder).
    static QString beforeServerRestore(const QDateTime& when);
    // Whether a restore reads the path as a ZIP (".zip" in any case).
    static bool isZipPath(const QString& path);
};
