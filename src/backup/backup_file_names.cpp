/*
 * Builds backup file names from a fixed prefix, a local-time stamp and ".json", and recognises ZIP
 * paths by their ending.
 */
#include "backup/backup_file_names.h"

QString BackupFileNames::stamp(const QDateTime& when) {
    // Fixed-width fields from year to second make names with one prefix sort by local time;
    // 9:07:03 becomes 090703. Two backups within the same second get the same name.
    return when.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString BackupFileNames::userBackup(const QDateTime& when) {
    return QStringLiteral("ruzidov_backup_") + stamp(when) + QStringLiteral(".json");
}

QString BackupFileNames::exitBackup(const QDateTime& when) {
    return QStringLiteral("backup_") + stamp(when) + QStringLiteral(".json");
}

QString BackupFileNames::preUpdateBackup(const QDateTime& when) {
    return QStringLiteral("pre_update_") + stamp(when) + QStringLiteral(".json");
}

QString BackupFileNames::serverBackup(const QDateTime& when) {
    return QStringLiteral("ruzidov_server_") + stamp(when) + QStringLiteral(".json");
}

QString BackupFileNames::beforeServerRestore(const QDateTime& when) {
    return QStringLiteral("before_server_restore_") + stamp(when) + QStringLiteral(".json");
}

bool BackupFileNames::isZipPath(const QString& path) {
    // Judged by the ending without opening the file: "A.ZIP" passes, "a.zip.json" does not.
    return path.toLower().endsWith(QLatin1String(".zip"));
}
