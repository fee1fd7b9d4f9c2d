#include "backup/backup_reminder.h"

#include "foundation/local_timestamp.h"

namespace {
constexpr qint64 kMsPerDay = 86'400'000;
}

qint64 BackupReminder::wholeDaysBetween(const QDateTime& from, const QDateTime& to) {
    // Truncated toward zero, so a backup stamped slightly in the future
    // (clock moved back) reads as 0 days, not as overdue.
    return from.msecsTo(to) / kMsPerDay;
}

bool BackupReminder::isDue(const std::optional<QDateTime>& lastBackupAt, const QDateTime& now, qint64 reminderDays) {
    if (reminderDays <= 0) {
        return false;
    }
    if (!lastBackupAt || !lastBackupAt->isValid()) {
        return true;
    }
    return wholeDaysBetween(*lastBackupAt, now) >= reminderDays;
}

bool BackupReminder::isDue(const State& state, const QDateTime& now) {
    if (!state.lastBackupLoaded || state.guestSession || !state.backupPermitted) {
        return false;
    }
    return isDue(state.lastBackupAt, now, state.reminderDays);
}

bool BackupReminder::isDueNow(const State& state) { return isDue(state, LocalTimestamp::currentDateTime()); }
