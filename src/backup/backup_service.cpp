/*
 * Carries out whole backups and restores, each as a preparing step, a long middle step and a
 * closing step. The middle steps, writeBackup and restoreData, are static: they work on the
 * connection they are given and pass their results on in BackupPlan or RestoreData, so they need
 * nothing from the shared context. A backup ends with its audit row. A restore builds a second
 * database file first, then swaps it in, and only then settles the organization, the branch and
 * the guest session, because those steps must read the restored data.
 */
#include "backup/backup_service.h"

#include "backup/backup_messages.h"
#include "platform/app_data_paths.h"
#include "identity/user_account_constants.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "backup/backup_file_names.h"
#include "backup/backup_json_writer.h"
#include "backup/backup_folder_log.h"
#include "backup/backup_leftover_sweeper.h"
#include "backup/backup_operation_guard.h"
#include "backup/backup_table_restorer.h"
#include "backup/backup_zip_extractor.h"
#include "storage/database_service.h"
#include "catalog/product_image_storage.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
// Removes the restore's extraction folder whatever the outcome.
class TemporaryFolder {
public:
    explicit TemporaryFolder(QString path) : _path(std::move(path)) {}
    ~TemporaryFolder() {
        // An empty path is left alone because QDir takes it as the program's working directory,
        // which would then be deleted. A failed removal is only logged, since a destructor must
        // not throw.
        if (!_path.isEmpty() && !QDir(_path).removeRecursively()) {
            qWarning().noquote() << "restore: temporary folder not removed:" << _path;
        }
    }
    const QString& path() const { return _path; }

private:
    QString _path;
};

// The metadata id as text; absent, null or another type count as unknown
// (a broken id must not stop the session from being rebuilt).
QString metadataText(const OrderedJson& metadata, const char* key) {
    // The metadata is null here when the backup brought no object, and a key can only be looked up
    // in an object.
    if (!metadata.is_object()) {
        return {};
    }
    const auto it = metadata.find(key);
    if (it == metadata.end() || !it->is_string()) {
        if (it != metadata.end() && !it->is_null()) {
            qWarning().noquote() << "restore: metadata" << key << "is not text; using the database's first one";
        }
        return {};
    }
    return QString::fromStdString(it->get<std::string>()).trimmed();
}
} // namespace

QString BackupRestoreReport::warningMessage() const {
    if (photosRestored) {
        return {};
    }
    return BackupMessages::restorePhotosFailed(photosError);
}

BackupService::BackupService(DomainContext& context, IdentityService& identity)
    : _context(context), _identity(identity) {}

BackupService::BackupPlan BackupService::prepareBackup(const QString& path) {
    _context.requireSession();
    _context.permissions().requireAccessBackup();
    return planBackup(path);
}

// Needs a session for the organization and branch but asks no right; prepareBackup adds that
// check, while programBackupToJson comes here directly.
BackupService::BackupPlan BackupService::planBackup(const QString& path) {
    const AppUserSession session = _context.requireSession();
    _context.database();
    BackupPlan plan;
    plan.path = path;
    plan.metadata = OrderedJson::object();
    plan.metadata["organizationId"] = session.organizationId.toStdString();
    plan.metadata["branchId"] = session.branchId.toStdString();
    plan.metadata["exportedAt"] = LocalTimestamp::now().toStdString();
    plan.metadata["backupSchemaVersion"] = kBackupSchemaVersion;
    plan.auditStamp = BackupFileNames::stamp(LocalTimestamp::currentDateTime());
    return plan;
}

void BackupService::writeBackup(QSqlDatabase& db, const BackupPlan& plan, const BackupProgressCallback& progress) {
    // What an interrupted backup left in this folder goes first; the folder
    // is noted, so the next start cleans it should this backup be cut off.
    BackupLeftoverSweeper::sweep(QFileInfo(plan.path).absolutePath());
    BackupFolderLog::remember(QFileInfo(plan.path).absolutePath());
    // Refused before the file is written: a backup never replaces a folder
    // it did not make, nor writes beside the live photos.
    ProductImageStorage::checkBackupTarget(plan.path);
    // The document is written before the photos, so when writing it throws, the photo export
    // beside the target is not started.
    BackupJsonWriter::writeBackupFile(db, plan.metadata, plan.path, progress);
    ProductImageStorage::exportForBackup(plan.path);
}

