// The cloud runtime with the exchange switched off: the scheduler's rhythm
// (and that it sends nothing to a server that is there), the upkeep of
// claims left hanging, a failing job written once to sync_logs while the
// next runs, the log kept to its size, the diagnostic sanitizer (keys and
// raw text) and the connectivity rules.
#include "cloud/cloud_diagnostic_sanitizer.h"
#include "cloud/sync_connectivity_service.h"
#include "cloud/sync_logger.h"
#include "cloud/sync_scheduler.h"
#include "cloud/sync_status_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "identity/identity_service.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "support/cloud_account_test_env.h"
#include "support/sqlite_work_count.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using Kind = SyncConnectivityService::Kind;
using Quality = SyncConnectivityService::Quality;
// QTest passes column values through QVariant, so both types need a metatype declaration before
// connectivity_data() can add columns of them and QFETCH can read them back.
Q_DECLARE_METATYPE(SyncConnectivityService::Reading)
Q_DECLARE_METATYPE(SyncConnectivityService::Quality)

class TestCloudRuntime : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudAccountTestEnv> _env;
    // Declared after _env, so it is destroyed first even where cleanup() did not run. Keep the
    // order of these two members.
    std::unique_ptr<AccountingService> _service;

    QSqlDatabase db() { return DatabaseService::instance().database(); }
    // A query that yields no value becomes an invalid QVariant, whose text is empty. The
    // comparison in the test then fails instead of reading an empty optional.
    QVariant scalar(const QString& sql) {
        QSqlDatabase d = db();
        return Sql::scalar(d, sql).value_or(QVariant());
    }
    // The lambdas hold the context pointer, not its present values, so database and session are
    // looked up each time the service asks. The returned object must therefore not outlive
    // _service. Without a session there is no tenant.
    SyncStatusService status() {
        DomainContext* c = &_service->context();
        return SyncStatusService([c]() { return c->database(); }, [c]() -> std::optional<SyncStatusService::Tenant> {
            if (const auto& s = c->session()) {
                return SyncStatusService::Tenant{s->organizationId, s->branchId};
            }
            return std::nullopt;
        });
    }
    // The two fields given here come back in details_json, where
    // aFailingJobIsLoggedOnceAndTheNextRuns() looks for them. The lambda reads the organization
    // from the session without a test, so a session must be open whenever a line is logged. The
    // guest session from init() is enough.
    SyncLogger logger(int maxRows = SyncLogger::kMaxRows) {
        DomainContext* c = &_service->context();
        return SyncLogger([c]() { return c->database(); }, [c]() {
            return OrderedJson{{"device_id", "dev-1"}, {"organization_id", c->session()->organizationId.toStdString()}};
        }, maxRows);
    }
    // The id also serves as entity id and idempotency key, so one distinct name per row is all a
    // test has to supply. Rows belong to organization 'o' and branch 'b'. A null time is turned
    // into an empty string, because a null QString would be bound as SQL NULL.
    void outboxRow(const QString& id, const QString& state, const QString& updatedAt, const QString& type = "product") {
        QSqlDatabase d = db();
        Sql::exec(d,
                  "INSERT INTO sync_outbox (id, organization_id, branch_id, entity_type, entity_id, operation, sync_state,"
                  " payload_json, idempotency_key, created_at, updated_at) VALUES (?, 'o', 'b', ?, ?, 'create', ?, '{}', ?, ?, ?)",
                  {id, type, id, state, id, LocalTimestamp::now(), updatedAt.isNull() ? QString("") : updatedAt});
    }

