// The local outbox: rows of the document writer, installation and device
// ids, the reset of stale claims and the registries of synchronised kinds.
#include "storage/database_service.h"
#include "cloud/outbox/device_binding.h"
#include "cloud/outbox/device_identity_store.h"
#include "cloud/outbox/master_sync_constants.h"
#include "cloud/outbox/sync_outbox_claimer.h"
#include "cloud/outbox/transaction_registry.h"
#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "support/posting_test_schema.h"
#include "support/test_app_data.h"
#include "foundation/local_timestamp.h"

#include <QtTest>
#include <ctime>

namespace {
// The 123 milliseconds make the stored text end in .123, so a lost or rounded fraction would show.
// The stale-claim test also counts its ages back from this instant.
QDateTime fixedNow() { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123)); }

// The defaults describe one sales invoice, doc-1, so a test names just what it varies. The payload
// holds the operation alone; a test that cares about payload text replaces it before recording.
TransactionSyncOutboxWriter::Entry entry(const QString& operation, const QString& entityId = QStringLiteral("doc-1"),
                                         const QString& type = QStringLiteral("sales_invoice")) {
    TransactionSyncOutboxWriter::Entry e;
    e.organizationId = "org-1";
    e.branchId = "br-1";
    e.entityType = type;
    e.entityId = entityId;
    e.operation = operation;
    e.payload = OrderedJson::object();
    e.payload["operation"] = operation.toStdString();
    return e;
}

// The handle refers to the connection held by the DatabaseService singleton, so rows written
// through the service and rows read here share one database. Callers create their TestAppData
// first; keep that order.
QSqlDatabase openDb() {
    QSqlDatabase db = DatabaseService::instance().database();
    PostingTestSchema::ensure(db);
    return db;
}

// DeviceBinding::installationId() keeps its id under this name. The tests read it to learn the
// generated id, or write it beforehand to stage an existing installation.
QString installationFile(const TestAppData& env) { return env.appDataFolder() + "/.ruzidov_device_id"; }

// Writes the row straight into the table, past the writer, so that a test can choose the state and
// the age. The id doubles as entity id and idempotency key, which keeps rows with different ids
// from colliding on either.
void insertClaim(QSqlDatabase& db, const QString& id, const QString& state, const QVariant& updatedAt) {
    Sql::exec(db,
              "INSERT INTO sync_outbox (id, organization_id, branch_id, entity_type, entity_id, operation, sync_state, "
              "payload_json, idempotency_key, installation_id, created_at, updated_at) "
              "VALUES (?, 'o', 'b', 'sales_invoice', ?, 'post', ?, '{}', ?, 'inst', '2026-01-01T00:00:00.000', ?)",
              // The schema insists on a value; a cleared time is the empty text.
              {id, id, state, id, updatedAt.isNull() ? QVariant(QString("")) : updatedAt});
}

// The result is dereferenced unchecked, so the id must name a row that the test has inserted.
QString stateOf(QSqlDatabase& db, const QString& id) {
    return Sql::scalar(db, "SELECT sync_state FROM sync_outbox WHERE id = ?", {id})->toString();
}
} // namespace

