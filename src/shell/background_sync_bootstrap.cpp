/*
 * Holds the cloud services of the process in one static record, fills it in initialize() and
 * empties it in shutdown(). initialize() first gives the identifier store to the outbox writers
 * and counts the entity kinds, then builds the log, the status and connectivity services and the
 * scheduler that refers to all three, and last the outbox upkeep. The callbacks handed to these
 * services keep raw pointers to the context and the store, so the context must live until
 * shutdown(). The accessors return pointers into the record: null before the start, and dangling
 * in a caller that keeps one past shutdown().
 */
#include "shell/background_sync_bootstrap.h"

#include "cloud/cloud_config.h"
#include "cloud/cloud_runtime.h"
#include "cloud/cloud_secure_storage.h"
#include "cloud/outbox/master_data_sync_registry.h"
#include "cloud/outbox/outbox_upkeep.h"
#include "cloud/outbox/transaction_registry.h"
#include "cloud/outbox_upkeep_schedule.h"
#include "cloud/sync_logger.h"
#include "cloud/sync_scheduler.h"
#include "cloud/sync_status_service.h"
#include "core/domain_context.h"
#include "shell/cloud_sync_controller.h"

namespace {
// The members are declared in the order they depend on each other. When the process ends without
// shutdown(), C++ destroys them from the bottom up, so the scheduler still goes before the
// services it refers to and the store goes last.
struct Services {
    std::shared_ptr<CloudSecureStorageProduction> store;
    std::unique_ptr<SyncLogger> logger;
    std::unique_ptr<SyncStatusService> status;
    std::unique_ptr<SyncConnectivityService> connectivity;
    std::unique_ptr<SyncScheduler> scheduler;
    std::unique_ptr<OutboxUpkeepSchedule> upkeep;
    int registeredKinds = 0;
    // shutdown() leaves this one in place, so a later initialize() uses the same reader again.
    SyncConnectivityService::Reader linkReader;
};

Services& services() {
    static Services s;
    return s;
}

// Makes a missing value and a blank one the same empty string, so callers need only isEmpty().
QString trimmedOr(const std::optional<QString>& value) { return value ? value->trimmed() : QString(); }
} // namespace