void BackupService::recordBackup(const BackupPlan& plan) {
    _context.audit().record(QStringLiteral("backup"), QStringLiteral("system"), plan.auditStamp,
                       QStringLiteral("Backup created at ") + plan.path);
}

QString BackupService::backupToJson(const QString& path, const BackupProgressCallback& progress) {
    const BackupPlan plan = prepareBackup(path);
    BackupOperationGuard::Lease lease;
    QSqlDatabase db = _context.database();
    writeBackup(db, plan, progress);
    // Comes last on purpose: a backup that throws on the way leaves no audit row, so
    // lastBackupAuditTime does not count it.
    recordBackup(plan);
    return path;
}

QString BackupService::programBackupToJson(const QString& path) {
    BackupOperationGuard::Lease lease;
    const BackupPlan plan = planBackup(path);
    QSqlDatabase db = _context.database();
    writeBackup(db, plan);
    recordBackup(plan);
    return path;
}

std::optional<QDateTime> BackupService::lastBackupAuditTime() {
    const auto rows = _context.audit().auditLogsBetween({QStringLiteral("backup")}, std::nullopt, std::nullopt,
                                                   std::nullopt, 1);
    if (rows.empty()) {
        return std::nullopt;
    }
    const QDateTime when = LocalTimestamp::parse(rows.front().value(QStringLiteral("createdAt")).toString());
    // A createdAt that cannot be parsed counts as no recorded backup, so callers get nullopt
    // instead of an invalid time.
    if (!when.isValid()) {
        return std::nullopt;
    }
    return when;
}

void BackupService::prepareRestore() {
    _context.requireSession();
    _context.permissions().requireAccessBackup();
    _context.databaseService().prepareSchemaForBackupRestore();
}

BackupService::RestoreData BackupService::restoreData(QSqlDatabase& db, const QString& path,
                                                      const BackupProgressCallback& progress) {
    if (!QFileInfo(path).isFile()) {
        throw ServiceException(BackupMessages::backupFileNotFound());
    }
    QString jsonPath = path;
    QString imagesFolder;
    // Declared outside the ZIP branch so that the unpacked folder lives until this method returns:
    // the photos are still copied from it near the end.
    std::optional<TemporaryFolder> extraction;
    if (BackupFileNames::isZipPath(path)) {
        // The folder's owner is set up before anything is unpacked, so an extraction that throws
        // halfway is cleaned up as well.
        extraction.emplace(AppDataPaths::appDataFilePath(QStringLiteral("restore_temp_") +
                                                         QString::number(QDateTime::currentMSecsSinceEpoch())));
        // Only the photos are unpacked: backup.json is read from the archive
        // as it unpacks, sparing a copy of it on the disk.
        BackupZipExtractor::Limits limits;
        limits.keepJsonPacked = true;
        const auto unpacked = BackupZipExtractor::extract(path, extraction->path(), limits);
        jsonPath = unpacked.backupJsonPath;
        imagesFolder = unpacked.productImagesFolder;
    } else {
        // A plain JSON backup has its photos in a folder beside it. Without that folder
        // imagesFolder stays empty and the photo step is skipped.
        const QString sibling = ProductImageStorage::siblingImagesFolderPath(path);
        if (QFileInfo(sibling).isDir()) {
            imagesFolder = sibling;
        }
    }
    RestoreData data;
    {
        data.restoredFile = BackupTableRestorer::restoredFilePath(db.databaseName());
        BackupTableRestorer::Outcome outcome = BackupTableRestorer::buildRestoredFile(db, jsonPath, data.restoredFile, progress);
        data.report.rowCounts = std::move(outcome.rowCounts);
        // Anything but an object leaves data.metadata null, which makes finalizeLocalRestore take
        // the organization and branch from the restored database.
        if (outcome.metadata.is_object()) {
            data.metadata = std::move(outcome.metadata);
        }
    }
    // Photos are copied only once the restored file is complete: a refused
    // restore leaves the photo folder as it was.
    if (!imagesFolder.isEmpty()) {
        // The restored database is already complete at this point, so a photo error becomes a
        // warning in the report instead of undoing the restore. The text of a ServiceException is
        // taken from message(), that of other exceptions from what().
        try {
            ProductImageStorage::importFolder(imagesFolder);
        } catch (const std::exception& e) {
            data.report.photosRestored = false;
            const auto* service = dynamic_cast<const ServiceException*>(&e);
            data.report.photosError = service ? service->message() : QString::fromUtf8(e.what());
        }
    }
    return data;
}

