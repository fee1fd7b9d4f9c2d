/*
 * Works out the name and place of the backup made on exit: a stamped JSON file in the chosen
 * folder, or in a platform-dependent default place when none is chosen.
 */
#include "backup/exit_backup_writer.h"

#include "platform/app_data_paths.h"
#include "platform/platform_environment.h"
#include "settings/shell_store_settings.h"

QString ExitBackupWriter::stamp(const QDateTime& when) { return when.toString(QStringLiteral("yyyyMMdd_HHmmss")); }

QString ExitBackupWriter::resolveBackupFilePath(const QString& folderPath, const QString& driveLetter,
                                                const QString& stampText) {
    // A stamp of 20250102_030405 gives backup_20250102_030405.json.
    const QString name = QStringLiteral("backup_") + stampText + QStringLiteral(".json");
    // After trimming, a folder of blanks counts as not set.
    const QString folder = folderPath.trimmed();
    if (!folder.isEmpty()) {
        return PlatformEnvironment::join(folder, name);
    }
#ifdef Q_OS_WIN
    return ShellStoreSettings::sanitizeDriveLetter(driveLetter) + QStringLiteral(":\\") + name;
#else
    Q_UNUSED(driveLetter);
    return PlatformEnvironment::join(AppDataPaths::appBackupsDirectoryPath(), name);
#endif
}
