// The outbox upkeep: while no cloud account is linked, pending rows older
// than a month are removed in batches; a linked account's rows stay.
#include "cloud/cloud_secure_storage.h"
#include "cloud/outbox/outbox_upkeep.h"
#include "cloud/outbox_upkeep_schedule.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"
#include "support/posting_test_schema.h"
#include "support/test_app_data.h"

#include <QtTest>

namespace {
const QDateTime kNow(QDate(2026, 6, 30), QTime(12, 0, 0));

QSqlDatabase openDb() {
    QSqlDatabase db = DatabaseService::instance().database();
    PostingTestSchema::ensure(db);
    return db;
}

// `count` rows of one state, created `days` before kNow (one second apart,
// the newest at exactly that age).
void addRows(QSqlDatabase& db, const QString& prefix, const QString& state, double days, int count = 1) {
    for (int i = 0; i < count; ++i) {
        const QString id = prefix + QLatin1Char('-') + QString::number(i);
        const QString at = LocalTimestamp::format(kNow.addMSecs(qint64(-days * 86400000.0)).addSecs(-i));
        Sql::run(db,
                 "INSERT INTO sync_outbox (id, organization_id, branch_id, entity_type, entity_id, operation, "
                 "sync_state, payload_json, idempotency_key, installation_id, created_at, updated_at) "
                 "VALUES (?, 'org-1', 'br-1', 'sales_invoice', ?, 'post', ?, '{}', ?, 'inst', ?, ?)",
                 {id, id, state, id, at, at});
    }
}

QStringList remaining(QSqlDatabase& db) {
    QStringList out;
    for (const QVariantMap& r : Sql::rows(db, "SELECT id FROM sync_outbox ORDER BY id")) {
        out << r.value("id").toString();
    }
    return out;
}

// A store of every age and state that matters: pending a day short of and
// past the month, a year old in more than two batches, and old rows
// already claimed or refused (the exchange owns those).
void addHistory(QSqlDatabase& db) {
    addRows(db, "pending-29d", "pending", 29.9);
    addRows(db, "pending-30d", "pending", 30.01);
    addRows(db, "pending-1y", "pending", 365, OutboxUpkeep::kBatchRows * 2 + 7);
    addRows(db, "inflight-40d", "in_flight", 40);
    addRows(db, "failed-40d", "failed", 40);
}

const QStringList kAfterUpkeep{"failed-40d-0", "inflight-40d-0", "pending-29d-0"};
} // namespace

class TestOutboxUpkeep : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void removesOnlyUnlinkedRowsPastTheMonth_data() {
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<bool>("removes");
        QTest::newRow("no account") << QString() << true;
        QTest::newRow("blank company id") << QString("   ") << true;
        QTest::newRow("linked account") << QString("company-7") << false;
    }
    void removesOnlyUnlinkedRowsPastTheMonth() {
        QFETCH(QString, companyId);
        QFETCH(bool, removes);
        TestAppData env;
        QSqlDatabase db = openDb();
        addHistory(db);
        const int before = int(remaining(db).size());
        QMap<QString, QString> ids;
        if (!companyId.isNull()) {
            ids.insert(QString::fromLatin1(DeviceIdentityStore::kCompanyIdKey), companyId);
        }
        const CloudSecureStoragePlaceholder store(ids);
        const bool linked = OutboxUpkeep::accountLinked(store);
        QCOMPARE(linked, !removes);

        const int removed = OutboxUpkeep::run(db, linked, kNow);
        if (removes) {
            QCOMPARE(remaining(db), kAfterUpkeep);
            QCOMPARE(removed, before - int(kAfterUpkeep.size()));
        } else {
            QCOMPARE(removed, 0);
            QCOMPARE(int(remaining(db).size()), before);
        }
        // A second run finds nothing more to do.
        QCOMPARE(OutboxUpkeep::run(db, linked, kNow), 0);
    }

    // Asked to stop, a run ends after the batch it is in: what it removed
    // stays removed, the rest waits for the next run.
    void stopsBetweenBatches() {
        TestAppData env;
        QSqlDatabase db = openDb();
        addRows(db, "old", "pending", 60, OutboxUpkeep::kBatchRows * 3);
        int asked = 0;
        const int removed = OutboxUpkeep::run(db, false, kNow, [&asked]() { return ++asked <= 1; });
        QCOMPARE(removed, OutboxUpkeep::kBatchRows);
        QCOMPARE(int(remaining(db).size()), OutboxUpkeep::kBatchRows * 2);
        QCOMPARE(OutboxUpkeep::run(db, false, kNow), OutboxUpkeep::kBatchRows * 2);
        QVERIFY(remaining(db).isEmpty());
    }

    // The program's schedule runs the upkeep on a worker of its own and
    // waits, without running, while the link is not known yet.
    void scheduleRunsOffTheInterfaceThread() {
        TestAppData env;
        LocalTimestamp::setClockForTesting([]() { return kNow; });
        QSqlDatabase db = openDb();
        addHistory(db);

        std::optional<bool> linked;
        OutboxUpkeepSchedule schedule(DatabaseService::instance(), [&linked]() { return linked; });
        QSignalSpy finished(&schedule, &OutboxUpkeepSchedule::finished);
        schedule.start();
        QVERIFY(!schedule.running());
        QCOMPARE(finished.count(), 0);

        linked = true;
        schedule.runNow();
        QVERIFY(finished.wait());
        QCOMPARE(finished.takeFirst().at(0).toInt(), 0);
        QCOMPARE(int(remaining(db).size()), OutboxUpkeep::kBatchRows * 2 + 11);

        linked = false;
        schedule.runNow();
        QVERIFY(finished.wait());
        QCOMPARE(finished.takeFirst().at(0).toInt(), OutboxUpkeep::kBatchRows * 2 + 8);
        QCOMPARE(remaining(db), kAfterUpkeep);
        LocalTimestamp::resetClock();
    }
};

QTEST_GUILESS_MAIN(TestOutboxUpkeep)
#include "tst_outbox_upkeep.moc"
