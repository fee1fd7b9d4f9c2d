// The update service against a real HTTP server on 127.0.0.1: manifest
// fetching, installer download with its checks, cancel and time-outs, and
// the periodic update check.
#include "shell/remote_update_config.h"
#include "platform/installer_launcher.h"
#include "shell/app_update_service.h"
#include "foundation/service_exception.h"
#include "shell/update_check_controller.h"
#include "support/local_http_test_server.h"
#include "support/test_app_data.h"
#include "foundation/maybe_gunzip_bytes.h"
#include "support/queued_events.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Joins the texts without escaping, so version and address must not hold quotes or backslashes. An
// empty digest leaves the field out altogether instead of sending an empty one.
QByteArray manifestJson(const QString& version, const QString& setupUrl = QStringLiteral("https://e.org/s.exe"),
                        const QByteArray& sha = {}) {
    QByteArray j = "{\"version\": \"" + version.toUtf8() + "\", \"setup_url\": \"" + setupUrl.toUtf8() + "\"";
    if (!sha.isEmpty()) {
        j += ", \"setup_sha256\": \"" + sha + "\"";
    }
    return j + ", \"notes_ar\": \"ميزات\", \"notes_en\": \"Features\"}";
}

// Makes a body that passes for a Windows program by its first two bytes, MZ; size must be at least
// 2. Every 4099th byte gets a value from its position (offset 4101 gets 85), so pieces lost or put
// in the wrong order are likely to show in the digest.
QByteArray setupBytes(qint64 size) {
    QByteArray b(size, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    for (qint64 i = 2; i < size; i += 4099) {
        b[i] = static_cast<char>(i % 251);
    }
    return b;
}

QByteArray sha256Hex(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

PackageInfo installed(const QString& version, const QString& build = {}) {
    PackageInfo p;
    p.packageName = QStringLiteral("com.ruzidov.desktop");
    p.version = version;
    p.buildNumber = build;
    return p;
}

// The manifest as the check gets it, waited for here (the program never waits).
std::optional<AppUpdateManifest> fetched(const AppUpdateService& service) {
    // The callback below writes to locals by reference, so its context object lives in the same
    // scope and ends with them.
    QObject context;
    bool finished = false;
    std::optional<AppUpdateManifest> result;
    // A refused manifest arrives as an empty result, which looks the same as no answer yet. The
    // separate flag tells the two apart, and it is set last, once the result is in place.
    service.fetchManifestAsync(&context, [&](std::optional<AppUpdateManifest> m) {
        result = std::move(m);
        finished = true;
    });
    (void)QTest::qWaitFor([&] { return finished; }, 30000);
    return result;
}

// Stands in for the real launcher: it starts no process, notes what it was asked to run and gives
// the answers set in allowed and startResult.
class RecordingLauncher : public InstallerLauncher {
public:
    bool allowed = true;
    bool startResult = true;
    QString program;
    QStringList arguments;
    bool canRunInstallers() const override { return allowed; }
    bool startDetached(const QString& p, const QStringList& a) override {
        // Noted before the answer is given, so an empty program means that no start was even
        // tried.
        program = p;
        arguments = a;
        return startResult;
    }
};

// Collects what one download reports. An empty outcome means that it has not ended, which is what
// the waits in runDownload() look at. The message is the file path after success, the reason after
// failure, and empty after a cancel.
struct DownloadResult {
    QString outcome; // succeeded / failed / cancelled
    QString message;
    // Fractions from 0 to 1, or -1 while the total size is unknown.
    QList<double> progress;
};

// Runs a download to its end and gathers its signals. The lambdas write to a local by reference,
// so the download must not be kept running after the return.
DownloadResult runDownload(InstallerDownload* d, std::function<void(InstallerDownload*)> during = {}) {
    DownloadResult r;
    QObject::connect(d, &InstallerDownload::progress, [&r](double f) { r.progress.append(f); });
    QObject::connect(d, &InstallerDownload::succeeded, [&r](const QString& p) {
        r.outcome = QStringLiteral("succeeded");
        r.message = p;
    });
    QObject::connect(d, &InstallerDownload::failed, [&r](const QString& m) {
        r.outcome = QStringLiteral("failed");
        r.message = m;
    });
    QObject::connect(d, &InstallerDownload::cancelled, [&r] { r.outcome = QStringLiteral("cancelled"); });
    // Started after the connections are made; a signal sent from within start() would otherwise be
    // missed.
    d->start();
    // The callback gets a transfer that is under way, hence the wait for the first progress. An
    // outcome ends the wait as well, so a download that fails early does not use up the five
    // seconds.
    if (during) {
        (void)QTest::qWaitFor([&r] { return !r.progress.isEmpty() || !r.outcome.isEmpty(); }, 5000);
        during(d);
    }
    (void)QTest::qWaitFor([&r] { return !r.outcome.isEmpty(); }, 10000);
    // If ten seconds pass without an end, the outcome is still empty and the caller's comparison
    // fails.
    return r;
}

// Hidden and system files are listed too, so a partial download left under such a name does not go
// unnoticed.
QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
} // namespace

// Every slot, and every row of a table, gets its own server, download folder and application data
// from init(). The service finds the manifest address through an environment variable, while
// clock, installed version and folder come in through its options. Signals and replies need the
// event loop, so the slots wait with QTest helpers instead of blocking.
class TstUpdateService : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestAppData> _data;
    std::unique_ptr<LocalHttpTestServer> _server;
    std::unique_ptr<QTemporaryDir> _downloads;

    // Builds a service by value with a short time limit and a clock that stands still, which makes
    // the cb number in the request predictable. It needs the download folder, so it can be called
    // only after init().
    AppUpdateService service(const QString& installedVersion = QStringLiteral("1.4.0")) {
        AppUpdateService::Options o;
        o.manifestTimeoutMs = 3000;
        o.nowMs = [] { return qint64(1700000000123); };
        o.packageInfo = [installedVersion] { return installed(installedVersion); };
        o.downloadFolder = _downloads->path();
        return AppUpdateService(o);
    }

private Q_SLOTS:
    void init() {
        _data = std::make_unique<TestAppData>();
        RemoteUpdateConfig::resetForTesting();
        // A value inherited from the shell that starts the program would switch off the fetching
        // that most slots rely on.
        qunsetenv("UPDATE_REMOTE_DISABLED");
        _server = std::make_unique<LocalHttpTestServer>();
        // Listening comes before url() is used below, since the address must lead to a server that
        // is already up.
        QVERIFY(_server->listen());
        _downloads = std::make_unique<QTemporaryDir>();
        // The address carries a query of its own, so that the requests show whether it is kept.
        qputenv("UPDATE_MANIFEST_URL", _server->url(QStringLiteral("/m.json?channel=stable")).toEncoded());
    }
    // Qt Test calls this after a failed slot as well. That matters for the variables, which belong
    // to the whole process and would reach the next slot.
    void cleanup() {
        qunsetenv("UPDATE_MANIFEST_URL");
        qunsetenv("UPDATE_REMOTE_DISABLED");
        _server.reset();
        _downloads.reset();
        _data.reset();
    }

    void fetchesManifestWithCacheBusterAndKeepsQuery() {
        _server->setJson(QStringLiteral("/m.json"), manifestJson(QStringLiteral("1.5.0")));
        const auto m = fetched(service());
        QVERIFY(m);
        QCOMPARE(m->displayVersion(), QStringLiteral("1.5.0"));
        // Comparing the whole list also proves that a single request was made, with cb added after
        // the existing query.
        QCOMPARE(_server->requests(), QStringList{QStringLiteral("/m.json?channel=stable&cb=1700000000123")});
        QVERIFY(service(QStringLiteral("1.4.0")).newerThanInstalledFromManifest(*m));
        QVERIFY(!service(QStringLiteral("1.5.0")).newerThanInstalledFromManifest(*m));
    }

    // Each row is one server answer, and usable says whether a manifest may come out of it. The
    // status counts as much as the body: the 404 row carries a perfectly good manifest and is
    // still refused.
    void manifestAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("usable");
        // The body itself is compressed, so it has to be unpacked before it can be read as JSON.
        QTest::newRow("gzip body") << 200 << gzipBytes(manifestJson(QStringLiteral("2.0.0"))) << true;
        // The object is picked out from between a byte order mark, leading text and trailing text.
        QTest::newRow("bom and text around") << 200 << ("\xEF\xBB\xBF ok: " + manifestJson("2.0.0") + " end") << true;
        QTest::newRow("html error page") << 200 << QByteArray("<!DOCTYPE html><html>oops</html>") << false;
        QTest::newRow("not found") << 404 << manifestJson(QStringLiteral("2.0.0")) << false;
        QTest::newRow("server error") << 500 << QByteArray("{}") << false;
        QTest::newRow("unusable manifest") << 200 << QByteArray("{\"version\": \"v2\", \"setup_url\": \"x\"}") << false;
        QTest::newRow("array") << 200 << QByteArray("[{\"version\": \"2.0.0\"}]") << false;
    }
    void manifestAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, usable);
        _server->setJson(QStringLiteral("/m.json"), body, status);
        QCOMPARE(fetched(service()).has_value(), usable);
        QCOMPARE(_server->requestCount(QStringLiteral("/m.json")), 1); // never asked twice
    }

    void slowManifestTimesOut() {
        LocalHttpTestServer::Route slow;
        slow.body = manifestJson(QStringLiteral("2.0.0"));
        slow.delayMs = 2000;
        _server->setRoute(QStringLiteral("/m.json"), slow);
        AppUpdateService::Options o = service().options();
        // The limit of 150 ms lies far below the server's delay of 2000 ms. An end before 1500 ms
        // therefore comes from the time-out and not from the late answer.
        o.manifestTimeoutMs = 150;
        QElapsedTimer t;
        t.start();
        QVERIFY(!fetched(AppUpdateService(o)));
        QVERIFY(t.elapsed() < 1500);
    }

    void noFallbackFromHttpsToHttp() {
        // The local server speaks plain HTTP; over HTTPS the handshake fails and
        // the plain address must not be tried instead.
        _server->setJson(QStringLiteral("/m.json"), manifestJson(QStringLiteral("2.0.0")));
        QUrl https = _server->url(QStringLiteral("/m.json"));
        https.setScheme(QStringLiteral("https"));
        qputenv("UPDATE_MANIFEST_URL", https.toEncoded());
        AppUpdateService::Options o = service().options();
        // Keeps the wait short should the handshake be left unanswered instead of failing at once.
        o.manifestTimeoutMs = 400;
        QVERIFY(!fetched(AppUpdateService(o)));
        // An empty result alone could have other causes; the count shows that no plain request for
        // the manifest arrived.
        QCOMPARE(_server->requestCount(QStringLiteral("/m.json")), 0);
    }

    void plainHttpOnlyToThisMachine() {
        // The name ending .invalid is reserved and belongs to no real host, so the request cannot
        // reach a stranger's server.
        qputenv("UPDATE_MANIFEST_URL", "http://updates.example.invalid/m.json");
        QVERIFY(!fetched(service()));
        qputenv("UPDATE_MANIFEST_URL", "http://localhost:1/m.json");
        QVERIFY(!fetched(service())); // allowed, but nothing listens there
    }

    void redirectToPlainRemoteHostRefused() {
        LocalHttpTestServer::Route redirect;
        redirect.status = 302;
        // The first address is plain HTTP on this machine and is accepted. The target is plain
        // HTTP elsewhere, so the rule has to hold for every hop and not just for the first
        // address.
        redirect.headers = {{"Location", "http://updates.example.invalid/m.json"}};
        _server->setRoute(QStringLiteral("/m.json"), redirect);
        QVERIFY(!fetched(service()));
    }

    void remoteDisabledAsksNothing() {
        qputenv("UPDATE_REMOTE_DISABLED", "yes");
        // A good manifest is on offer, so an empty result must come from the switch. The request
        // count then shows that the server was not even asked.
        _server->setJson(QStringLiteral("/m.json"), manifestJson(QStringLiteral("2.0.0")));
        QVERIFY(!fetched(service()));
        QCOMPARE(_server->requests().size(), 0);
    }

    void downloadsAndVerifiesInstaller_data() {
        QTest::addColumn<bool>("contentLength");
        QTest::newRow("declared size") << true;
        QTest::newRow("no declared size") << false;
    }
    void downloadsAndVerifiesInstaller() {
        QFETCH(bool, contentLength);
        // A little above the minimum, so the size check passes and the last piece is shorter than
        // the others.
        const QByteArray body = setupBytes(InstallerDownload::kMinimumSetupBytes + 1000);
        LocalHttpTestServer::Route r;
        r.body = body;
        r.sendContentLength = contentLength;
        // Pieces of 1 MiB make the body arrive in several steps, which gives more than one
        // progress report.
        r.chunkSize = 1 << 20;
        _server->setRoute(QStringLiteral("/setup.exe"), r);
        // The digest travels through the manifest text, so reading it and checking the file
        // against it are covered together.
        const auto m = AppUpdateManifest::tryParse(OrderedJson::parse(
            manifestJson("2.0.0", _server->url("/setup.exe").toString(), sha256Hex(body)).toStdString()));
        QVERIFY(m);
        AppUpdateService s = service();
        auto* d = s.createInstallerDownload(*m, this);
        const DownloadResult r2 = runDownload(d);
        QCOMPARE(r2.outcome, QStringLiteral("succeeded"));
        QCOMPARE(r2.message, s.setupFilePath());
        QCOMPARE(TestAppData::readFile(s.setupFilePath()), body);
        // The finished file is the only one left: no partial file stays beside it.
        QCOMPARE(folderEntries(_downloads->path()), QStringList{QString::fromLatin1(AppUpdateService::kSetupFileName)});
        QVERIFY(r2.progress.size() >= 2);
        QCOMPARE(r2.progress.last(), 1.0);
        // The last report is left out because it is 1.0 in both rows. Before it, a declared size
        // gives fractions that never fall, for instance 0.25 and then 0.5, and an unknown size
        // gives -1 each time.
        for (qsizetype i = 0; i + 1 < r2.progress.size(); ++i) {
            if (contentLength) {
                QVERIFY(r2.progress[i] >= 0.0 && r2.progress[i] <= r2.progress[i + 1]);
            } else {
                QCOMPARE(r2.progress[i], -1.0);
            }
        }
        // The parent lives until the program ends, so the download is removed here instead of
        // piling up with those of other rows.
        delete d;
    }

    // Each row breaks one condition and names the message expected for it. Where the digest is not
    // the point it is given as match, so that the checksum cannot be what fails.
    void downloadFailures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("digest"); // "match", "none" or a digest
        QTest::addColumn<QString>("message");
        const QByteArray big = setupBytes(InstallerDownload::kMinimumSetupBytes);
        QTest::newRow("too small by one byte")
            << "/setup.exe" << 200 << setupBytes(InstallerDownload::kMinimumSetupBytes - 1) << "match"
            << "Downloaded setup is too small (8.0 MB) — upload the full RuziDov-Setup.exe from dist/ (~18 MB)";
        // This body is also far below the minimum size, yet the message is about the file type:
        // the type is judged before the size.
        QTest::newRow("html page") << "/setup.exe" << 200 << QByteArray("<html>not here</html>") << "match"
                                   << "Downloaded setup is not a valid Windows installer (corrupt file on server)";
        QTest::newRow("not found") << "/setup.exe" << 404 << QByteArray("gone") << "match" << "HTTP 404";
        // A well-formed digest, but of other content, so it is the comparison that fails and not
        // the form.
        QTest::newRow("checksum mismatch")
            << "/setup.exe" << 200 << big << QString::fromLatin1(sha256Hex("other"))
            << "Downloaded setup does not match its published SHA-256 checksum";
        QTest::newRow("no checksum in manifest")
            << "/setup.exe" << 200 << big << "none" << "The update has no SHA-256 checksum, so it cannot be verified";
        // With no path the manifest gets an empty address, although the server has a good file
        // ready.
        QTest::newRow("empty installer address") << "" << 200 << big << "match" << "HTTP unreachable";
    }
    void downloadFailures() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, digest);
        QFETCH(QString, message);
        LocalHttpTestServer::Route r;
        r.status = status;
        r.body = body;
        _server->setRoute(QStringLiteral("/setup.exe"), r);
        AppUpdateManifest m;
        m.version = *SemanticVersion::parse(QStringLiteral("2.0.0"));
        m.setupUrl = path.isEmpty() ? QString() : _server->url(path).toString();
        // The table cannot know the digest of each body without repeating it, so match is worked
        // out here. For none the field stays unset, and any other text is taken as the digest
        // itself.
        if (digest == QLatin1String("match")) {
            m.setupSha256 = QString::fromLatin1(sha256Hex(body));
        } else if (digest != QLatin1String("none")) {
            m.setupSha256 = digest;
        }
        // The service is a temporary and is gone after this statement, so the download has to run
        // without it. The same holds in the slots below that call it this way.
        auto* d = service().createInstallerDownload(m, this);
        const DownloadResult res = runDownload(d);
        QCOMPARE(res.outcome, QStringLiteral("failed"));
        QCOMPARE(res.message, message);
        // Whatever the reason for the failure, nothing may stay in the folder, not even a partial
        // file.
        QCOMPARE(folderEntries(_downloads->path()), QStringList{});
        if (digest == QLatin1String("none")) {
            QCOMPARE(_server->requests().size(), 0); // nothing fetched that could not be verified
        }
        delete d;
    }

    void insecureInstallerAddressRefused() {
        AppUpdateManifest m;
        m.version = *SemanticVersion::parse(QStringLiteral("2.0.0"));
        m.setupUrl = QStringLiteral("http://downloads.example.invalid/setup.exe");
        // Well formed, 64 digits long, so that the refusal comes from the address and not from a
        // missing checksum.
        m.setupSha256 = QString(64, QLatin1Char('a'));
        auto* d = service().createInstallerDownload(m, this);
        const DownloadResult res = runDownload(d);
        QCOMPARE(res.outcome, QStringLiteral("failed"));
        QVERIFY(res.message.contains(QStringLiteral("HTTPS required")));
        delete d;
    }

    // Cancels a transfer that is really under way and then looks for leftovers in the folder.
    void cancelLeavesNothingBehind() {
        const QByteArray body = setupBytes(InstallerDownload::kMinimumSetupBytes + 10);
        LocalHttpTestServer::Route r;
        r.body = body;
        // Pieces of 256 KiB, 30 ms apart, stretch the body over about a second, which leaves time
        // to cancel before it is complete.
        r.chunkSize = 256 * 1024;
        r.chunkDelayMs = 30;
        _server->setRoute(QStringLiteral("/setup.exe"), r);
        AppUpdateManifest m;
        m.version = *SemanticVersion::parse(QStringLiteral("2.0.0"));
        m.setupUrl = _server->url(QStringLiteral("/setup.exe")).toString();
        m.setupSha256 = QString::fromLatin1(sha256Hex(body));
        auto* d = service().createInstallerDownload(m, this);
        const DownloadResult res = runDownload(d, [](InstallerDownload* dl) {
            // Cancelled in the middle: after one more piece has arrived.
            QSignalSpy more(dl, &InstallerDownload::progress);
            // A failed check here leaves only the lambda. The download then runs on to its normal
            // end, and the outcome comparison below reports it.
            QVERIFY(more.wait(10000));
            dl->cancel();
        });
        QCOMPARE(res.outcome, QStringLiteral("cancelled"));
        QVERIFY(!res.progress.isEmpty());
        // Shows that the cancel came before the file was complete.
        QVERIFY(res.progress.last() < 1.0);
        QCOMPARE(folderEntries(_downloads->path()), QStringList{});
        delete d;
    }

    void stalledDownloadTimesOut() {
        const QByteArray body = setupBytes(InstallerDownload::kMinimumSetupBytes);
        LocalHttpTestServer::Route r;
        r.body = body;
        r.chunkSize = 1024;
        r.chunkDelayMs = 1500;
        _server->setRoute(QStringLiteral("/setup.exe"), r);
        AppUpdateManifest m;
        m.version = *SemanticVersion::parse(QStringLiteral("2.0.0"));
        m.setupUrl = _server->url(QStringLiteral("/setup.exe")).toString();
        m.setupSha256 = QString::fromLatin1(sha256Hex(body));
        // Built directly, not through the service, in order to set its own time limits. Pieces
        // come 1500 ms apart, and of the two limits only the 150 ms one is shorter than that
        // pause, so the transfer ends while waiting for data.
        InstallerDownload d(QUrl(m.setupUrl), m.setupSha256, service().setupFilePath(), {2000, 150});
        const DownloadResult res = runDownload(&d);
        QCOMPARE(res.outcome, QStringLiteral("failed"));
        QCOMPARE(res.message, QStringLiteral("Download timed out"));
        QCOMPARE(folderEntries(_downloads->path()), QStringList{});
    }

    // The rules are tried with recording launchers, so no installer is started on the machine that
    // runs this.
    void runsInstallerOnlyWhereAllowed() {
        AppUpdateService s = service();
        TestAppData::writeFile(s.setupFilePath(), "MZ");
        RecordingLauncher launcher;
        s.runInstaller(s.setupFilePath(), launcher);
        QCOMPARE(launcher.program, s.setupFilePath());
        // The log lies beside the installer. Its path is given with the platform's own separators,
        // since it is passed on as part of a command-line argument.
        const QString log = QDir::toNativeSeparators(QDir(_downloads->path()).filePath("RuziDov_Update_Setup.log"));
        QCOMPARE(launcher.arguments, (QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART",
                                                  "/CLOSEAPPLICATIONS", "/LOG=" + log}));
        // A launcher that reports failure must end in an exception, or the caller would believe
        // that the installer is running.
        launcher.startResult = false;
        QVERIFY_THROWS_EXCEPTION(ServiceException, s.runInstaller(s.setupFilePath(), launcher));
        RecordingLauncher linuxLike;
        linuxLike.allowed = false;
        QVERIFY_THROWS_EXCEPTION(ServiceException, s.runInstaller(s.setupFilePath(), linuxLike));
        // The permission is asked before the start, so the forbidden launcher was never given a
        // program.
        QVERIFY(linuxLike.program.isEmpty());
