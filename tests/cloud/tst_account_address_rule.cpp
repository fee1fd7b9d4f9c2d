// Every request of the program to the cloud account's server goes through
// the one address rule: https, or plain http to this machine only. A base
// of "http://0.0.0.0:port" reaches the local peer but is not this machine by
// the rule, so a caller that built its address itself would be seen here.
#include "cloud/remote_signup_api.h"
#include "cloud/subscriber_backup_api.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "support/cloud_account_test_env.h"
#include "support/cloud_sync_calls.h"
#include "support/queued_events.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Puts every ending of a call into one text that a table row can name. "sent" means that the call
// returned without an exception, which no row of the table expects.
QString refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const VoucherApiException& e) {
        // A code "invalid_api_url" with the detail "https required" becomes "invalid_api_url
        // (https required)"; without a detail the code stands alone.
        return e.code() + (e.detail().isEmpty() ? QString() : QStringLiteral(" (") + e.detail() + QLatin1Char(')'));
    } catch (const VoucherOfflineException&) {
        return QStringLiteral("offline");
    } catch (const RemoteSignupOfflineException&) {
        return QStringLiteral("offline");
    } catch (const std::exception& e) {
        // Stays last: handlers are tried in order, and one for std::exception placed earlier would
        // take any named type derived from it.
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("sent");
}

} // namespace

// Each test points a client at an address that the rule refuses but that leads to the local peer,
// then looks at two things: how the call ended and whether the peer recorded a request. The last
// two tests guard the method itself, by showing that a permitted request is recorded and by
// searching the sources for code that goes around the rule.
class TestAccountAddressRule : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudAccountTestEnv> _env;

    // Uses the peer's own port, so a request that slipped out would be recorded there. It needs
    // _env and so works only between init and cleanup.
    QString elsewhere() const { return QStringLiteral("http://0.0.0.0:%1").arg(_env->peer.port()); }

