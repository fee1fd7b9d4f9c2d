/*
 * Copies the values the backup flows need out of the store preferences into a plain struct,
 * cleaning the drive letter and limiting the reminder period on the way.
 */
#include "backup/backup_preferences.h"

#include "core/domain_context.h"
#include "settings/held_store_settings.h"
#include "settings/store_ui_preferences.h"

BackupPreferences BackupPreferences::load(const DomainContext& context) {
    return from(context.storeSettings().preferences());
}

BackupPreferences BackupPreferences::from(const StoreUiPreferences& prefs) {
    BackupPreferences out;
    out.backupFolderPath = prefs.backupFolderPath();
    out.backupDriveLetter = StoreUiPreferences::sanitizeDriveLetter(prefs.backupDriveLetter());
    // A stored -5 becomes 0, which turns the reminder off, and 400 becomes 90.
    out.backupReminderDays = qBound<qint64>(0, prefs.backupReminderDays(), kMaxReminderDays);
    out.enableSounds = prefs.enableSounds();
    out.autoBackupOnExit = prefs.autoBackupOnExit();
    return out;
}

QString BackupPreferences::sanitizeDriveLetter(const QString& text) { return StoreUiPreferences::sanitizeDriveLetter(text); }
