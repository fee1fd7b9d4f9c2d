// The store settings as the running program holds them: a write through
// them sends the settings notice and is read back at once, a write from
// outside (another screen's own store, another process) is seen at the next
// read, a moved application-data folder is followed, and the services that
// read a preference (the returns window) see a change without a restart.
#include "core/change_notices.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/ordered_json.h"
#include "platform/app_data_paths.h"
#include "settings/held_store_settings.h"
#include "settings/store_settings_store.h"
#include "storage/database_service.h"
#include "support/test_app_data.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

class TestHeldStoreSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppData> _app;

private Q_SLOTS:
    void init() {
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
    }
    void cleanup() { _app.reset(); }

    // What is written through the held settings is announced once and read
    // back; what is written beside them is read at the next look.
    void writesAreAnnouncedAndOutsideWritesSeen() {
        ChangeNotices changes;
        HeldStoreSettings held(changes);
        QSignalSpy notices(&changes, &ChangeNotices::changed);
        QCOMPARE(held.bundle().storeName, StoreSettingsBundle::kPlaceholderStoreName);
        QCOMPARE(held.preferences().returnWindowDays(), StoreUiPreferences().returnWindowDays());

        held.patchPreferences([](const StoreUiPreferences& p) { return p.copyWith({.returnWindowDays = 9}); });
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).value<ChangeArea>(), ChangeNotices::settings());
        QCOMPARE(held.preferences().returnWindowDays(), 9);
        QCOMPARE(held.bundle().uiPrefs.returnWindowDays(), 9);

        StoreSettingsStore::Loaded base = held.loaded();
        StoreSettingsBundle named = base.bundle;
        named.storeName = QStringLiteral("Corner shop");
        held.save(base, named, base.security);
        QCOMPARE(notices.count(), 2);
        QCOMPARE(held.bundle().storeName, QStringLiteral("Corner shop"));
        QCOMPARE(held.storeDisplayName(), QStringLiteral("Corner shop"));

        // Another writer of the same file, without any notice.
        StoreSettingsStore().patchStoreUiPreferences(
            [](const StoreUiPreferences& p) { return p.copyWith({.returnWindowDays = 4}); });
        QCOMPARE(held.bundle().uiPrefs.returnWindowDays(), 4);
        QCOMPARE(held.preferences().returnWindowDays(), 4);
        QCOMPARE(notices.count(), 2);
    }

    // A new application-data folder is a new file: nothing of the old one
    // is handed out.
    void followsTheApplicationDataFolder() {
        ChangeNotices changes;
        HeldStoreSettings held(changes);
        StoreSettingsStore::Loaded base = held.loaded();
        StoreSettingsBundle named = base.bundle;
        named.storeName = QStringLiteral("First folder");
        held.save(base, named, base.security);
        QCOMPARE(held.bundle().storeName, QStringLiteral("First folder"));
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        QCOMPARE(held.path(), StoreSettingsStore::storeSettingsJsonPath());
        QCOMPARE(held.bundle().storeName, StoreSettingsBundle::kPlaceholderStoreName);
    }

    // The domain root installs the held settings before any service runs,
    // and every service reads the same ones.
    void theContextHoldsThem() {
        AccountingService service(DatabaseService::instance());
        HeldStoreSettings& held = service.context().storeSettings();
        QCOMPARE(held.path(), StoreSettingsStore::storeSettingsJsonPath());
        QSignalSpy notices(&service.context().changes(), &ChangeNotices::changed);
        held.patchPreferences([](const StoreUiPreferences& p) { return p.copyWith({.enableSounds = false}); });
        QCOMPARE(notices.count(), 1);
        QVERIFY(!service.context().storeSettings().preferences().enableSounds());
    }
};

QTEST_GUILESS_MAIN(TestHeldStoreSettings)
#include "tst_held_store_settings.moc"
