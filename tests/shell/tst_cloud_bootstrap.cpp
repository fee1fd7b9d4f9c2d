// The cloud runtime's start, as the program runs it 2 s after its window:
// once per process, with the identifiers from the credential store handed to
// the outbox writers, the sync registries built, the scheduler running, a
// lost link told to the status listeners, and nothing sent to the server.
#include "cloud/cloud_config.h"
#include "cloud/cloud_runtime.h"
#include "cloud/cloud_secure_storage.h"
#include "cloud/memory_secure_value_store.h"
#include "cloud/outbox/master_data_sync_outbox.h"
#include "cloud/sync_connectivity_service.h"
#include "cloud/sync_scheduler.h"
#include "cloud/sync_status_service.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "shell/background_sync_bootstrap.h"
#include "shell/cloud_startup.h"
#include "shell/cloud_sync_controller.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "support/cloud_account_test_env.h"
#include "support/queued_events.h"

#include <QtTest>

using Kind = SyncConnectivityService::Kind;

class TestCloudBootstrap : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudAccountTestEnv> _env;
    std::unique_ptr<AccountingService> _service;
    SyncConnectivityService::Reading _link{Kind::wifi};

    QString outboxKey(const QString& entityId) {
        QSqlDatabase db = DatabaseService::instance().database();
        return Sql::scalar(db, "SELECT idempotency_key FROM sync_outbox WHERE entity_id = ?", {entityId})
            .value_or(QVariant())
            .toString();
    }

private Q_SLOTS:
    void initTestCase() {
        _env = std::make_unique<CloudAccountTestEnv>();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        _service->ensureLocalDatabaseReady();
        _service->identity().bootstrapDefaults();
        _service->identity().enterGuestMode();
    }
    void cleanupTestCase() {
        CloudStartup::shutdown();
        _service.reset();
        _env.reset();
    }

    void beforeTheStartTheOutboxUsesItsFallBack() {
        QVERIFY(!CloudStartup::hasRun());
        QVERIFY(!CloudStartup::scheduler());
        QVERIFY(!CloudRuntime::instance());
        MasterDataSyncOutbox::recordForSession(_service->context(), "unit-before", "product_unit", "create",
                                               OrderedJson{{"id", "unit-before"}, {"name", "Box"}});
        QVERIFY(!outboxKey("unit-before").isEmpty());
        QVERIFY(!outboxKey("unit-before").startsWith("dev-secure"));
    }

    void startsOnceWithTheStoredIdentifiers() {
        _env->peer.clearRequests();
        BackgroundSyncBootstrap::useLinkReader([this]() { return _link; });
        QVERIFY(_env->secure->write(QString::fromLatin1(DeviceIdentityStore::kDeviceIdKey),
                                    QStringLiteral("dev-secure")));
        CloudStartup::deferredBootstrap(_service->context(), _env->secure);
        QVERIFY(CloudStartup::hasRun());
        SyncScheduler* scheduler = CloudStartup::scheduler();
        QVERIFY(scheduler);
        QVERIFY(scheduler->isStarted());
        QCOMPARE(scheduler->syncRuns(), 1);
        QVERIFY(CloudRuntime::instance());
        QCOMPARE(CloudRuntime::instance()->store()->readDeviceId(), std::optional<QString>("dev-secure"));
        // Nine master-data kinds in four registries (products have none),
        // then nine document kinds.
        QCOMPARE(BackgroundSyncBootstrap::registeredKinds(), 18);
        QVERIFY(!CloudSyncController::instance().isEnabled());

        // A second start, even with another store, changes nothing.
        auto other = std::make_shared<MemorySecureValueStore>();
        QVERIFY(other->write(QString::fromLatin1(DeviceIdentityStore::kDeviceIdKey),
                             QStringLiteral("dev-other")));
        CloudStartup::deferredBootstrap(_service->context(), other);
        BackgroundSyncBootstrap::initialize(_service->context(), CloudConfig::production(QStringLiteral("https://x.test")),
                                            DatabaseService::instance(),
                                            std::make_shared<CloudSecureStorageProduction>(other));
        QCOMPARE(CloudStartup::scheduler(), scheduler);
        QCOMPARE(CloudRuntime::instance()->store()->readDeviceId(), std::optional<QString>("dev-secure"));

        // A change made now is written with the stored device id, and stays
        // in the outbox: the exchange is switched off.
        MasterDataSyncOutbox::recordForSession(_service->context(), "unit-after", "product_unit", "create",
                                               OrderedJson{{"id", "unit-after"}, {"name", "Crate"}});
        QVERIFY2(outboxKey("unit-after").startsWith("dev-secure"), qPrintable(outboxKey("unit-after")));
        // Past a push the change might have planned, with the loop running
        // for any request on its way to the peer.
        QVERIFY(timersDueWithin(50));
        QVERIFY(_env->peer.requests().isEmpty());
    }

    void aLostLinkIsToldAndAReturnedOneSyncs() {
        SyncStatusService* status = CloudStartup::status();
        SyncConnectivityService* link = BackgroundSyncBootstrap::connectivity();
        QVERIFY(status && link);
        int told = 0;
        status->addListener([&told]() { ++told; });
        QVERIFY(link->isOnline());
        _link = {Kind::none};
        link->onReading(_link);
        QCOMPARE(told, 1);
        const int runs = CloudStartup::scheduler()->syncRuns();
        _link = {Kind::wifi};
        link->onReading(_link);
        QCOMPARE(told, 1);
        QCOMPARE(CloudStartup::scheduler()->syncRuns(), runs + 1);
        QVERIFY(_env->peer.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCloudBootstrap)
#include "tst_cloud_bootstrap.moc"
