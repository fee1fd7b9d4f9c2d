/*
 * Writes the backup that precedes an update. A std::exception raised while the path is built or
 * the file is written becomes a log line and false, so the caller gets a plain yes or no.
 */
#include "backup/pre_update_backup.h"

#include "platform/app_data_paths.h"
#include "platform/platform_environment.h"
#include "backup/backup_service.h"
#include "backup/backup_file_names.h"
#include "foundation/local_timestamp.h"

#include <QDebug>

QString PreUpdateBackup::path(const QDateTime& when) {
    return PlatformEnvironment::join(AppDataPaths::appBackupsDirectoryPath(), BackupFileNames::preUpdateBackup(when));
}

bool PreUpdateBackup::run(BackupService& backup) {
    try {
        backup.programBackupToJson(path(LocalTimestamp::currentDateTime()));
        return true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "backup before update failed:" << e.what();
        return false;
    }
}
