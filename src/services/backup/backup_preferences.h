#pragma once

#include <QString>

// The store preferences that the backup flows read. Until the store settings
// store reads the whole record, BackupPreferences::load reads these keys of
// the uiPrefs object in store_settings.json itself (read only; it never
// writes the file). Missing or wrongly typed values take their defaults.
struct BackupPreferences {
    QString backupFolderPath;                 // may be empty
    QString backupDriveLetter = QStringLiteral("C");
    qint64 backupReminderDays = 2;            // 0 = no reminder, held to 0..90
    bool enableSounds = true;
    bool autoBackupOnExit = true;

    static constexpr qint64 kMaxReminderDays = 90;

    // From store_settings.json in the application-data folder.
    static BackupPreferences load();
    // From a given settings file (tests, other locations).
    static BackupPreferences loadFile(const QString& path);
    // The upper-case letter when the text is one letter A to Z, else "C".
    static QString sanitizeDriveLetter(const QString& text);
};
