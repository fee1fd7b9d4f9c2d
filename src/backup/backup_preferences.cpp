#include "backup/backup_preferences.h"

#include "settings/store_ui_preferences.h"
#include "settings/store_settings_store.h"

BackupPreferences BackupPreferences::load() { return from(StoreSettingsStore().loadStoreUiPreferences()); }

BackupPreferences BackupPreferences::loadFile(const QString& path) {
    return from(StoreSettingsStore(path).loadStoreUiPreferences());
}

BackupPreferences BackupPreferences::from(const StoreUiPreferences& prefs) {
    BackupPreferences out;
    out.backupFolderPath = prefs.backupFolderPath();
    out.backupDriveLetter = StoreUiPreferences::sanitizeDriveLetter(prefs.backupDriveLetter());
    out.backupReminderDays = qBound<qint64>(0, prefs.backupReminderDays(), kMaxReminderDays);
    out.enableSounds = prefs.enableSounds();
    out.autoBackupOnExit = prefs.autoBackupOnExit();
    return out;
}

QString BackupPreferences::sanitizeDriveLetter(const QString& text) { return StoreUiPreferences::sanitizeDriveLetter(text); }