private Q_SLOTS:
    // QTest runs this before each test function and again for each data row, so no test sees the
    // rows of another. The database is made ready first, then the identity defaults, then the
    // guest session that status() and logger() read.
    void init() {
        _env = std::make_unique<CloudAccountTestEnv>();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        _service->ensureLocalDatabaseReady();
        _service->identity().bootstrapDefaults();
        _service->identity().enterGuestMode();
    }
    void cleanup() {
        // The reverse of init(): the service goes while the environment it was started in still
        // stands.
        _service.reset();
        _env.reset();
    }

    void theSchedulerKeepsItsRhythmAndSendsNothing() {
        _env->signInOwner();
        // Whatever the sign-in sent is dropped here. The check for an empty request list further
        // down then speaks for the scheduler alone.
        _env->peer.clearRequests();
        outboxRow("r1", "failed", LocalTimestamp::now());
        SyncStatusService s = status();
        SyncLogger l = logger();
        int readings = 0;
        SyncConnectivityService link([&]() -> std::optional<SyncConnectivityService::Reading> {
            ++readings;
            return SyncConnectivityService::Reading{Kind::wifi};
        });
        // Periods this short let both timers fire many times within the five seconds that the QTRY
        // macros wait by default.
        SyncScheduler scheduler(s, link, &l, 40, 10);
        scheduler.start();
        // The second start() must change nothing. Had it run a sync of its own, the count below
        // would read 2.
        scheduler.start();
        QCOMPARE(scheduler.syncRuns(), 1); // at once, once
        // It goes on by its periods (40 ms and 10 ms).
        QTRY_VERIFY2(scheduler.syncRuns() >= 3, qPrintable(QString::number(scheduler.syncRuns())));
        // Eight upkeeps take about 80 ms at the 10 ms period. Each of them adds a sync to the one
        // from start() and to those of the 40 ms timer, so the sync count cannot fall behind the
        // upkeep count.
        QTRY_VERIFY(scheduler.maintenanceRuns() >= 8);
        // The failed row makes every upkeep ask for a sync, which is frozen.
        QVERIFY(scheduler.syncRuns() >= scheduler.maintenanceRuns());
        // A sync asked for by hand takes the same frozen path: it returns a result that names the
        // reason, and neither throws nor waits.
        const auto r = scheduler.triggerSync();
        QCOMPARE(r.status, QString("skippedNoContext"));
        QCOMPARE(r.message, QString("cloud_service_frozen"));
        QCOMPARE(r.pushed + r.pulled + r.failed + r.deferred, 0);
        QVERIFY(_env->peer.requests().isEmpty());
        // The skipped sync must not claim the row or change its state, or the change would be lost
        // to a later exchange.
        QCOMPARE(scalar("SELECT sync_state FROM sync_outbox WHERE id = 'r1'").toString(), QString("failed"));

        // The link comes back between ticks: a sync runs at once.
        const int before = scheduler.syncRuns();
        // The link has to go down first: an online reading on a link that is already online is no
        // change and would start no sync.
        link.onReading({Kind::none});
        QVERIFY(!link.isOnline());
        link.onReading({Kind::ethernet});
        // The count can be exact because the test does not return to the event loop after reading
        // it, so no timer tick can slip in between.
        QCOMPARE(scheduler.syncRuns(), before + 1);
    }

    // The rows stand on both sides of a limit of 900 seconds: a claim 901 seconds old is released,
    // one of 899 seconds is kept. The young row leaves a margin of about one second, so nothing
    // slow may be put between taking the time and calling maintenance().
    void upkeepReleasesOnlyStaleClaims() {
        const QDateTime now = LocalTimestamp::currentDateTime();
        outboxRow("old", "in_flight", LocalTimestamp::format(now.addSecs(-901)));
        outboxRow("young", "in_flight", LocalTimestamp::format(now.addSecs(-899)));
        // A claim without a time has no age to compare. It must count as stale, or it would stay
        // in flight for good.
        outboxRow("blank", "in_flight", QStringLiteral(""));
        outboxRow("other", "in_flight", LocalTimestamp::format(now.addSecs(-5000)), "not_a_sync_type");
        SyncStatusService s = status();
        // Rows in flight count as pending, which gives old, young and blank. The fourth row is
        // left out by its entity type, however old it is.
        QCOMPARE(s.countPending(), 3);
        SyncLogger l = logger();
        SyncConnectivityService link([]() { return SyncConnectivityService::Reading{Kind::wifi}; });
        // The scheduler is never started here, so the direct call below is the only upkeep and no
        // timer can release a row unnoticed.
        SyncScheduler scheduler(s, link, &l);
        scheduler.maintenance();
        const auto state = [&](const char* id) {
            return scalar(QString("SELECT sync_state FROM sync_outbox WHERE id = '%1'").arg(id)).toString();
        };
        QCOMPARE(state("old"), QString("pending"));
        QCOMPARE(state("blank"), QString("pending"));
        QCOMPARE(state("young"), QString("in_flight"));
        // Releasing a claim also stamps the row anew. With the old stamp the distance to now would
        // still be 901 seconds; with a fresh one it is zero or negative, as now was taken before
        // the upkeep.
        QVERIFY(LocalTimestamp::parse(scalar("SELECT updated_at FROM sync_outbox WHERE id = 'old'").toString())
                    .secsTo(now) < 60);
        QCOMPARE(s.countFailed(), 0);
        // An empty list of states must select no rows, not every row.
        QCOMPARE(s.countByStates({}), 0);
        // The working tenant has no deferred pulls; a missing table counts 0.
        QCOMPARE(s.countDeferredPullActive(), 0);
        QSqlDatabase d = db();
        // The next call names its tenant itself, so the zero comes from the missing table and not
        // from a missing session.
        Sql::exec(d, "DROP TABLE sync_deferred_pull");
        QCOMPARE(s.countDeferredPull("o", "b"), 0);
    }

    // Whether rows wait answers as the counts would, over the sync entity
    // types only.
    void waitingRowsAnswerAsTheirCount_data() {
        QTest::addColumn<QStringList>("rows"); // state:type
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("failed");
        QTest::newRow("none") << QStringList{} << false << false;
        QTest::newRow("pending") << QStringList{"pending:product"} << true << false;
        QTest::newRow("in flight") << QStringList{"in_flight:product"} << true << false;
        QTest::newRow("failed") << QStringList{"failed:product"} << false << true;
        QTest::newRow("sent") << QStringList{"synced:product"} << false << false;
        // Two rows wait here, one in each state, and still both answers are false: the type filter
        // has to hold for pending and failed alike.
        QTest::newRow("not a sync type") << QStringList{"pending:not_a_sync_type", "failed:not_a_sync_type"} << false
                                         << false;
        // The foreign row is written first, so a check that looked at one waiting row and then at
        // its type would wrongly answer false. The second row has to decide.
        QTest::newRow("a sync type after others") << QStringList{"pending:not_a_sync_type", "pending:product"} << true
                                                  << false;
    }
    void waitingRowsAnswerAsTheirCount() {
        QFETCH(QStringList, rows);
        QFETCH(bool, pending);
        QFETCH(bool, failed);
        int n = 0;
        for (const QString& r : rows) {
            const QStringList parts = r.split(QLatin1Char(':'));
            // The counter is raised before use, so the rows are named w1, w2 and so on, in the
            // order of the list.
            outboxRow(QStringLiteral("w%1").arg(++n), parts.at(0), LocalTimestamp::now(), parts.at(1));
        }
        SyncStatusService s = status();
        QCOMPARE(s.hasPending(), pending);
        QCOMPARE(s.hasFailed(), failed);
        // After the expected values, the quick answers are held against the counts. If one of the
        // two filters is changed without the other, this is where it shows.
        QCOMPARE(s.hasPending(), s.countPending() > 0);
        QCOMPARE(s.hasFailed(), s.countFailed() > 0);
    }

    // The outbox keeps every row while the exchange is off, so a store with
    // years of sales holds hundreds of thousands: the upkeep on the interface
    // thread does the same work with 50 waiting rows as with 20,000.
    void upkeepWorkDoesNotGrowWithTheOutbox() {
        QSqlDatabase d = db();
        // Adds the rows from up to, but not including, to, so the two calls below meet at 50
        // without a duplicate id. The transaction around the loop matters for speed: without it
        // each of the 20,000 inserts would be committed on its own.
        const auto fill = [&](int from, int to) {
            Sql::exec(d, "BEGIN");
            for (int i = from; i < to; ++i) {
                outboxRow(QStringLiteral("p%1").arg(i), "pending", LocalTimestamp::now());
            }
            Sql::exec(d, "COMMIT");
        };
        SyncStatusService s = status();
        SyncLogger l = logger();
        SyncConnectivityService link([]() { return SyncConnectivityService::Reading{Kind::wifi}; });
        SyncScheduler scheduler(s, link, &l);
        const auto upkeepSteps = [&]() {
            // The counter is created right before the upkeep and read right after it, so the
            // inserts of fill() are not part of the figure.
            SqliteWorkCount work(d);
            scheduler.maintenance();
            return work.steps();
        };
        fill(0, 50);
        const qint64 small = upkeepSteps();
        fill(50, 20000);
        const qint64 large = upkeepSteps();
        // Database steps are compared rather than time, so a busy machine cannot fail the test. If
        // the first upkeep took 100 steps, the second may take 250, although the outbox is 400
        // times as large; an upkeep that walked all rows would go far beyond that.
        QVERIFY2(large <= 2 * small + 50, qPrintable(QStringLiteral("%1 steps, then %2").arg(small).arg(large)));
        QCOMPARE(scheduler.maintenanceRuns(), 2);
        QVERIFY(scheduler.syncRuns() >= 2); // the waiting rows still ask for a sync
    }

    void aFailingJobIsLoggedOnceAndTheNextRuns() {
        SyncStatusService s = status();
        SyncLogger l = logger();
        SyncConnectivityService link([]() { return SyncConnectivityService::Reading{Kind::wifi}; });
        // With periods of a minute and no start(), only the two scheduled jobs can write to the
        // log.
        SyncScheduler scheduler(s, link, &l, 60000, 60000);
        bool nextRan = false;
        // The message carries a bearer token on purpose, so the same row also shows that the text
        // is masked before it is stored.
        scheduler.scheduleJob([]() { throw std::runtime_error("disk on fire, Bearer abc.def.ghi"); }, "boom");
        scheduler.scheduleJob([&]() { nextRan = true; }, "next");
        // Checked without waiting: both jobs have run by the time scheduleJob() returns, and the
        // exception of the first has not reached the caller.
        QVERIFY(nextRan);
        QSqlQuery q(db());
        QVERIFY(q.exec("SELECT event_type, message, details_json FROM sync_logs"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("error"));
        QVERIFY(!q.value(1).toString().contains("abc.def.ghi"));
        const auto details = JsonText::parseObject(q.value(2).toString().toUtf8());
        QVERIFY(details);
        for (const char* key : {"exception_type", "exception_message", "stack_trace", "phase", "device_id", "organization_id"}) {
            QVERIFY2(details->contains(key), key);
        }
        QCOMPARE(QString::fromStdString((*details)["phase"].get<std::string>()), QString("scheduler_job"));
        // The details hold only fields with a value. A field that has none must be left out rather
        // than written as null.
        for (auto it = details->begin(); it != details->end(); ++it) {
            QVERIFY2(!it.value().is_null(), it.key().c_str());
        }
        // A second row would mean that the failure was written twice or that the job after it was
        // logged as an error too.
        QVERIFY(!q.next());
    }

    void theLogKeepsItsLastRows() {
        QSqlDatabase d = db();
        // Fills the log with 10,000 rows, ten to a second: row 77 gets 00:00:07 and row 10,000
        // gets 00:16:40.
        Sql::exec(d, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                     "INSERT INTO sync_logs (event_type, message, created_at) "
                     "SELECT 'error', 'm' || i, printf('2026-01-01T00:%02d:%02d.000', i / 600, (i / 10) % 60) FROM n");
        // This makes m77 the oldest row by time, though 76 rows were inserted before it. Trimming
        // by insertion order would drop m1 instead and fail below.
        Sql::exec(d, "UPDATE sync_logs SET created_at = '2025-12-31T23:59:59.000' WHERE message = 'm77'");
        SyncLogger l = logger();
        // The new line is row 10,001, so exactly one row has to go.
        l.log(OrderedJson::object(), "new");
        QCOMPARE(Sql::scalar(d, "SELECT COUNT(*) FROM sync_logs")->toInt(), 10000);
        QCOMPARE(Sql::scalar(d, "SELECT COUNT(*) FROM sync_logs WHERE message = 'm77'")->toInt(), 0);
        QCOMPARE(Sql::scalar(d, "SELECT COUNT(*) FROM sync_logs WHERE message = 'new'")->toInt(), 1);
    }

    void sanitizer() {
        // The two adjacent literals form one JSON document. Masking goes by key, also where the
        // key only contains a secret word (user_password) and inside nested lists, while other
        // values keep their JSON type: amount is still a number.
        const OrderedJson clean = CloudDiagnosticSanitizer::body(
            R"({"Authorization":"Bearer x","user_password":"p","amount":5,"lines":[{"pin":"1234","qty":2}],)"
            R"("note":"call me, token=abc123&x=1"})");
        QCOMPARE(QString::fromStdString(clean["Authorization"].get<std::string>()), QString("<redacted>"));
        QCOMPARE(QString::fromStdString(clean["user_password"].get<std::string>()), QString("<redacted>"));
        QCOMPARE(clean["amount"].get<int>(), 5);
        QCOMPARE(QString::fromStdString(clean["lines"][0]["pin"].get<std::string>()), QString("<redacted>"));
        QCOMPARE(clean["lines"][0]["qty"].get<int>(), 2);
        // The key note is harmless, so its text is searched instead. Only the value after token=
        // is masked, up to the next &, and the rest stays readable.
        QCOMPARE(QString::fromStdString(clean["note"].get<std::string>()), QString("call me, token=<redacted>&x=1"));
        // Raw text: bearer tokens and secret pairs are masked too.
        const OrderedJson raw = CloudDiagnosticSanitizer::body(
            "GET /x?password=hunter2&page=1 Authorization: Bearer eyJ.abc-DEF_1 \"secret\": \"s3\"");
        // The input is not JSON, so the result is a single JSON string. The harmless page=1 and
        // the quotes around the masked value are kept.
        QCOMPARE(QString::fromStdString(raw.get<std::string>()),
                 QString("GET /x?password=<redacted>&page=1 Authorization: Bearer <redacted> \"secret\": \"<redacted>\""));
        QCOMPARE(QString::fromStdString(CloudDiagnosticSanitizer::body("short text").get<std::string>()), QString("short text"));
        const QString long20k(20000, QLatin1Char('x'));
        const QString cut = QString::fromStdString(CloudDiagnosticSanitizer::body(long20k).get<std::string>());
        // The first 16384 characters are kept and the mark <truncated>, 11 characters long, is
        // added after them.
        QCOMPARE(cut.size(), 16384 + 11);
        QVERIFY(cut.endsWith("<truncated>"));
        // A JSON body of exactly 16384 characters stays a value.
        const QString exact = "{\"k\":\"" + QString(16376, QLatin1Char('a')) + "\"}";
        // Six characters open the object and two close it: 6 + 16376 + 2 = 16384. The check guards
        // the sum, since the next line proves nothing at another length.
        QCOMPARE(exact.size(), 16384);
        QVERIFY(CloudDiagnosticSanitizer::body(exact).is_object());
        const QString over = "{\"k\":\"" + QString(16377, QLatin1Char('a')) + "\"}";
        // One letter more makes 16385 characters. The body is now handled as text, so a string
        // comes back where the shorter one gave an object.
        QVERIFY(CloudDiagnosticSanitizer::body(over).is_string());
    }

    void connectivity_data() {
        QTest::addColumn<SyncConnectivityService::Reading>("reading");
        QTest::addColumn<bool>("online");
        QTest::addColumn<Quality>("quality");
        QTest::newRow("empty") << SyncConnectivityService::Reading{} << false << Quality::offline;
        QTest::newRow("none") << SyncConnectivityService::Reading{Kind::none} << false << Quality::offline;
        // Online and quality are separate answers: a bluetooth link does not count as online, yet
        // its quality is standard and not offline. Do not derive one from the other.
        QTest::newRow("bluetooth") << SyncConnectivityService::Reading{Kind::bluetooth} << false << Quality::standard;
        QTest::newRow("vpn") << SyncConnectivityService::Reading{Kind::vpn} << true << Quality::standard;
        // With several kinds at once the better one decides: mobile alone is constrained, but
        // beside wifi the link is fast.
        QTest::newRow("wifi + mobile") << SyncConnectivityService::Reading{Kind::wifi, Kind::mobile} << true << Quality::fast;
        QTest::newRow("mobile") << SyncConnectivityService::Reading{Kind::mobile} << true << Quality::constrained;
        QTest::newRow("satellite") << SyncConnectivityService::Reading{Kind::satellite} << false << Quality::standard;
    }
    void connectivity() {
        QFETCH(SyncConnectivityService::Reading, reading);
        QFETCH(bool, online);
        QFETCH(Quality, quality);
        QCOMPARE(SyncConnectivityService::resultsOnline(reading), online);
        QCOMPARE(SyncConnectivityService::qualityOf(reading), quality);
    }

    void onlyChangesAreAnnounced() {
        SyncConnectivityService::Reading current{Kind::wifi};
        // The probe reads current by reference, so each step below can choose what the service
        // hears when it asks for itself, apart from the reading handed to onReading().
        SyncConnectivityService link([&]() -> std::optional<SyncConnectivityService::Reading> { return current; });
        // Connected before start(), so the count of zero below also covers the first reading.
        QSignalSpy spy(&link, &SyncConnectivityService::onlineChanged);
        link.start();
        QVERIFY(link.isOnline());
        current = {Kind::wifi, Kind::vpn};
        // A second kind joins, but the link was online before and still is, so there is nothing to
        // announce.
        link.onReading(current);
        QCOMPARE(spy.size(), 0);
        current = {Kind::none};
        link.onReading(current);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.last().first().toBool(), false);
        // A reading that looks online but is not confirmed stays offline.
        current = {Kind::none};
        link.onReading({Kind::wifi});
        QCOMPARE(spy.size(), 1);
        // Now the reading handed in and the probe agree, which is what the step before lacked, so
        // the change is announced.
        current = {Kind::ethernet};
        link.onReading(current);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.last().first().toBool(), true);
    }
};

// The main function made here supplies the application object and the event loop, without which
// the scheduler's timers would not fire. The moc file is included because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(TestCloudRuntime)
#include "tst_cloud_runtime.moc"
