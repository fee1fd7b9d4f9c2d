// The cloud runtime's small values and stores: the settings value, the
// identifier stores (credential store first, the older file only as the
// fall-back, each key asked of the credential store once), the one runtime,
// and the exception reporter's console lines, with no secret in them.
#include "cloud/cloud_config.h"
#include "cloud/cloud_exception_reporter.h"
#include "cloud/cloud_runtime.h"
#include "cloud/cloud_secure_storage.h"
#include "cloud/memory_secure_value_store.h"
#include "support/console_lines.h"
#include "support/test_app_data.h"

#include <QtTest>
#include <utility>

namespace {
// A credential store that counts the reads it is asked.
class CountingStore : public MemorySecureValueStore {
public:
    // The count goes up before the base class looks the key up, so a read that finds nothing is
    // counted too. The answer itself is unchanged.
    std::optional<QString> read(const QString& key) override {
        ++reads[key];
        return MemorySecureValueStore::read(key);
    }
    QHash<QString, int> reads;
};

// A credential store that answers only when told, as the platform's does
// through the event loop.
class LateStore : public MemorySecureValueStore {
public:
    // Only queues the lookup. The key and the callback are captured by copy, because the caller's
    // references may be gone when answer() runs. The value is read at that time, not when it was
    // asked for.
    void readWithoutWaiting(const QString& key, ReadDone done) override {
        pending.append([this, key, done]() { done(read(key)); });
    }
    void answer() {
        // The list is emptied before any callback runs, so a callback that asks again appends to
        // pending and not to the list being walked. That new request waits for the next answer(),
        // and no request is answered twice.
        const auto all = std::exchange(pending, {});
        for (const auto& f : all) f();
    }
    QList<std::function<void()>> pending;
};
} // namespace

class TestCloudConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingsAreAValue() {
        const CloudConfig a = CloudConfig::production();
        const CloudConfig b = CloudConfig::production();
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(a.baseUrl(), CloudConfig::defaultBaseUrl());
        QVERIFY(a.baseUrl().startsWith("https://"));
        const CloudConfig other = CloudConfig::production(QStringLiteral("https://cloud.example.test"));
        QVERIFY(!(a == other));
        // Unequal values may share a hash in general; this pair shows that the address takes part
        // in it.
        QVERIFY(qHash(a) != qHash(other));
        // An address of blanks counts as none given, so two spaces lead back to the default.
        QCOMPARE(CloudConfig::production(QStringLiteral("  ")).baseUrl(), CloudConfig::defaultBaseUrl());
        // The standard build has no address of its own.
        QVERIFY(CloudConfig::forAppRuntime() == CloudConfig::production());
        QCOMPARE(a.apiVersion(), QString("v1"));
        QCOMPARE(a.connectTimeout().count(), 15000);
        QCOMPARE(a.receiveTimeout().count(), 30000);
        QCOMPARE(a.maxRetries(), 3);
        QCOMPARE(a.retryDelay().count(), 2000);
        QCOMPARE(a.userAgent(), QString("RuziDov-CloudClient/1.0"));
        // Compared as one list, so the order matters: only the first and the last switch, logging
        // and the offline queue, are off.
        QCOMPARE(QList<bool>({a.enableLogging(), a.enableCompression(), a.enableRetry(), a.validateCertificates(),
                              a.enableOfflineQueue()}),
                 QList<bool>({false, true, true, true, false}));
        QCOMPARE(cloudEnvironmentText(a.environment()), QString("CloudEnvironment.production"));
    }

    // Sets up one case per identifier: the device id is in both stores, the branch id only in the
    // credential store, the user id only in the file, and the company id is blank in the
    // credential store and absent from the file.
    void identifiersComeFromTheCredentialStore() {
        TestAppData env;
        DeviceIdentityStore file;
        file.write(QString::fromLatin1(DeviceIdentityStore::kUserIdKey), QStringLiteral("user-from-file"));
        file.write(QString::fromLatin1(DeviceIdentityStore::kDeviceIdKey), QStringLiteral("device-from-file"));
        auto secure = std::make_shared<CountingStore>();
        // The blanks around the value must be gone when it is read, and it must win over
        // "device-from-file".
        secure->write(QString::fromLatin1(DeviceIdentityStore::kDeviceIdKey), QStringLiteral(" device-secure "));
        secure->write(QString::fromLatin1(DeviceIdentityStore::kCompanyIdKey), QStringLiteral("   "));
        secure->write(QString::fromLatin1(DeviceIdentityStore::kBranchIdKey), QStringLiteral("branch-secure"));
        CloudSecureStorageProduction store(secure);
        store.prime();
        // Repeated so that a store which asked again would push a count above 1.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(store.readDeviceId(), std::optional<QString>("device-secure"));
            QCOMPARE(store.readBranchId(), std::optional<QString>("branch-secure"));
            // Not in the credential store: the older file answers.
            QCOMPARE(store.readUserId(), std::optional<QString>("user-from-file"));
            // Blank in the credential store and not in the file: none.
            QCOMPARE(store.readCompanyId(), std::nullopt);
        }
        for (const char* key : {DeviceIdentityStore::kDeviceIdKey, DeviceIdentityStore::kUserIdKey,
                                DeviceIdentityStore::kCompanyIdKey, DeviceIdentityStore::kBranchIdKey}) {
            // The count covers prime() and the three rounds together. It must be 1 for the user
            // and company ids as well, so a missing or blank answer has to be remembered just like
            // a found one.
            QCOMPARE(secure->reads.value(QString::fromLatin1(key)), 1);
        }
        // Without a credential store only the file is read.
        CloudSecureStorageProduction bare(nullptr);
        QCOMPARE(bare.readDeviceId(), std::optional<QString>("device-from-file"));
    }

    void theFileAnswersUntilTheCredentialStoreHas() {
        TestAppData env;
        DeviceIdentityStore().write(QString::fromLatin1(DeviceIdentityStore::kDeviceIdKey), QStringLiteral("file-id"));
        auto secure = std::make_shared<LateStore>();
        secure->write(QString::fromLatin1(DeviceIdentityStore::kDeviceIdKey), QStringLiteral("secure-id"));
        CloudSecureStorageProduction store(secure);
        store.prime();
        // prime() has asked for four values and returned with none of them answered.
        QCOMPARE(secure->pending.size(), 4);
        // Asked before the answer: the file, and nothing waits.
        QCOMPARE(store.readDeviceId(), std::optional<QString>("file-id"));
        // Runs the four queued callbacks within this call, so no event loop is needed before the
        // next read.
        secure->answer();
        // The file's answer given earlier must not stick: the same call now gives "secure-id".
        QCOMPARE(store.readDeviceId(), std::optional<QString>("secure-id"));
        QCOMPARE(store.readCompanyId(), std::nullopt);
    }

    void theOutboxReadsThroughTheStoreHandedOver() {
        TestAppData env;
        DeviceIdentityStore().write(QString::fromLatin1(DeviceIdentityStore::kDeviceIdKey), QStringLiteral("file-id"));
        QCOMPARE(DeviceIdentityStore::production().readDeviceId(), std::optional<QString>("file-id"));
        CloudSecureStoragePlaceholder placeholder({{QString::fromLatin1(DeviceIdentityStore::kDeviceIdKey), "mem-id"},
                                                   {QString::fromLatin1(DeviceIdentityStore::kUserIdKey), " "}});
        DeviceIdentityStore::installForOutbox(&placeholder);
        QCOMPARE(DeviceIdentityStore::production().readDeviceId(), std::optional<QString>("mem-id"));
        // A blank value reads as none here too.
        QCOMPARE(DeviceIdentityStore::production().readUserId(), std::nullopt);
        // Null takes the placeholder out again, while it is still in scope, and the file answers
        // once more.
        DeviceIdentityStore::installForOutbox(nullptr);
        QCOMPARE(DeviceIdentityStore::production().readDeviceId(), std::optional<QString>("file-id"));
        // An empty placeholder does not fall back to the file, which still holds "file-id".
        QCOMPARE(CloudSecureStoragePlaceholder().readDeviceId(), std::nullopt);
    }

    void theRuntimeIsMadeOnce() {
        // The runtime is shared by the whole process, so this holds only while no test that ran
        // before has called initialize().
        QVERIFY(!CloudRuntime::instance());
        auto first = std::make_shared<CloudSecureStorageProduction>(std::make_shared<MemorySecureValueStore>());
        auto second = std::make_shared<CloudSecureStorageProduction>(std::make_shared<MemorySecureValueStore>());
        CloudRuntime& a = CloudRuntime::initialize(CloudConfig::production(), first);
        // The second call must hand back the first runtime and drop its own arguments, which the
        // store check below confirms.
        CloudRuntime& b = CloudRuntime::initialize(CloudConfig::production(QStringLiteral("https://x.test")), second);
        QCOMPARE(&a, &b);
        QCOMPARE(CloudRuntime::instance(), &a);
        QCOMPARE(a.store().get(), first.get());
    }

    // Compared as text, so the order of the keys counts. Known fields that were not given appear
    // as null, and the extra "phase" comes last.
    void reporterDetails() {
        const OrderedJson details = CloudExceptionReporter::normalize(
            {"StateError", "bad"}, "at step 2", OrderedJson{{"url", "https://x.test/a"}, {"phase", "decode_x"}});
        const std::string expected = "{\"exception_type\":\"StateError\",\"exception_message\":\"bad\","
                                     "\"stack_trace\":\"at step 2\",\"http_status\":null,\"url\":\"https://x.test/a\","
                                     "\"request_body\":null,\"response_body\":null,\"outbox_id\":null,"
                                     "\"transaction_uuid\":null,\"device_id\":null,\"organization_id\":null,"
                                     "\"phase\":\"decode_x\"}";
        QCOMPARE(details.dump(), expected);
    }

    // Hides a secret in three places: inside the message text, under a field of the body, and in
    // an object within an array, so the redaction has to go down through nested values.
    void reporterLinesCarryNoSecret() {
        ConsoleLines console;
        CloudExceptionReporter::report(
            {"HttpException", "refused with Bearer tok.en.value"}, "",
            OrderedJson{{"http_status", 401},
                        {"request_body", OrderedJson{{"user_password", "hunter2"}, {"amount", 12.5},
                                                     {"lines", OrderedJson::array({OrderedJson{{"api_key", "k-1"}}})}}}});
        const QStringList lines = ConsoleLines::startingWith("[ZORV_SYNC_ERROR] ");
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].startsWith("[ZORV_SYNC_ERROR] HttpException: refused with Bearer "));
        // Searches everything printed, not just the error entry.
        const QString all = ConsoleLines::lines().join('\n');
        for (const char* secret : {"tok.en.value", "hunter2", "k-1"}) {
            QVERIFY2(!all.contains(QLatin1String(secret)), secret);
        }
        // One entry can span several lines; the JSON is what follows its last line break.
        const auto json = JsonText::parseObject(lines[0].section('\n', -1).toUtf8());
        QVERIFY(json);
        QCOMPARE((*json)["http_status"].get<int>(), 401);
        // Fields that hold no secret keep their value and their type.
        QCOMPARE((*json)["request_body"]["amount"].get<double>(), 12.5);
        QCOMPARE((*json)["request_body"]["user_password"].get<std::string>(), std::string("<redacted>"));
    }

    void detailsWithoutAJsonFormFallBackToText() {
        ConsoleLines console;
        OrderedJson details = OrderedJson::object();
        // The length of 4 takes in the byte C3, which opens a two-byte UTF-8 character whose
        // second byte is absent, so the string is not valid UTF-8.
        details["body"] = std::string("caf\xC3", 4); // cut in the middle of a character
        const QString text = CloudExceptionReporter::safeJson(details);
        QCOMPARE(ConsoleLines::startingWith("[ZORV_SYNC_DIAGNOSTIC_SERIALIZATION_ERROR] ").size(), 1);
        // Checks only up to "caf" and leaves open how the broken byte is shown.
        QVERIFY2(text.startsWith(QStringLiteral("{\"body\":\"caf")), qPrintable(text));
        // Reporting such details still prints the one line.
        CloudExceptionReporter::report({"E", "m"}, "", details);
        QCOMPARE(ConsoleLines::startingWith("[ZORV_SYNC_ERROR] E: m").size(), 1);
    }

    void unawaitedReportComesAfterTheCaller() {
        ConsoleLines console;
        CloudExceptionReporter::reportUnawaited({"E", "later"}, "", OrderedJson::object());
        // No event loop has run since the call, so nothing may be printed yet.
        QVERIFY(ConsoleLines::startingWith("[ZORV_SYNC_ERROR] ").isEmpty());
        // Keeps the event loop turning until the line appears or the wait times out.
        QTRY_COMPARE(ConsoleLines::startingWith("[ZORV_SYNC_ERROR] E: later").size(), 1);
    }
};

// Gives the tests an application object, and so an event loop, without needing a display.
QTEST_GUILESS_MAIN(TestCloudConfig)
#include "tst_cloud_config.moc"
