#pragma once

#include "backup/backup_progress.h"
#include "foundation/ordered_json.h"

#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class DomainContext;
class IdentityService;

// What a finished restore reports to the screen that started it.
struct BackupRestoreReport {
    QHash<QString, qint64> rowCounts;
    // False when the data were restored but copying the photos failed.
    bool photosRestored = true;
    QString photosError;
    QString organizationId;
    QString branchId;

    bool hasWarning() const { return !photosRestored; }
    // The notice for a restore whose photos could not be copied.
    QString warningMessage() const;
};
Q_DECLARE_METATYPE(BackupRestoreReport)

// Writing and restoring backups of the working data. Every backup of the
// program goes through backupToJson, every restore through restoreFromJson.
// Each is split into steps so that the long middle step can run on a worker
// thread with its own connection (BackupTaskRunner), while the session and
// audit steps stay on the thread that owns the shared context.
class BackupService {
public:
    BackupService(DomainContext& context, IdentityService& identity);

    // ---- Backup ----
    struct BackupPlan {
        QString path;
        OrderedJson metadata;
        QString auditStamp; // yyyyMMdd_HHmmss, the audit row's entity id
    };
    // Session, the backup right and metadata (organization, branch,
    // exportedAt, version 2).
    BackupPlan prepareBackup(const QString& path);
    // The file (one read snapshot, written to a temporary file renamed over
    // the target) and the photos beside it. Safe on any thread's connection.
    static void writeBackup(QSqlDatabase& db, const BackupPlan& plan, const BackupProgressCallback& progress = {});
    // The "backup" audit row, written only for a completed backup.
    void recordBackup(const BackupPlan& plan);
    // All three on the shared connection; returns the path. Refused while
    // another backup or restore runs.
    QString backupToJson(const QString& path, const BackupProgressCallback& progress = {});
    // The program's own backup (before an update, at exit): taken for
    // whoever is signed in, so it asks no right.
    QString programBackupToJson(const QString& path);
    // Time of the newest "backup" audit row of the working branch.
    std::optional<QDateTime> lastBackupAuditTime();

    // ---- Restore ----
    struct RestoreData {
        OrderedJson metadata; // null when the backup has none (or not an object)
        BackupRestoreReport report;
        QString restoredFile; // the finished database, beside the working file
    };
    // Session, the backup right, and the users columns that newer backups
    // carry.
    void prepareRestore();
    // Reads the backup (a ZIP is unpacked into a temporary folder that is
    // deleted afterwards) and builds the restored database in a new file
    // beside db's (which stays untouched), then copies the photos; a photo
    // failure is reported, not thrown.
    static RestoreData restoreData(QSqlDatabase& db, const QString& path, const BackupProgressCallback& progress = {});
    // Puts the restored file in the working file's place (on the thread of
    // the shared connection, once restoreData's connection is released).
    void installRestoredDatabase(const RestoreData& data);
    // Settles the restored organization and branch, moves the guest row
    // there and starts a fresh guest session in it.
    void finalizeLocalRestore(const OrderedJson& metadata, BackupRestoreReport& report);
    // The whole restore on the shared connection. Refused while another
    // backup or restore runs.
    BackupRestoreReport restoreFromJson(const QString& path, const BackupProgressCallback& progress = {});

    static constexpr int kBackupSchemaVersion = 2;

private:
    BackupPlan planBackup(const QString& path);

    DomainContext& _context;
    IdentityService& _identity;
};
