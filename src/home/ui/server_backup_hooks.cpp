#include "home/ui/server_backup_hooks.h"

#include "backup/server_backup_transfer.h"
#include "backup/ui/backup_centre_flows.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/subscriber_cloud_backup_screen.h"
#include "cloud/voucher_api_exception.h"

namespace {

SubscriberBackupApi clientOrThrow() {
    SubscriberSessionManager* manager = SubscriberSessionManager::instance();
    std::optional<SubscriberBackupApi> api = manager ? SubscriberBackupApi::fromConfig(*manager) : std::nullopt;
    if (!api) {
        throw VoucherApiException(QStringLiteral("activation_server_disabled"));
    }
    return *api;
}

} // namespace

void ServerBackupHooks::install(BackupCentreFlows& flows) {
    BackupCentreFlows* f = &flows;
    const ServerBackupTransfer::WriteBackup write = [f](const QString& path) { f->runBackup(path); };
    flows.setServerBackupUploader([write]() { ServerBackupTransfer::createAndUpload(clientOrThrow(), write); });
    flows.setServerBackupsScreen([f, write](QWidget* parent) {
        SubscriberSessionManager* manager = SubscriberSessionManager::instance();
        if (!manager) {
            return;
        }
        std::optional<SubscriberBackupApi> api = SubscriberBackupApi::fromConfig(*manager);
        SubscriberCloudBackupScreen::Actions actions;
        actions.upload = [api, write]() { return ServerBackupTransfer::createAndUpload(*api, write); };
        actions.restore = [api, f](const SubscriberBackupRecord& record) {
            return ServerBackupTransfer::downloadAndRestore(
                *api, record, [f]() { return f->runBackup(ServerBackupTransfer::safetyBackupPath()); },
                [f](const QString& path) { f->runRestore(path); });
        };
        actions.afterRestore = [f]() { f->settleAfterRestore(); };
        SubscriberCloudBackupScreen screen(*manager, api, actions, parent);
        screen.exec();
    });
}