void BackupService::installRestoredDatabase(const RestoreData& data) {
    _context.databaseService().replaceWorkingFile(data.restoredFile);
}

void BackupService::finalizeLocalRestore(const OrderedJson& metadata, BackupRestoreReport& report) {
    QSqlDatabase db = _context.database();
    QString organizationId = metadataText(metadata, "organizationId");
    QString branchId = metadataText(metadata, "branchId");
    // The ids from the metadata come first. Only when one is missing does the restored database
    // supply it, and the branch is then looked up within the organization just settled, so the two
    // belong together.
    if (organizationId.isEmpty()) {
        if (auto id = Sql::scalar(db, QStringLiteral("SELECT id FROM organizations LIMIT 1"))) {
            organizationId = id->toString().trimmed();
        }
    }
    if (branchId.isEmpty() && !organizationId.isEmpty()) {
        if (auto id = Sql::scalar(db, QStringLiteral("SELECT id FROM branches WHERE organizationId = ? LIMIT 1"),
                                  {organizationId})) {
            branchId = id->toString().trimmed();
        }
    }
    _identity.ensureGuestUserIfMissing();
    // With either id still unknown the guest row stays as it is, rather than being pointed at half
    // a scope. The row is written only when it differs.
    if (!organizationId.isEmpty() && !branchId.isEmpty()) {
        const QString guestId = UserAccountConstants::guestUserId();
        if (auto guest = Sql::row(db, QStringLiteral("SELECT organizationId, branchId FROM users WHERE id = ?"),
                                  {guestId})) {
            const QString org = guest->value(QStringLiteral("organizationId")).toString().trimmed();
            const QString branch = guest->value(QStringLiteral("branchId")).toString().trimmed();
            if (org != organizationId || branch != branchId) {
                Sql::exec(db, QStringLiteral("UPDATE users SET organizationId = ?, branchId = ? WHERE id = ?"),
                          {organizationId, branchId, guestId});
            }
        }
    }
    // The old session describes a user of the replaced data, so it is dropped before the guest
    // session starts. The guest row must already carry its new organization and branch by then.
    _context.clearSession();
    _identity.enterGuestMode();
    _identity.reconcileSessionOperationalScope();
    // The report takes its ids from the session after reconciling, so it names the scope really in
    // use, which may differ from what the metadata said.
    if (const auto& s = _context.session()) {
        report.organizationId = s->organizationId;
        report.branchId = s->branchId;
    }
    // Sent last, so listeners that reload their data at once find the restored database and the
    // new session.
    _context.changes().notify(ChangeNotices::allData());
}

BackupRestoreReport BackupService::restoreFromJson(const QString& path, const BackupProgressCallback& progress) {
    BackupOperationGuard::Lease lease;
    prepareRestore();
    QSqlDatabase db = _context.database();
    RestoreData data = restoreData(db, path, progress);
    // Lets go of this handle to the shared connection before the working file is replaced; a
    // handle kept alive here would still refer to the connection while its file is being
    // exchanged.
    db = QSqlDatabase();
    installRestoredDatabase(data);
    finalizeLocalRestore(data.metadata, data.report);
    return data.report;
}
