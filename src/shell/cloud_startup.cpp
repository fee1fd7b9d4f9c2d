/*
 * Runs the cloud start-up at most once per process and keeps its exceptions from the caller; the
 * other methods pass through to BackgroundSyncBootstrap.
 */
#include "shell/cloud_startup.h"

#include "cloud/cloud_config.h"
#include "cloud/cloud_runtime.h"
#include "cloud/cloud_secure_storage.h"
#include "cloud/keychain_secure_value_store.h"
#include "core/domain_context.h"
#include "foundation/swallowed_failure.h"
#include "shell/background_sync_bootstrap.h"
#include "shell/cloud_sync_controller.h"

#include <QDebug>
#include <atomic>

namespace {
std::atomic<bool> g_ran{false};
} // namespace

void CloudStartup::deferredBootstrap(DomainContext& context, std::shared_ptr<SecureValueStore> secure) {
    // Sets and tests the flag in one step, so of two simultaneous calls only one goes on. The flag
    // stays set after a failure and after shutdown(), so there is no second attempt.
    if (g_ran.exchange(true)) {
        return;
    }
    try {
        if (!secure) {
            secure = std::make_shared<KeychainSecureValueStore>();
        }
        auto store = std::make_shared<CloudSecureStorageProduction>(std::move(secure));
        CloudRuntime::initialize(CloudConfig::forAppRuntime(), store);
        // This can throw; the background services are then not built and scheduler() and status()
        // stay null.
        CloudSyncController::instance().loadPreferences(context.storeSettings());
        BackgroundSyncBootstrap::initialize(context, CloudConfig::forAppRuntime(), context.databaseService(), store);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[cloud] runtime not started: ") + QString::fromUtf8(e.what());
    } catch (...) {
        SwallowedFailure::log("starting the cloud runtime");
    }
}

// True as soon as the start-up has begun, even if it failed.
bool CloudStartup::hasRun() { return g_ran.load(); }
SyncScheduler* CloudStartup::scheduler() { return BackgroundSyncBootstrap::scheduler(); }
SyncStatusService* CloudStartup::status() { return BackgroundSyncBootstrap::status(); }
void CloudStartup::shutdown() { BackgroundSyncBootstrap::shutdown(); }
