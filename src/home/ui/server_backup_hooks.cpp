#include "home/ui/server_backup_hooks.h"

#include "backup/server_backup_transfer.h"
#include "backup/ui/backup_centre_flows.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/subscriber_cloud_backup_screen.h"
#include "cloud/voucher_api_exception.h"

#include "cloud/account_request.h"

void ServerBackupHooks::install(BackupCentreFlows& flows) {
    BackupCentreFlows* f = &flows;
    const ServerBackupTransfer::WriteBackup write = [f](const QString& path) { f->runBackup(path); };
    flows.setServerBackupUploader([write](QObject* owner, Reply<Done> reply) {
        SubscriberSessionManager* manager = SubscriberSessionManager::instance();
        std::optional<SubscriberBackupApi> api = manager ? SubscriberBackupApi::fromConfig(*manager) : std::nullopt;
        if (!api) {
            answerLater(owner, std::move(reply),
                        Outcome<Done>::failure(std::make_exception_ptr(
                            VoucherApiException(QStringLiteral("activation_server_disabled")))));
            return;
        }
        ServerBackupTransfer::createAndUpload(owner, *api, write,
                                              [reply](const Outcome<SubscriberBackupRecord>& answer) {
                                                  reply(Outcome<Done>::of([&] {
                                                      answer.value();
                                                      return Done{};
                                                  }));
                                              });
    });
    flows.setServerBackupsScreen([f, write](QWidget* parent) {
        SubscriberSessionManager* manager = SubscriberSessionManager::instance();
        if (!manager) {
            return;
        }
        std::optional<SubscriberBackupApi> api = SubscriberBackupApi::fromConfig(*manager);
        SubscriberCloudBackupScreen::Actions actions;
        actions.upload = [api, write](QObject* owner, Reply<SubscriberBackupRecord> reply) {
            ServerBackupTransfer::createAndUpload(owner, *api, write, std::move(reply));
        };
        actions.restore = [api, f](QObject* owner, const SubscriberBackupRecord& record, Reply<QString> reply) {
            ServerBackupTransfer::downloadAndRestore(
                owner, *api, record, [f]() { return f->runBackup(ServerBackupTransfer::safetyBackupPath()); },
                [f](const QString& path) { f->runRestore(path); }, std::move(reply));
        };
        actions.afterRestore = [f]() { f->settleAfterRestore(); };
        SubscriberCloudBackupScreen screen(*manager, api, actions, parent);
        screen.exec();
    });
}
