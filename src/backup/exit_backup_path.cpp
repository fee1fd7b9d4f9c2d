/*
 * Chooses where the JSON backup on exit goes and has BackupService write it there: in the given
 * folder, or in the app's own backups folder when none is given.
 */
#include "backup/exit_backup_path.h"

#include "platform/app_data_paths.h"
#include "platform/platform_environment.h"
#include "backup/backup_service.h"
#include "backup/backup_file_names.h"
#include "foundation/local_timestamp.h"

#include <QDir>

QString ExitBackupPath::resolve(const QString& backupFolderPath, const QString& stamp) {
    const QString name = QStringLiteral("backup_") + stamp + QStringLiteral(".json");
    // A setting of blanks only counts as no folder.
    const QString folder = backupFolderPath.trimmed();
    if (!folder.isEmpty()) {
        return PlatformEnvironment::join(folder, name);
    }
    return PlatformEnvironment::join(AppDataPaths::appBackupsDirectoryPath(), name);
}

QString ExitBackupPath::resolve(const QString& backupFolderPath, const QDateTime& when) {
    return resolve(backupFolderPath, BackupFileNames::stamp(when));
}

QString ExitBackupPath::writeExitBackup(BackupService& backup, const QString& backupFolderPath) {
    const QString path = resolve(backupFolderPath, LocalTimestamp::currentDateTime());
    // The same trimmed test as in resolve, so the folder made is the one the path points to; a
    // folder that was given is not created here.
    if (backupFolderPath.trimmed().isEmpty()) {
        QDir().mkpath(AppDataPaths::appBackupsDirectoryPath());
    }
    return backup.programBackupToJson(path);
}