void BackgroundSyncBootstrap::initialize(DomainContext& context, const CloudConfig& config,
                                         DatabaseService& databaseService,
                                         std::shared_ptr<CloudSecureStorageProduction> store) {
    Services& s = services();
    // The scheduler marks a finished start: it is created after the other steps that can fail
    // early, and shutdown() clears it, which lets initialize() run again.
    if (s.scheduler) {
        return;
    }
    // The writers read the identifiers on every row: the credential store is
    // asked now, once, and the writers get the answers from then on.
    store->prime();
    // The writers get a raw pointer; the shared pointer kept in the record on the next line is
    // what keeps it valid.
    DeviceIdentityStore::installForOutbox(store.get());
    s.store = store;

    // The registries are temporaries or locals and end with this function; the record keeps just
    // the sum of their kinds. Four registries with 3, 2, 1 and 1 types and 5 document kinds would
    // give 12.
    const CloudApiClient client;
    int kinds = 0;
    kinds += int(CatalogSyncRegistry::create(databaseService).entityTypes().size());
    kinds += int(PartnersSyncRegistry::create(databaseService).entityTypes().size());
    kinds += int(CashSyncRegistry::create(databaseService).entityTypes().size());
    kinds += int(ExpenseSyncRegistry::create(databaseService).entityTypes().size());
    TransactionRegistry transactions(client, config, databaseService);
    transactions.registerAllDocumentKinds();
    kinds += int(transactions.definitions().size());
    s.registeredKinds = kinds;

    DomainContext* c = &context;
    const CloudSecureStorageProduction* ids = store.get();
    // Asks the context at each call instead of holding on to one database.
    const auto database = [c]() { return c->database(); };
    // The log names where a failure happened: the working session's
    // organization and branch first, the stored ones otherwise.
    s.logger = std::make_unique<SyncLogger>(database, [c, ids]() {
        QString organization = trimmedOr(ids->readCompanyId());
        QString branch = trimmedOr(ids->readBranchId());
        const QString device = trimmedOr(ids->readDeviceId());
        if (const auto& session = c->session()) {
            // Organization and branch are replaced separately: a session with a blank branch gives
            // its own organization beside the stored branch.
            if (!session->organizationId.trimmed().isEmpty()) organization = session->organizationId.trimmed();
            if (!session->branchId.trimmed().isEmpty()) branch = session->branchId.trimmed();
        }
        OrderedJson ctx = OrderedJson::object();
        // An unknown identifier leaves its key out instead of writing an empty value.
        if (!device.isEmpty()) ctx["device_id"] = device.toStdString();
        if (!organization.isEmpty()) ctx["organization_id"] = organization.toStdString();
        if (!branch.isEmpty()) ctx["branch_id"] = branch.toStdString();
        return ctx;
    });
    // The tenant whose deferred pulls count: the stored ids first, the
    // working session's otherwise.
    s.status = std::make_unique<SyncStatusService>(database, [c, ids]() -> std::optional<SyncStatusService::Tenant> {
        QString organization = trimmedOr(ids->readCompanyId());
        QString branch = trimmedOr(ids->readBranchId());
        if (const auto& session = c->session()) {
            if (organization.isEmpty()) organization = session->organizationId.trimmed();
            if (branch.isEmpty()) branch = session->branchId.trimmed();
        }
        // Half a tenant is no tenant: both identifiers are needed, whichever source each came
        // from.
        if (organization.isEmpty() || branch.isEmpty()) {
            return std::nullopt;
        }
        return SyncStatusService::Tenant{organization, branch};
    });
    s.connectivity = std::make_unique<SyncConnectivityService>(s.linkReader);
    s.scheduler = std::make_unique<SyncScheduler>(*s.status, *s.connectivity, s.logger.get());
    s.scheduler->start();
    // While no account is linked nothing sends the outbox: its rows older
    // than a month go (a linked account's are kept until sent).
    s.upkeep = std::make_unique<OutboxUpkeepSchedule>(databaseService, [ids]() -> std::optional<bool> {
        // Keeps "not known yet" apart from "not linked", because unlinked is the state in which
        // old rows are removed.
        if (!ids->answered()) {
            return std::nullopt;
        }
        return OutboxUpkeep::accountLinked(*ids);
    });
    s.upkeep->start();
    CloudSyncController::instance().ensureEnabledWhenCloudSessionReady();
}

void BackgroundSyncBootstrap::useLinkReader(SyncConnectivityService::Reader reader) {
    services().linkReader = std::move(reader);
}

SyncScheduler* BackgroundSyncBootstrap::scheduler() { return services().scheduler.get(); }
SyncStatusService* BackgroundSyncBootstrap::status() { return services().status.get(); }
SyncLogger* BackgroundSyncBootstrap::logger() { return services().logger.get(); }
SyncConnectivityService* BackgroundSyncBootstrap::connectivity() { return services().connectivity.get(); }
OutboxUpkeepSchedule* BackgroundSyncBootstrap::outboxUpkeep() { return services().upkeep.get(); }
int BackgroundSyncBootstrap::registeredKinds() { return services().registeredKinds; }

// Users go before what they use: the scheduler before the three services it refers to, and the
// store after the callbacks that read it through a raw pointer.
void BackgroundSyncBootstrap::shutdown() {
    Services& s = services();
    s.upkeep.reset();
    s.scheduler.reset();
    s.connectivity.reset();
    s.status.reset();
    s.logger.reset();
    // Must come before the store is released, or the writers would be left with a dangling
    // pointer.
    DeviceIdentityStore::installForOutbox(nullptr);
    s.store.reset();
    s.registeredKinds = 0;
}
