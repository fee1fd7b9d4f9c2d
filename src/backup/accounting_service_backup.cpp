// Backup, restore and data reset of the domain service: thin forwarders so
// that screens reach these operations through AccountingService like every
// other domain operation.
#include "domain/accounting_service.h"

#include "backup/backup_service.h"
#include "backup/data_reset_service.h"

QString AccountingService::backupToJson(const QString& path, const BackupProgressCallback& progress) {
    return BackupService(*this).backupToJson(path, progress);
}

std::optional<QDateTime> AccountingService::lastBackupAuditTime() { return BackupService(*this).lastBackupAuditTime(); }

BackupRestoreReport AccountingService::restoreFromJson(const QString& path, const BackupProgressCallback& progress) {
    return BackupService(*this).restoreFromJson(path, progress);
}

void AccountingService::clearOperationalData() { DataResetService(*this).clearOperationalData(); }

FactoryResetReport AccountingService::factoryResetAllData() {
    DataResetService reset(*this);
    if (_cloudSignOutForReset) {
        reset.setCloudSignOut(_cloudSignOutForReset);
    }
    return reset.factoryResetAllData();
}