private Q_SLOTS:
    // Runs before each table row too, so no session or recorded request carries over from one
    // caller to the next.
    void init() { _env = std::make_unique<CloudAccountTestEnv>(); }
    void cleanup() { _env.reset(); }

    void everyCallerKeepsTheRule_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("expected");
        const QString refused = QStringLiteral("invalid_api_url (https required)");
        QTest::newRow("sign-in") << "login" << refused;
        QTest::newRow("profile") << "me" << refused;
        QTest::newRow("registration") << "register" << refused;
        QTest::newRow("password reset") << "reset" << refused;
        // The sign-up client reports the refusal as being offline, the same word as for a server
        // that cannot be reached. For these two rows it is the empty request list that tells the
        // cases apart.
        QTest::newRow("reachability probe") << "health" << "offline";
        QTest::newRow("account creation") << "signup" << "offline";
        QTest::newRow("backup list") << "list" << refused;
        QTest::newRow("backup upload") << "upload" << refused;
        QTest::newRow("backup download") << "download" << refused;
        QTest::newRow("backup delete") << "delete" << refused;
        QTest::newRow("resilient sign-in") << "resilient" << refused;
    }
    void everyCallerKeepsTheRule() {
        QFETCH(QString, caller);
        QFETCH(QString, expected);
        // Signs in over the permitted address first, because the profile and backup calls need a
        // real token. The sign-in's own requests are then cleared so that they do not count below.
        _env->signInOwner();
        const QString token = _env->manager->session()->token;
        _env->peer.clearRequests();
        const QString base = elsewhere();
        // The session manager is not handed an address by this test, so the "resilient" row
        // depends on this variable; the other clients get the base directly.
        qputenv("SIGNUP_API_BASE_URL", base.toUtf8());
        const VoucherApi account(base, QStringLiteral("secret"));
        const RemoteSignupApi signup(base, QStringLiteral("secret"));
        const SubscriberBackupApi backups(base, QStringLiteral("secret"), [token]() { return token; });
        const QString gz = QDir(_env->app.appDataFolder()).filePath(QStringLiteral("b.json.gz"));
        // The upload needs an existing file, otherwise a missing file could be the reason that
        // nothing was sent.
        TestAppData::writeFile(gz, "x");
        // The closures capture local variables by reference, which is fine because the chosen one
        // runs before this function ends. The others are never called.
        const QMap<QString, std::function<void()>> calls{
            {"login", [&] { Sync::login(account, "owner@shop.test", "org-1", "secret1"); }},
            {"me", [&] { Sync::me(account, token); }},
            {"register", [&] { Sync::registerAccount(account, {"+970", "n@shop.test", "N", "", "org-1", "pw1234", "123456"}); }},
            {"reset", [&] { Sync::requestPasswordReset(account, "owner@shop.test", "org-1"); }},
            {"health", [&] { Sync::healthCheck(signup, 2000); }},
            {"signup", [&] {
                 RemoteSignupApi::Signup s;
                 s.email = "n@shop.test";
                 s.password = "pw1234";
                 // Without this the health probe would go first and its refusal would end the
                 // call, so the sign-up request itself would not be tested.
                 s.skipHealthCheck = true;
                 Sync::submitSignup(signup, s);
             }},
            {"list", [&] { Sync::listBackups(backups); }},
            {"upload", [&] { Sync::uploadGzipFile(backups, gz, "TILL"); }},
            {"download", [&] { Sync::downloadBytes(backups, "b1"); }},
            {"delete", [&] { Sync::deleteBackup(backups, "b1"); }},
            {"resilient", [&] { Sync::loginResilient(*_env->manager, "new@shop.test", "org-1", "secret1", true); }},
        };
        // A caller name missing from the map gives an empty function; calling it throws, and the
        // row fails with an "other: " text instead of passing unnoticed.
        QCOMPARE(refusal(calls.value(caller)), expected);
        // The loop runs a while for any request on its way to the peer.
        QVERIFY(timersDueWithin(50));
        QVERIFY2(_env->peer.requests().isEmpty(), qPrintable(_env->peer.requestLines().join(", ")));
        // The variable belongs to the process and outlives _env, so it is not left at the refused
        // address.
        qputenv("SIGNUP_API_BASE_URL", _env->peer.baseUrl().toUtf8());
    }

    void theProfileRefreshKeepsTheRuleToo() {
        _env->signInOwner();
        _env->peer.clearRequests();
        qputenv("SIGNUP_API_BASE_URL", elsewhere().toUtf8());
        // Connected before the refresh starts, so a signal sent at once is counted as well.
        QSignalSpy finished(_env->manager.get(), &SubscriberSessionManager::refreshFinished);
        _env->manager->refreshSessionMeta();
        // The refresh answers by signal; this runs the event loop until it arrives or the wait
        // times out.
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(_env->peer.requests().isEmpty());
        // A refused refresh must not sign the user out.
        QVERIFY(_env->manager->hasSession());
    }

    // The same road to this machine reaches the peer: the rows above would
    // see a request that got out.
    void overLoopbackTheRequestArrives() {
        // The peer needs a known account, since the login below has to succeed and return a token.
        _env->addOwnerAccount();
        const VoucherApi account(_env->peer.baseUrl(), {});
        QVERIFY(!Sync::login(account, "owner@shop.test", "org-1", "secret1").token.isEmpty());
        QCOMPARE(_env->peer.count("/api/auth/login"), 1);
    }

    // Only the account request and the network layer start an exchange, and
    // only the network layer (and the installer download) talk to Qt's
    // network classes; no nested event loop waits for a network answer.
    void noRequestBypassesTheRule() {
        // Reads the source tree from disk at the path given at build time, so the test needs the
        // sources where it runs.
        const QString src = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");
        // Covers a static send, an object made with new, a local variable and a start call with a
        // literal method. It is a plain text search, so a match inside a comment counts too.
        const QRegularExpression starts(QStringLiteral("HttpExchange::send\\(|new HttpExchange\\b|HttpExchange\\s+\\w+\\s*[;({]|\\.start\\(\\s*\"(GET|POST)"));
        const QRegularExpression network(QStringLiteral("QNetworkAccessManager|QNetworkRequest\\b"));
        const QRegularExpression waits(QStringLiteral("runBlocking|getBlocking|QEventLoop"));
        // Paths are relative to src and use forward slashes, as relativeFilePath returns them. A
        // file that is moved or renamed must be changed here as well.
        const QSet<QString> mayStart{"net/http_exchange.cpp", "net/http_exchange.h", "cloud/account_request.cpp"};
        const QSet<QString> mayUseNetwork{"net/http_exchange.cpp", "net/http_exchange.h", "net/http_get_request.cpp",
                                          "net/http_get_request.h", "shell/installer_download.cpp",
                                          "shell/installer_download.h"};
        QStringList offenders;
        int scanned = 0;
        QDirIterator it(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(src).relativeFilePath(path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            ++scanned;
            if (!mayStart.contains(rel) && starts.match(text).hasMatch()) {
                offenders << rel + QStringLiteral(": starts an exchange");
            }
            if (!mayUseNetwork.contains(rel) && network.match(text).hasMatch()) {
                offenders << rel + QStringLiteral(": uses the network classes");
            }
            // Waiting loops are permitted in files that have nothing to do with the network, so
            // the words alone are no offence. Unlike the two checks above, this one makes no
            // exception for the listed files.
            const bool talksToNetwork = text.contains(QLatin1String("HttpExchange")) ||
                                        text.contains(QLatin1String("HttpGetRequest")) ||
                                        text.contains(QLatin1String("AccountRequest")) || network.match(text).hasMatch();
            if (talksToNetwork && waits.match(text).hasMatch()) {
                offenders << rel + QStringLiteral(": waits for the network");
            }
        }
        // With a wrong path no file would be read and the list of offenders would be empty; the
        // lower bound keeps that from passing as success.
        QVERIFY(scanned > 500);
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join("\n")));
    }
};

QTEST_MAIN(TestAccountAddressRule)
#include "tst_account_address_rule.moc"