#ifndef Q_OS_WIN
        QVERIFY(!SystemInstallerLauncher::instance().canRunInstallers());
#endif
    }

    // Follows one controller through a found update, a failing server, an update that is no longer
    // newer, and a loading screen that holds the checks back. The stages build on each other, so
    // their order matters.
    void periodicCheckFindsKeepsAndClears() {
        _server->setJson(QStringLiteral("/m.json"), manifestJson(QStringLiteral("1.5.0")));
        UpdateCheckController controller(service(QStringLiteral("1.4.0")), std::chrono::milliseconds(40));
        QSignalSpy available(&controller, &UpdateCheckController::updateAvailable);
        QSignalSpy finished(&controller, &UpdateCheckController::checkFinished);
        controller.onStartupFinished();
        QVERIFY(controller.periodicActive());
        // Every check that finds the newer version announces it; with a
        // 40 ms period several checks may finish between two looks.
        QTRY_VERIFY(available.size() >= 1);
        QCOMPARE(available.first().first().value<AppUpdateManifest>().displayVersion(), QStringLiteral("1.5.0"));
        QVERIFY(controller.availableUpdate());

        // The server fails: the update found earlier stays.
        _server->setJson(QStringLiteral("/m.json"), "nope", 500);
        // Two more checks are needed. The first to finish may have been asked before the route
        // changed; the one after it has met the failing server.
        const int before = finished.size();
        QTRY_VERIFY(finished.size() >= before + 2);
        QVERIFY(controller.availableUpdate());

        // The offered version is no longer newer: cleared.
        _server->setJson(QStringLiteral("/m.json"), manifestJson(QStringLiteral("1.4.0")));
        // An answer that can be read and is not newer clears the offer, while a failed check says
        // nothing and keeps it.
        QTRY_VERIFY(!controller.availableUpdate());

        // While the home screen is loading, ticks do nothing.
        bool loading = true;
        // The predicate reads the flag by reference, so setting loading to false further down is
        // enough to let the checks go on.
        controller.setLoadingPredicate([&loading] { return loading; });
        // The checks go by a period (40 ms): a check under way ends, then
        // several ticks pass.
        QVERIFY(timersDueWithin(60));
        QVERIFY(queuedEventsRun());
        // Taken after a check already under way has had time to end; otherwise its request could
        // be counted as one made while loading.
        const int asked = _server->requests().size();
        // Five periods of 40 ms, so several ticks come due and have to be held back.
        QVERIFY(timersDueWithin(200));
        QCOMPARE(_server->requests().size(), asked);
        // Coming back to the program is a trigger of its own, apart from the ticks, and has to
        // respect the loading screen too.
        controller.onResumed();
        QVERIFY(timersDueWithin(50));
        QCOMPARE(_server->requests().size(), asked);
        loading = false;
        // No new trigger is given: the timer kept running, and the next tick asks again.
        QTRY_VERIFY(_server->requests().size() > asked);
        controller.stopPeriodic();
        QVERIFY(!controller.periodicActive());
    }

    void checksOffWhenRemoteDisabled() {
        // The word true works here as yes does in remoteDisabledAsksNothing(). It is set before
        // the controller is built.
        qputenv("UPDATE_REMOTE_DISABLED", "true");
        UpdateCheckController controller(service(), std::chrono::milliseconds(20));
        controller.onStartupFinished();
        // Start-up, sign-in and resume are tried one after another, as each could start a check by
        // itself.
        controller.onStaffSignedIn();
        controller.onResumed();
        QVERIFY(!controller.periodicActive());
        // Five of its 20 ms periods pass without a check.
        QVERIFY(timersDueWithin(100));
        QCOMPARE(_server->requests().size(), 0);
    }

    void unreadableInstalledVersionChangesNothing() {
        _server->setJson(QStringLiteral("/m.json"), manifestJson(QStringLiteral("9.0.0")));
        // With a period of an hour no tick falls into the test, so the requests counted come from
        // the explicit calls alone.
        UpdateCheckController controller(service(QStringLiteral("not-a-version")), std::chrono::hours(1));
        QSignalSpy finished(&controller, &UpdateCheckController::checkFinished);
        controller.checkNow();
        // The first check still waits for the server, since no events have run between the two
        // calls.
        controller.checkNow(); // overlapping request is dropped
        // The check reports its end even though the installed version cannot be read, so anyone
        // waiting for that signal is not left hanging.
        QTRY_COMPARE(finished.size(), 1);
        // Version 9.0.0 is on offer, but without a readable installed version there is nothing to
        // compare it with, so no update is announced.
        QVERIFY(!controller.availableUpdate());
        QCOMPARE(_server->requests().size(), 1);
    }
};

// Defines a main function of its own, so this has to be built as a separate program from the
// manifest tests. The core application it creates supplies the event loop for the server, the
// downloads and the timers.
QTEST_GUILESS_MAIN(TstUpdateService)
#include "tst_update_service.moc"
