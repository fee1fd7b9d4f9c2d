#pragma once

#include <QString>

class DomainContext;
class StoreUiPreferences;

// The store preferences that the backup flows read, taken from the store
// preferences record (the store settings the domain context holds).
// Missing or wrongly typed values take their defaults there.
struct BackupPreferences {
    QString backupFolderPath;                 // may be empty
    QString backupDriveLetter = QStringLiteral("C");
    qint64 backupReminderDays = 2;            // 0 = no reminder, held to 0..90
    bool enableSounds = true;
    bool autoBackupOnExit = true;

    static constexpr qint64 kMaxReminderDays = 90;

    // From the store settings the program holds.
    static BackupPreferences load(const DomainContext& context);
    static BackupPreferences from(const StoreUiPreferences& prefs);
    // The upper-case letter when the text is one letter A to Z, else "C".
    static QString sanitizeDriveLetter(const QString& text);
};