// Qt Test runs the private slots as tests and calls a slot once per row of its _data partner. The
// tests work on process-wide state: the DatabaseService singleton, the LocalTimestamp clock and,
// in one case, the TZ variable. What a test changes there outlives its body unless it is put back.
class TestPostingOutbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each data row, even when a check has failed. A failed QCOMPARE
    // returns from the test at once, so a reset at the end of the test body would be skipped and
    // the fixed clock would leak into the next test.
    void cleanup() { LocalTimestamp::resetClock(); }

    void rowHoldsCompactPayloadInInsertionOrder() {
        TestAppData env;
        // Set before the row is recorded, because both time columns are compared with this exact
        // instant.
        LocalTimestamp::setClockForTesting(fixedNow);
        QSqlDatabase db = openDb();
        TransactionSyncOutboxWriter writer(DatabaseService::instance());
        auto e = entry("create");
        // The keys are out of alphabetical order at both levels (zeta before amount, b before a),
        // so a sorting JSON type would be noticed. 5.0 and 2.0 must keep their decimal, and the
        // Arabic text must stay plain UTF-8 instead of turning into escapes.
        e.payload = OrderedJson::parse(R"({"zeta":1,"amount":5.0,"name":"نقدي","nested":{"b":1.5,"a":[1,2.0,null]},"flag":true})");
        QVERIFY(writer.record(e));
        const auto row = Sql::row(db, "SELECT * FROM sync_outbox");
        QVERIFY(row);
        QCOMPARE(row->value("payload_json").toString(),
                 QString::fromUtf8(R"({"zeta":1,"amount":5.0,"name":"نقدي","nested":{"b":1.5,"a":[1,2.0,null]},"flag":true})"));
        // The id did not exist before this test; it is read from its file after recording and then
        // compared with what the writer put into the row.
        const QString installation = QString::fromUtf8(TestAppData::readFile(installationFile(env))).trimmed();
        QVERIFY(installation.size() >= 16);
        QCOMPARE(row->value("installation_id").toString(), installation);
        // No device id is stored and no device row exists, so the installation id fills the device
        // part of the key.
        QCOMPARE(row->value("idempotency_key").toString(), installation + ":doc-1:create");
        QCOMPARE(row->value("sync_state").toString(), QStringLiteral("pending"));
        QCOMPARE(row->value("client_row_version").toLongLong(), qint64(1));
        QCOMPARE(row->value("created_at").toString(), QStringLiteral("2026-03-05T14:07:09.123"));
        QCOMPARE(row->value("updated_at").toString(), QStringLiteral("2026-03-05T14:07:09.123"));
        QCOMPARE(row->value("organization_id").toString(), QStringLiteral("org-1"));
        QCOMPARE(row->value("entity_type").toString(), QStringLiteral("sales_invoice"));
        QVERIFY(row->value("cloud_batch_id").isNull());
        QVERIFY(row->value("synced_at").isNull());
        // The row has an id of its own, since one document gives several rows over its life.
        QVERIFY(row->value("id").toString() != row->value("entity_id").toString());
    }

    // Thirteen calls on two entity ids, of which eight give a row. The return value of record()
    // tells whether a row was written; a refused call returns false and does not throw.
    void oneRowPerLifeEventAndRisingCounters() {
        TestAppData env;
        QSqlDatabase db = openDb();
        TransactionSyncOutboxWriter writer(DatabaseService::instance());
        QVERIFY(writer.record(entry("create")));
        QVERIFY(writer.record(entry("post")));
        // The key of a post is device:doc-1:post, the same as that of the post before it, so the
        // second finds its key taken.
        QVERIFY(!writer.record(entry("post"))); // a second post is dropped
        QVERIFY(!writer.record(entry("create")));
        QVERIFY(writer.record(entry("void")));
        QVERIFY(writer.record(entry("update")));
        QVERIFY(writer.record(entry("update"))); // updates never collide
        QVERIFY(writer.record(entry("cancel")));
        QVERIFY(!writer.record(entry("delete"))); // not a document operation
        QVERIFY(!writer.record(entry("patch")));
        // The key names the entity id, not its type; the counter follows the
        // entity id across entity types.
        QVERIFY(!writer.record(entry("create", "doc-1", "purchase_invoice")));
        // Accepted although doc-1 already has updates: an update key ends in the row id, so it is
        // new each time. This row takes counter 7, after the six rows of the sales invoice.
        QVERIFY(writer.record(entry("update", "doc-1", "purchase_invoice")));
        QVERIFY(writer.record(entry("create", "doc-2")));

        // Sorting by entity and counter gives the list a fixed order that does not depend on the
        // generated row ids.
        const auto rows = Sql::rows(db, "SELECT entity_id, entity_type, operation, client_row_version, idempotency_key "
                                        "FROM sync_outbox ORDER BY entity_id, client_row_version");
        QStringList seen;
        for (const auto& r : rows) {
            seen << QString("%1/%2/%3").arg(r.value("entity_id").toString(), r.value("operation").toString(),
                                            r.value("client_row_version").toString());
        }
        // The counters run from 1 to 7 without a gap, so the five refused calls used up no number.
        // doc-2 starts again at 1.
        QCOMPARE(seen, QStringList({"doc-1/create/1", "doc-1/post/2", "doc-1/void/3", "doc-1/update/4", "doc-1/update/5",
                                    "doc-1/cancel/6", "doc-1/update/7", "doc-2/create/1"}));
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM sync_outbox WHERE operation = 'post'"), qint64(1));
        const QString updateKey =
            Sql::scalar(db, "SELECT idempotency_key FROM sync_outbox WHERE operation = 'update' LIMIT 1")->toString();
        // Four parts give three colons. The count works because neither the generated installation
        // id nor doc-1 contains a colon itself.
        QCOMPARE(updateKey.count(':'), 3); // device:entity:update:<row id>
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM sync_outbox WHERE operation = 'update'"), qint64(3));
    }

    // The order of preference is the id in the identity store, then the cloud id of this device's
    // own row in sync_devices, then the installation id. Candidates are trimmed first, and one
    // that is blank after trimming gives way to the next.
    void deviceIdResolution_data() {
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QString>("selfRowId");   // "-" for no row
        QTest::addColumn<QString>("expected");    // "installation" for the installation id
        QTest::newRow("store wins") << "  dev-store  " << "dev-row" << "dev-store";
        // Three spaces still produce a store file, so this row covers a file with a blank id,
        // whereas the empty text in the rows below means that no file is written.
        QTest::newRow("blank store, own row") << "   " << " dev-row " << "dev-row";
        QTest::newRow("empty own row passed over") << "" << "" << "installation";
        QTest::newRow("no row") << "" << "-" << "installation";
    }
    void deviceIdResolution() {
        QFETCH(QString, storeId);
        QFETCH(QString, selfRowId);
        QFETCH(QString, expected);
        TestAppData env;
        QSqlDatabase db = openDb();
        if (!storeId.isEmpty()) {
            // The JSON is put together by hand, so a store id in the data table must not contain
            // quotes or backslashes. The file has to be in place before the writer records.
            TestAppData::writeFile(DeviceIdentityStore::production().filePath(),
                                   QByteArray(R"({"cloud.secure.device_id":")") + storeId.toUtf8() + "\"}");
        }
        if (selfRowId != "-") {
            // Another device's row must never be taken for this one.
            Sql::exec(db, "INSERT INTO sync_devices (id, organization_id, installation_id, cloud_device_id, is_self, "
                          "registered_at, updated_at) VALUES ('d0', 'o', 'other', 'dev-other', 0, 'x', 'x')");
            // The value is bound as given, so the empty case has a row marked as this device but
            // without a usable cloud id.
            Sql::exec(db, "INSERT INTO sync_devices (id, organization_id, installation_id, cloud_device_id, is_self, "
                          "registered_at, updated_at) VALUES ('d1', 'o', 'self', ?, 1, 'x', 'x')",
                      {selfRowId});
        }
        TransactionSyncOutboxWriter writer(DatabaseService::instance());
        QVERIFY(writer.record(entry("post")));
        const QString installation = DeviceBinding::installationId();
        const QString key = Sql::scalar(db, "SELECT idempotency_key FROM sync_outbox")->toString();
        // For the first data row this reads dev-store:doc-1:post.
        QCOMPARE(key, (expected == "installation" ? installation : expected) + ":doc-1:post");
        // Whichever device id the key starts with, the installation_id column keeps the
        // installation id.
        QCOMPARE(Sql::scalar(db, "SELECT installation_id FROM sync_outbox")->toString(), installation);
    }

    void identityStorePersistsInAppData() {
        TestAppData env;
        DeviceIdentityStore& store = DeviceIdentityStore::production();
        QVERIFY(!store.readDeviceId());
        // The spaces around the id must be gone by the time it is read back.
        store.write(DeviceIdentityStore::kDeviceIdKey, QStringLiteral(" dev-9 "));
        QCOMPARE(*store.readDeviceId(), QStringLiteral("dev-9"));
        QVERIFY(store.filePath().startsWith(env.appDataFolder()));
        QVERIFY(QFileInfo::exists(store.filePath()));
        // A damaged file reads as empty instead of failing the writers.
        TestAppData::writeFile(store.filePath(), "{not json");
        // Has to be announced before the read that logs it. Qt Test also fails the test if the
        // warning does not come, so the damaged file cannot pass unnoticed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ignoring unreadable"));
        // The same store object returned dev-9 a moment ago, so an empty answer here also shows
        // that it reads the file again instead of a remembered value.
        QVERIFY(!store.readDeviceId());
    }

    // An id counts from 16 characters on, measured after trimming. The legacy file is consulted
    // when the current one is missing or too short, and a usable legacy id is moved: it appears in
    // the current file and the legacy file disappears.
    void installationIdFile_data() {
        QTest::addColumn<QByteArray>("current"); // "-" for no file
        QTest::addColumn<QByteArray>("legacy");
        QTest::addColumn<QString>("expected"); // "new" for a fresh UUID
        QTest::addColumn<bool>("legacyRemains");
        QTest::newRow("fresh") << QByteArray("-") << QByteArray("-") << "new" << false;
        QTest::newRow("15 characters replaced") << QByteArray("123456789012345") << QByteArray("-") << "new" << false;
        // 18 bytes in the file, 16 once the space and the line break are trimmed; together with
        // the row above it marks both sides of the limit.
        QTest::newRow("16 characters kept") << QByteArray(" 1234567890123456\n") << QByteArray("-") << "1234567890123456" << false;
        QTest::newRow("legacy moved") << QByteArray("-") << QByteArray("legacy-id-000000001") << "legacy-id-000000001" << false;
        QTest::newRow("short current, legacy moved") << QByteArray("short") << QByteArray("legacy-id-000000002")
                                                     << "legacy-id-000000002" << false;
        // With a good current id the legacy file is left where it is, hence the true.
        QTest::newRow("current beats legacy") << QByteArray("current-id-0000001") << QByteArray("legacy-id-000000003")
                                              << "current-id-0000001" << true;
        // A legacy id that is too short is not used, and its file is not deleted either.
        QTest::newRow("short legacy ignored") << QByteArray("-") << QByteArray("tiny") << "new" << true;
    }
    void installationIdFile() {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, legacy);
        QFETCH(QString, expected);
        QFETCH(bool, legacyRemains);
        TestAppData env;
        const QString currentPath = installationFile(env);
        const QString legacyPath = env.appDataFolder() + "/.zevivad_device_id";
        // The dash stands for a missing file, which differs from a file that exists with unusable
        // content.
        if (current != "-") TestAppData::writeFile(currentPath, current);
        if (legacy != "-") TestAppData::writeFile(legacyPath, legacy);
        const QString id = DeviceBinding::installationId();
        if (expected == "new") {
            // Text that is no UUID parses to a null QUuid, whose version is not Random, so this
            // one check covers both the form and the version.
            QVERIFY(QUuid(id).version() == QUuid::Random);
        } else {
            QCOMPARE(id, expected);
        }
        // Trimmed because a kept file may still have the white space it came with.
        QCOMPARE(QString::fromUtf8(TestAppData::readFile(currentPath)).trimmed(), id);
        QCOMPARE(QFileInfo::exists(legacyPath), legacyRemains);
        // A second call must find the id that the first one left and not generate another.
        QCOMPARE(DeviceBinding::installationId(), id); // stable afterwards
    }

    // The same failure seen through both entry points: record() throws, so a caller can still
    // react, while recordAfterCommit() logs a warning and returns false.
    void failuresAfterCommitAreLoggedNotThrown() {
        TestAppData env;
        QSqlDatabase db = openDb();
        // Without its table the insert is bound to fail, whatever the entry holds.
        Sql::exec(db, "DROP TABLE sync_outbox");
        TransactionSyncOutboxWriter writer(DatabaseService::instance());
        QVERIFY_THROWS_EXCEPTION(DatabaseException, writer.record(entry("post")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outbox row not written: sales_invoice doc-1 post"));
        QVERIFY(!writer.recordAfterCommit(entry("post")));
    }

    // A claim goes back to pending when it is more than 900 seconds old: 901 is reset, 900 and 899
    // are kept. A claim whose time is empty or unreadable counts as stale too, as it could
    // otherwise stay in flight for good.
    void staleClaimsReturnToPending() {
        TestAppData env;
        LocalTimestamp::setClockForTesting(fixedNow);
        QSqlDatabase db = openDb();
        const auto ago = [](int seconds) { return LocalTimestamp::format(fixedNow().addSecs(-seconds)); };
        insertClaim(db, "old", "in_flight", ago(901));
        insertClaim(db, "edge", "in_flight", ago(900));
        insertClaim(db, "young", "in_flight", ago(899));
        insertClaim(db, "timeless", "in_flight", QVariant());
        insertClaim(db, "garbled", "in_flight", "yesterday");
        // These three are far older than the limit but not in flight, so the reset must pass them
        // by.
        insertClaim(db, "pending-old", "pending", ago(5000));
        insertClaim(db, "failed-old", "failed", ago(5000));
        insertClaim(db, "synced-old", "synced", ago(5000));
        // The three are old, timeless and garbled.
        QCOMPARE(SyncOutboxClaimer::recoverStaleInFlight(db), 3);
        QCOMPARE(stateOf(db, "old"), QStringLiteral("pending"));
        QCOMPARE(stateOf(db, "timeless"), QStringLiteral("pending"));
        QCOMPARE(stateOf(db, "garbled"), QStringLiteral("pending"));
        QCOMPARE(stateOf(db, "edge"), QStringLiteral("in_flight"));
        QCOMPARE(stateOf(db, "young"), QStringLiteral("in_flight"));
        QCOMPARE(stateOf(db, "failed-old"), QStringLiteral("failed"));
        QCOMPARE(stateOf(db, "synced-old"), QStringLiteral("synced"));
        // A reset row is stamped with the current clock, while the row that was pending all along
        // keeps its old time.
        QCOMPARE(Sql::scalar(db, "SELECT updated_at FROM sync_outbox WHERE id = 'old'")->toString(),
                 LocalTimestamp::format(fixedNow()));
        QCOMPARE(Sql::scalar(db, "SELECT updated_at FROM sync_outbox WHERE id = 'pending-old'")->toString(), ago(5000));
        // Two seconds later the edge and young claims are old enough.
        LocalTimestamp::setClockForTesting([] { return fixedNow().addSecs(2); });
        // Now edge is 902 seconds old and young is 901. The next call finds nothing left in
        // flight.
        QCOMPARE(SyncOutboxClaimer::recoverStaleInFlight(db), 2);
        QCOMPARE(SyncOutboxClaimer::recoverStaleInFlight(db), 0);
    }

    // The current time is given in UTC and the claim as local text without an offset, the form in
    // which updated_at is stored. The age must come from the instants, since a difference of
    // wall-clock texts is an hour off across a clock change.
    void staleClaimsAcrossClockChange_data() {
        QTest::addColumn<QString>("nowUtc");
        QTest::addColumn<QString>("claimLocal");
        QTest::addColumn<bool>("reset");
        // Berlin, 25 Oct 2026: at 01:00 UTC the clocks go back from 03:00
        // CEST to 02:00 CET, so 02:00-02:59 local happens twice.
        // Claimed 5 minutes ago at 02:05 CET; by the wall-clock text it looks
        // 50 minutes older than the cut-off (02:55 CEST).
        QTest::newRow("fresh claim after fall-back") << "2026-10-25T01:10:00Z" << "2026-10-25T02:05:00.000" << false;
        // 02:50 names two instants; it is read as the later one (01:50 UTC),
        // so the claim is held until that one is 900 s old.
        QTest::newRow("repeated wall time held") << "2026-10-25T01:10:00Z" << "2026-10-25T02:50:00.000" << false;
        // Read as 01:50 UTC, the claim is 20 minutes old at 02:10 UTC, which is past the 900
        // seconds.
        QTest::newRow("repeated wall time released") << "2026-10-25T02:10:00Z" << "2026-10-25T02:50:00.000" << true;
        // 01:50 is still summer time, 23:50 UTC of the day before, so the claim is 100 minutes
        // old.
        QTest::newRow("plain old claim") << "2026-10-25T01:30:00Z" << "2026-10-25T01:50:00.000" << true;
        // Spring forward, 29 Mar 2026 at 01:00 UTC: 02:00 CET becomes 03:00
        // CEST. Claimed at 01:55 CET, now 03:05 CEST: ten minutes.
        QTest::newRow("fresh claim across spring-forward") << "2026-03-29T01:05:00Z" << "2026-03-29T01:55:00.000" << false;
        // From 00:55 to 01:20 UTC are 25 minutes, although the local clock moved from 01:55 to
        // 03:20.
        QTest::newRow("old claim across spring-forward") << "2026-03-29T01:20:00Z" << "2026-03-29T01:55:00.000" << true;
    }
    void staleClaimsAcrossClockChange() {
        QFETCH(QString, nowUtc);
        QFETCH(QString, claimLocal);
        QFETCH(bool, reset);
        const QByteArray previousTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read the changed TZ; the conversion to local time below depends on
        // it.
        tzset();
        {
            TestAppData env;
            const QDateTime now = QDateTime::fromString(nowUtc, Qt::ISODate).toLocalTime();
            // 3600 is Berlin's winter offset and 7200 its summer offset. Without this check, a
            // machine that lacks the zone data would give misleading results further down.
            QVERIFY(now.offsetFromUtc() == 3600 || now.offsetFromUtc() == 7200); // the zone took effect
            // Captured by value, because the clock function stays installed until cleanup(), after
            // this block and its variables are gone.
            LocalTimestamp::setClockForTesting([now] { return now; });
            QSqlDatabase db = openDb();
            insertClaim(db, "c", "in_flight", claimLocal);
            QCOMPARE(SyncOutboxClaimer::recoverStaleInFlight(db), reset ? 1 : 0);
        }
        // A null value means that TZ was not set before, so it is removed instead of being set to
        // an empty text.
        if (previousTz.isNull()) qunsetenv("TZ"); else qputenv("TZ", previousTz);
        tzset();
    }

    // Pins the number of kinds and three positions, so an insertion or a move in the list shows up
    // here.
    void syncEntityTypes() {
        QStringList types = MasterSyncConstants::allSyncEntityTypes();
        QCOMPARE(types.size(), 19);
        QCOMPARE(types.first(), QStringLiteral("warehouse"));
        QCOMPARE(types.last(), QStringLiteral("warehouse_transfer"));
        QCOMPARE(types.indexOf("sales_invoice"), 10);
        // Emptying the caller's list must leave the next call's answer at 19.
        types.clear();
        QCOMPARE(MasterSyncConstants::allSyncEntityTypes().size(), 19);
    }

    void transactionRegistry() {
        TransactionRegistry registry(DatabaseService::instance());
        QVERIFY(registry.isEmpty());
        registry.registerAllDocumentKinds();
        // Registering the whole set again is harmless: the count below is 9, not 18.
        registry.registerAllDocumentKinds();
        QCOMPARE(registry.definitions().size(), 9);
        QVERIFY(!registry.isEmpty());
        QCOMPARE(registry.definitions().first().pushPath, QStringLiteral("/sync/push/sales-invoices"));
        QCOMPARE(registry.definition("opening_stock")->pullPath, QStringLiteral("/sync/pull/opening-stocks"));
        try {
            // The paths differ from the registered ones; the type name alone makes it a duplicate.
            // Unlike the bulk call, a single registration refuses a known type with an exception.
            registry.registerDefinition({"sales_invoice", "/a", "/b"});
            QFAIL("registered twice");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Transaction type already registered: sales_invoice"));
        }
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file included after it
// is required because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestPostingOutbox)
#include "tst_posting_outbox.moc"
