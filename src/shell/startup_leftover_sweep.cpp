/*
 * Runs two separate clean-ups and returns what each one found: unposted drafts over a database
 * connection of this thread, then backup leftovers folder by folder. A failed draft sweep is
 * logged and does not keep the folders from being swept.
 */
#include "shell/startup_leftover_sweep.h"

#include "backup/backup_folder_log.h"
#include "backup/backup_leftover_sweeper.h"
#include "backup/backup_preferences.h"
#include "platform/app_data_paths.h"
#include "settings/held_store_settings.h"
#include "settings/store_ui_preferences.h"
#include "storage/database_error_messages.h"
#include "storage/database_service.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

StartupLeftoverSweep::Outcome StartupLeftoverSweep::run(DatabaseService& databaseService,
                                                        const HeldStoreSettings& settings) {
    Outcome out;
    try {
        // Declared before db and therefore destroyed after it, so the connection is released only
        // once the handle is gone, also when the sweep throws.
        struct Release {
            ~Release() { DatabaseService::releaseThreadConnection(); }
        } release;
        QSqlDatabase db = databaseService.openThreadConnection();
        out.drafts = UnfinishedDraftSweep::sweep(db);
    } catch (const std::exception& e) {
        qWarning().noquote() << "start-up: unposted drafts not swept:" << DatabaseErrorMessages::printableText(e);
    }
    for (const QString& folder : backupFolders(settings)) {
        out.backupLeftovers += BackupLeftoverSweeper::sweep(folder);
    }
    return out;
}

QStringList StartupLeftoverSweep::backupFolders(const HeldStoreSettings& settings) {
    QStringList folders = BackupFolderLog::folders();
    QStringList extra{AppDataPaths::appBackupsDirectoryPath()};
    try {
        extra << BackupPreferences::from(settings.preferences()).backupFolderPath.trimmed();
    } catch (const std::exception&) {
        // Unreadable preferences: the folders noted by the backups remain.
    }
    for (const QString& folder : extra) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            // Brings the path to one absolute spelling so the duplicate test works:
            // "/data/x/../backups" becomes "/data/backups" and is not added again if already
            // listed.
            const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
            if (!folders.contains(clean)) {
                folders << clean;
            }
        }
    }
    return folders;
}
