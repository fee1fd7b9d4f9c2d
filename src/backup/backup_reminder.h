#pragma once

#include <QDateTime>
#include <optional>

// When the home screen reminds the user to back up: a reminder period is
// set, the last backup time has been looked up, the session is not a guest
// and may make backups, and either no backup is recorded or at least that
// many whole days (of 24 hours, the rest dropped) have passed since it.
class BackupReminder {
public:
    struct State {
        bool lastBackupLoaded = false;
        bool guestSession = false;
        bool backupPermitted = false;
        qint64 reminderDays = 0;
        std::optional<QDateTime> lastBackupAt;
    };

    // The day rule alone.
    static bool isDue(const std::optional<QDateTime>& lastBackupAt, const QDateTime& now, qint64 reminderDays);
    // The whole rule at `now`.
    static bool isDue(const State& state, const QDateTime& now);
    // The whole rule at the program clock's now (LocalTimestamp).
    static bool isDueNow(const State& state);

    // Whole 24-hour days from `from` to `to`; negative when `to` is earlier.
    static qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to);
};
