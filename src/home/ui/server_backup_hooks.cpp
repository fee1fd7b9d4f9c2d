/*
 * Connects the backup centre to the cloud server by installing two callbacks on it, one that
 * uploads a quick backup and one that opens the screen of server backups. Both lean on the same
 * pair of adapters, which turn the centre's own backup and restore into the function shapes the
 * transfer code takes. The session manager and the API are looked up when a callback runs, not at
 * installation, so the current account state counts. The centre is held through guarded pointers,
 * as it can be destroyed while work or the screen is still there.
 */
#include "home/ui/server_backup_hooks.h"

#include "backup/server_backup_transfer.h"
#include "backup/ui/backup_centre_flows.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/subscriber_cloud_backup_screen.h"
#include "cloud/voucher_api_exception.h"
#include "l10n/app_localizations.h"

#include "cloud/account_request.h"

#include <QPointer>

namespace {
// The backup centre's own backup and restore, answered once they end; when
// the centre has gone with its screen meanwhile, the work counts as given up.
ServerBackupTransfer::WriteBackup writeThrough(BackupCentreFlows& flows) {
    // A guarded pointer becomes null when the centre is destroyed. It is tested each time the
    // returned function runs, since that can be long after this call.
    QPointer<BackupCentreFlows> f(&flows);
    return [f](const QString& path, Reply<Done> written) {
        if (!f) {
            written(Outcome<Done>::failure(std::make_exception_ptr(BackupCancelled(AppLocalizations::backupCancelled()))));
            return;
        }
        // The centre answers with a path but the transfer wants only success or failure. Calling
        // value() lets a failure carry over to the new outcome, and on success the path is dropped
        // for an empty Done.
        f->runBackup(path, [written](const Outcome<QString>& outcome) {
            written(Outcome<Done>::of([&] {
                outcome.value();
                return Done{};
            }));
        });
    };
}

// The restore counterpart of writeThrough(): same guard and same conversion, with the restore
// report dropped and the cancelled text of a restore.
ServerBackupTransfer::Restore restoreThrough(BackupCentreFlows& flows) {
    QPointer<BackupCentreFlows> f(&flows);
    return [f](const QString& path, Reply<Done> restored) {
        if (!f) {
            restored(Outcome<Done>::failure(std::make_exception_ptr(BackupCancelled(AppLocalizations::restoreCancelled()))));
            return;
        }
        f->runRestore(path, [restored](const Outcome<BackupRestoreReport>& outcome) {
            restored(Outcome<Done>::of([&] {
                outcome.value();
                return Done{};
            }));
        });
    };
}
} // namespace

void ServerBackupHooks::install(BackupCentreFlows& flows) {
    QPointer<BackupCentreFlows> f(&flows);
    const ServerBackupTransfer::WriteBackup write = writeThrough(flows);
    const ServerBackupTransfer::Restore restore = restoreThrough(flows);
    flows.setServerBackupUploader([write](QObject* owner, Reply<Done> reply) {
        SubscriberSessionManager* manager = SubscriberSessionManager::instance();
        std::optional<SubscriberBackupApi> api = manager ? SubscriberBackupApi::fromConfig(*manager) : std::nullopt;
        // Without a session manager or a configured API no backup is written; the reply gets a
        // failure with this code, so the caller still hears an end.
        if (!api) {
            answerLater(owner, std::move(reply),
                        Outcome<Done>::failure(std::make_exception_ptr(
                            VoucherApiException(QStringLiteral("activation_server_disabled")))));
            return;
        }
        // The backup is written through the centre and then uploaded. The uploader's caller needs
        // no server record, so the answer is reduced to Done while a failure is kept.
        ServerBackupTransfer::createAndUpload(owner, *api, write,
                                              [reply](const Outcome<SubscriberBackupRecord>& answer) {
                                                  reply(Outcome<Done>::of([&] {
                                                      answer.value();
                                                      return Done{};
                                                  }));
                                              });
    });
    flows.setServerBackupsScreen([f, write, restore](QWidget* parent) {
        SubscriberSessionManager* manager = SubscriberSessionManager::instance();
        if (!manager) {
            return;
        }
        std::optional<SubscriberBackupApi> api = SubscriberBackupApi::fromConfig(*manager);
        SubscriberCloudBackupScreen::Actions actions;
        actions.upload = [api, write](QObject* owner, Reply<SubscriberBackupRecord> reply) {
            ServerBackupTransfer::createAndUpload(owner, *api, write, std::move(reply));
        };
        actions.restore = [api, write, restore](QObject* owner, const SubscriberBackupRecord& record,
                                                Reply<QString> reply) {
            // Gives the restore a way to first keep a copy of the present data, written by the
            // same backup function as any other. The path is fetched once and captured, so the
            // reply names the very file that was written.
            ServerBackupTransfer::SafetyCopy safety = [write](Reply<QString> kept) {
                const QString safetyPath = ServerBackupTransfer::safetyBackupPath();
                write(safetyPath, [kept, safetyPath](const Outcome<Done>& written) {
                    kept(Outcome<QString>::of([&] {
                        written.value();
                        return safetyPath;
                    }));
                });
            };
            ServerBackupTransfer::downloadAndRestore(owner, *api, record, std::move(safety), restore,
                                                     std::move(reply));
        };
        // The screen can outlive the centre, so the pointer is tested again before the centre
        // settles its state.
        actions.afterRestore = [f]() {
            if (f) {
                f->settleAfterRestore();
            }
        };
        // Over the window with its own requests; it goes when closed.
        auto* screen = new SubscriberCloudBackupScreen(*manager, api, actions, parent);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->open();
    });
}
