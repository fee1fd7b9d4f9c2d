// The cloud-account session across sign-in, start-up, profile refresh,
// sign-out and the offline sign-in, each case against its own local server.
#include "cloud/remote_signup_config.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "foundation/password_crypto.h"
#include "support/cloud_sync_calls.h"
#include "support/cloud_account_test_env.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Plays the account session through a real manager against a local server, then checks three
// places: the session in memory, what the store kept, and the requests the server saw. Overrides
// and modes set how the server answers, so a case can make it silent, refusing or wrong. A later
// program start is played by a second manager from the same environment, which has to find its
// session in what the first one left behind. Most failure cases go through a helper that turns a
// call into one short text, so that a table row can name the expected result.
template <typename F>
QString outcome(F&& call) {
    // A server error gives its own code and an unreachable server gives "offline". An exception of
    // another type is not caught here and ends the test as an unexpected one.
    try {
        call();
        return QStringLiteral("ok");
    } catch (const VoucherApiException& e) {
        return e.code();
    } catch (const VoucherOfflineException&) {
        return QStringLiteral("offline");
    }
}

} // namespace

// Qt Test runs each private slot as a case, and a slot ending in _data fills the table for its
// namesake. init() and cleanup() run around each row as well, so a row never starts with the
// account of the row before.
class TestAccountSessionManager : public QObject {
    Q_OBJECT

private:
    // Owns the manager and the server behind m() and peer(), so references from those two are
    // valid only until cleanup(). Managers from restartedManager() are locals of a case and are
    // gone before that.
    std::unique_ptr<CloudAccountTestEnv> _env;
    SubscriberSessionManager& m() { return *_env->manager; }
    CloudPeerServer& peer() { return _env->peer; }

private Q_SLOTS:
    void init() { _env = std::make_unique<CloudAccountTestEnv>(); }
    void cleanup() { _env.reset(); }

    void signInKeepsSessionRecordAndChoices() {
        // The spy is attached before the sign-in, and the count is read before the second login
        // below, so exactly one signal has to come from the first.
        QSignalSpy changed(&m(), &SubscriberSessionManager::sessionChanged);
        const auto s = _env->signInOwner();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m().session(), std::optional<SubscriberAuthSession>(s));
        const auto record = m().store().readOfflineCredentials();
        // The prefix is checked as well as the match: a record that held "secret1" itself would
        // fail here. The hash is salted, so it can't be compared with a fixed text.
        QVERIFY(record.value("pwdHash").startsWith("$2"));
        QVERIFY(PasswordCrypto::verifyPlainOrHash(QStringLiteral("secret1"), record.value("pwdHash")));
        QCOMPARE(record.value("token"), s.token);
        QCOMPARE(m().readRememberedEmail(), QString("owner@shop.test"));
        QVERIFY(m().rememberLoginEnabled());
        // Remember off: the flag is stored, the e-mail forgotten, the record still written.
        Sync::login(m(), QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1"), false);
        QVERIFY(!m().rememberLoginEnabled());
        QCOMPARE(m().readRememberedEmail(), QString());
        QVERIFY(m().hasOfflineCredentials());
    }

    void serverReplyWithoutEmailKeepsTheTypedOne() {
        peer().setOverride(QStringLiteral("/api/auth/login"), {200, R"({"ok":true,"token":"t1","email":""})"});
        Sync::login(m(), QStringLiteral(" Typed@Shop.test "), {}, QStringLiteral("pw1234"), true);
        QCOMPARE(m().session()->email, QString());
        QCOMPARE(m().offlineCachedEmail(), QString("typed@shop.test"));
    }

    // Start-up reads local storage only: with a server that never answers it
    // is done at once, and the only request afterwards is one profile call.
    void startupDoesNotWaitForTheServer() {
        _env->signInOwner();
        // The sign-in needed a working server. Its requests are cleared before the server goes
        // silent, so that the list checked at the end holds only what the second manager sent.
        peer().clearRequests();
        peer().setMode(CloudPeerServer::Mode::hang);
        auto second = _env->restartedManager();
        QElapsedTimer t;
        t.start();
        second->bootstrap();
        // The second call must be harmless: the request list below still has to show a single
        // profile call.
        second->bootstrap();
        const qint64 took = t.elapsed();
        QVERIFY(second->hasSession());
        QCOMPARE(peer().requests().size(), 0);
        // The time is only logged, not checked, so a slow machine can't fail the case.
        qInfo().noquote() << QStringLiteral("start-up with a silent server: session loaded in %1 ms").arg(took);
        // The spy can be attached this late because the refresh must end after bootstrap() has
        // returned. The wait also sets a limit: a request without an answer has to be given up
        // within 3000 ms.
        QSignalSpy done(second.get(), &SubscriberSessionManager::refreshFinished);
        QVERIFY(done.wait(3000));
        QCOMPARE(peer().requestLines(), QStringList({"GET /api/auth/me"}));
        QVERIFY(second->hasSession()); // a silent server changes nothing
    }

    void profileRefreshTakesNewValues() {
        _env->signInOwner();
        // Only the organization changes on the server. The name checked below must therefore come
        // through the refresh unchanged.
        peer().setProfileChange(QStringLiteral("organizationId"), QStringLiteral("org-9"));
        auto second = _env->restartedManager();
        QSignalSpy done(second.get(), &SubscriberSessionManager::refreshFinished);
        second->bootstrap();
        QVERIFY(done.wait(3000));
        QCOMPARE(second->session()->organizationId, QString("org-9"));
        QCOMPARE(second->session()->fullName, QString("Shop Owner"));
        // The stored copy is checked too, because a refresh kept only in memory would be lost at
        // the next start.
        QCOMPARE(second->store().readSession()->organizationId, QString("org-9"));
    }

    void storedSessionTakesTheLocalOrganization() {
        _env->signInOwner();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("orgs"));
        db.setDatabaseName(_env->app.path(QStringLiteral("orgs.db")));
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE organizations (id TEXT PRIMARY KEY)"));
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO organizations VALUES ('local-org')"));
        auto second = _env->restartedManager();
        // The lambda holds its own copy of the connection, which lives as long as the manager
        // does. This matters for the order of the clean-up below.
        second->setDatabaseAccess([db]() { return db; });
        // With a silent server the new organization can come only from the local table, and it
        // must be there as soon as bootstrap() returns.
        peer().setMode(CloudPeerServer::Mode::hang);
        second->bootstrap();
        QCOMPARE(second->session()->organizationId, QString("local-org"));
        QCOMPARE(second->store().readSession()->organizationId, QString("local-org"));
        // The order matters: the manager goes first with its copy of the connection, then the
        // local handle is closed and emptied, and only then is the name removed. Qt warns that the
        // connection is still in use if a copy is left at removeDatabase().
        second.reset();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("orgs"));
    }

    // A credential store that will not keep the secrets: the sign-in goes on
    // for this run, each copy that was not kept is said in the log (never a
    // secret), and the next start finds no session to bring back.
    void unkeptSecretsAreLoggedAndLastThisRunOnly() {
        _env->secure->setFailWrites(true);
        // An expected message that never arrives fails the test, so these calls also check that
        // both warnings are really given.
        QTest::ignoreMessage(QtWarningMsg, "[RUZIDOV_SECURE_STORE] keeping the account session failed");
        QTest::ignoreMessage(QtWarningMsg,
                             "[RUZIDOV_SECURE_STORE] keeping the offline sign-in record failed");
        const auto s = _env->signInOwner();
        QCOMPARE(m().session(), std::optional<SubscriberAuthSession>(s));
        QVERIFY(!m().store().readSession());
        QVERIFY(!m().hasOfflineCredentials());
        auto next = _env->restartedManager();
        next->bootstrap();
        QVERIFY(!next->hasSession());
    }

    // Signing out means signed out: the next start signs nobody in, while an
    // offline sign-in with the password still works.
    void signOutIsNotUndoneAtTheNextStart() {
        _env->signInOwner();
        m().logout();
        QVERIFY(!m().hasSession());
        QVERIFY(!m().store().readSession());
        QCOMPARE(m().readRememberedEmail(), QString("owner@shop.test"));
        QVERIFY(m().rememberLoginEnabled());
        QVERIFY(m().hasOfflineCredentials());
        // Only the token is emptied. The password hash stays in the record, which is why the
        // offline sign-in at the end of this case can still check "secret1".
        QCOMPARE(m().store().readOfflineCredentials().value("token"), QString());
        auto second = _env->restartedManager();
        second->bootstrap();
        QVERIFY(!second->hasSession());
        peer().setMode(CloudPeerServer::Mode::refuse);
        const auto r = Sync::loginResilient(*second, QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1"), true);
        QVERIFY(r.usedOffline);
        QCOMPARE(r.session.email, QString("owner@shop.test"));
    }

    // A token the server refuses is dropped everywhere and never reinstated.
    void refusedTokenIsDropped_data() {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remember off") << false;
        QTest::newRow("remember on") << true;
    }
    void refusedTokenIsDropped() {
        QFETCH(bool, remember);
        _env->addOwnerAccount();
        Sync::login(m(), QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1"), remember);
        // The tokens are revoked after the sign-in, so the stored session still looks good to the
        // next start. It is loaded first and dropped only when the profile call is refused, hence
        // the two opposite checks around the wait.
        peer().revokeTokens();
        auto second = _env->restartedManager();
        QSignalSpy done(second.get(), &SubscriberSessionManager::refreshFinished);
        second->bootstrap();
        QVERIFY(second->hasSession());
        QVERIFY(done.wait(3000));
        QVERIFY(!second->hasSession());
        QVERIFY(!second->store().readSession());
        QCOMPARE(second->store().readOfflineCredentials().value("token"), QString());
        // A third start shows that no stored copy, the offline record included, brings the refused
        // token back.
        auto third = _env->restartedManager();
        third->bootstrap();
        QVERIFY(!third->hasSession());
    }

    void factoryResetForgetsTheAccount() {
        _env->signInOwner();
        m().forgetEverything();
        QVERIFY(!m().hasSession());
        QVERIFY(!m().hasOfflineCredentials());
        QCOMPARE(m().readRememberedEmail(), QString());
        // Unlike a sign-out, which keeps the offline record, this must leave no value at all in
        // the credential store.
        QCOMPARE(_env->secure->values().size(), 0);
    }

    void registrationFallsBackToAccountCreation() {
        // A 404 with an HTML page counts as a server without this endpoint, not as a refused
        // registration. The manager then probes the server, creates the account by the other
        // endpoint and signs in, in the order checked below.
        peer().setOverride(QStringLiteral("/api/auth/register"), {404, "<html>not here</html>", "text/html"});
        const auto s = Sync::registerAccount(m(), QString(), QStringLiteral("New@Shop.test"), QStringLiteral(" "),
                                           QStringLiteral("org-1"), QStringLiteral("pw1234"), QStringLiteral("59-9 12 34"));
        QCOMPARE(s.email, QString("new@shop.test"));
        QCOMPARE(peer().requestLines(), QStringList({"POST /api/auth/register", "GET /api/health", "POST /api/signup",
                                                    "POST /api/auth/login"}));
        // Index 2 is the account creation because the list of four requests has just been
        // compared. The blank name is replaced by the e-mail, "59-9 12 34" is cut to its digits
        // 5991234, and the dial code is filled in although the caller gave none.
        const auto signup = peer().requests()[2];
        QCOMPARE(QString::fromStdString((*signup.json)["phone"].get<std::string>()), QString("5991234"));
        QCOMPARE(QString::fromStdString((*signup.json)["dialCode"].get<std::string>()), QString("+970"));
        QCOMPARE(QString::fromStdString((*signup.json)["fullName"].get<std::string>()), QString("new@shop.test"));
        QVERIFY(m().hasSession());
    }

    void registrationFailures_data() {
        QTest::addColumn<QString>("registerAnswer"); // "hang" or a JSON error body with status 409
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("activation");     // SIGNUP_REMOTE_ACTIVATION
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("signupRequests");
        // "1-2 3" leaves the three digits 123, which is too short, while 599123 in the other rows
        // is accepted. The last column is 0 in each row, since all these failures must stop before
        // an account is created.
        QTest::newRow("short phone, no account creation call") << "hang" << "1-2 3" << "" << "validation" << 0;
        QTest::newRow("creation switched off") << "hang" << "599123" << "off" << "offline" << 0;
        QTest::newRow("email taken passes through") << R"({"error":"email_taken"})" << "599123" << "" << "email_taken" << 0;
    }
    void registrationFailures() {
        QFETCH(QString, registerAnswer);
        QFETCH(QString, phone);
        QFETCH(QString, activation);
        QFETCH(QString, expected);
        QFETCH(int, signupRequests);
        if (!activation.isEmpty()) {
            qputenv("SIGNUP_REMOTE_ACTIVATION", activation.toUtf8());
        }
        // Either the endpoint never answers, or it answers 409 with the row's JSON body, whose
        // error text must come out as the exception's code.
        CloudPeerServer::Override o;
        if (registerAnswer == QLatin1String("hang")) {
            o.hang = true;
        } else {
            o.status = 409;
            o.body = registerAnswer.toUtf8();
        }
        peer().setOverride(QStringLiteral("/api/auth/register"), o);
        QCOMPARE(outcome([&] {
                     Sync::registerAccount(m(), {}, QStringLiteral("n@shop.test"), QStringLiteral("N"), QStringLiteral("org-1"),
                                         QStringLiteral("pw1234"), phone);
                 }),
                 expected);
        QCOMPARE(peer().count(QStringLiteral("/api/signup")), signupRequests);
        QVERIFY(!m().hasSession());
        qunsetenv("SIGNUP_REMOTE_ACTIVATION");
    }

    // The offline rules, each with a record for owner@shop.test.
    void offlineSignIn_data() {
        QTest::addColumn<QString>("server");   // up, hang-health, refuse, login:<status>:<body>
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("expected"); // online, offline, or the failure code
        QTest::addColumn<bool>("loginSent");
        // The health probe decides first: without an answer to it the password is checked against
        // the record and no login request leaves.
        QTest::newRow("silent probe: offline, no sign-in sent") << "hang-health" << "owner@shop.test" << "secret1"
                                                               << "org-1" << "offline" << false;
        QTest::newRow("silent probe, wrong password") << "hang-health" << "owner@shop.test" << "nope1" << "org-1"
                                                      << "invalid_credentials" << false;
        QTest::newRow("other case and blanks match") << "hang-health" << "  OWNER@Shop.Test " << "secret1" << "org-1"
                                                     << "offline" << false;
        QTest::newRow("server up: online") << "up" << "owner@shop.test" << "secret1" << "org-1" << "online" << true;
        QTest::newRow("refused password: no offline try") << "up" << "owner@shop.test" << "nope1" << "org-1"
                                                          << "invalid_credentials" << true;
        // The password is the right one for the record, so an offline try would succeed. Getting
        // the server's code back proves that none was made.
        QTest::newRow("wrong_password: no offline try")
            << R"(login:200:{"error":"wrong_password"})" << "owner@shop.test" << "secret1" << "org-1" << "wrong_password"
            << true;
        // The one server refusal in this table that does lead to the offline record. The login
        // request was sent all the same, so the last column is true.
        QTest::newRow("organization mismatch: offline")
            << R"(login:403:{"error":"organization_mismatch"})" << "owner@shop.test" << "secret1" << "org-1" << "offline"
            << true;
        QTest::newRow("unreadable answer passes") << "login:502:<html/>" << "owner@shop.test" << "secret1" << "org-1"
                                                  << "invalid_response" << true;
        QTest::newRow("closed port, other e-mail") << "refuse" << "other@shop.test" << "secret1" << "org-1"
                                                   << "offline_email_mismatch" << false;
        // The server is up here, yet without an organization the record is tried first and its
        // success makes the login request unnecessary.
        QTest::newRow("no organization: offline first") << "up" << "owner@shop.test" << "secret1" << "" << "offline"
                                                        << false;
    }
    void offlineSignIn() {
        QFETCH(QString, server);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, org);
        QFETCH(QString, expected);
        QFETCH(bool, loginSent);
        // Signing in writes the offline record, and signing out removes the session again. The
        // later hasSession() check can then be met only by the sign-in under test.
        _env->signInOwner();
        m().logout();
        if (org.isEmpty()) {
            // A record that names no organization.
            auto record = m().store().readOfflineCredentials();
            // The record is written again with the same hash, so the password still matches, but
            // from a session whose organization is empty. The token is set anew because the
            // sign-out emptied it.
            SubscriberAuthSession s;
            s.email = record.value("email");
            s.token = QStringLiteral("t");
            QVERIFY(m().store().saveOfflineCredentials(record.value("pwdHash"), s));
        }
        // The preparation sent a login request of its own, which would otherwise be counted in the
        // last check.
        peer().clearRequests();
        if (server == QLatin1String("hang-health")) {
            CloudPeerServer::Override o;
            o.hang = true;
            peer().setOverride(QStringLiteral("/api/health"), o);
        } else if (server == QLatin1String("refuse")) {
            peer().setMode(CloudPeerServer::Mode::refuse);
        } else if (server.startsWith(QLatin1String("login:"))) {
            // The body may contain colons, so everything after the status is joined again.
            // login:403:{"error":"organization_mismatch"} splits into four parts: the second gives
            // 403, and the last two, joined by a colon, give the JSON back.
            const QStringList parts = server.split(QLatin1Char(':'));
            peer().setOverride(QStringLiteral("/api/auth/login"), {parts[1].toInt(), parts.mid(2).join(':').toUtf8()});
        }
        QString got;
        try {
            const auto r = Sync::loginResilient(m(), email, org, password, true);
            got = r.usedOffline ? QStringLiteral("offline") : QStringLiteral("online");
            QVERIFY(m().hasSession());
        } catch (const VoucherApiException& e) {
            got = e.code();
        } catch (const VoucherOfflineException&) {
            // In this case "offline" already stands for a successful sign-in from the record, so
            // an unreachable server needs another word. No row expects it, so it fails the
            // comparison.
            got = QStringLiteral("unreachable");
        }
        QCOMPARE(got, expected);
        QCOMPARE(peer().count(QStringLiteral("/api/auth/login")) > 0, loginSent);
    }

    void noRecordAndNoServer() {
        peer().setMode(CloudPeerServer::Mode::refuse);
        QCOMPARE(outcome([&] { Sync::loginResilient(m(), QStringLiteral("a@b.c"), QStringLiteral("o"), QStringLiteral("pw12"), true); }),
                 QString("offline"));
        // The same call now gives a different code: switching the server off by the environment is
        // told apart from a server that can't be reached.
        qputenv("SIGNUP_REMOTE_DISABLED", "1");
        QCOMPARE(outcome([&] { Sync::loginResilient(m(), QStringLiteral("a@b.c"), QStringLiteral("o"), QStringLiteral("pw12"), true); }),
                 QString("activation_server_disabled"));
        QCOMPARE(outcome([&] { Sync::requestPasswordReset(m(), QStringLiteral("a@b.c"), {}); }),
                 QString("activation_server_disabled"));
        // Registering has no fall-back without a server address either:
        // nothing is sent and no session appears.
        const int before = peer().requests().size();
        QCOMPARE(outcome([&] {
                     Sync::registerAccount(m(), {}, QStringLiteral("n@shop.test"), QStringLiteral("N"), QStringLiteral("org-1"),
                                         QStringLiteral("pw1234"), QStringLiteral("599123"));
                 }),
                 QString("activation_server_disabled"));
        QCOMPARE(peer().requests().size(), before);
        QVERIFY(!m().hasSession());
        // The variable belongs to the whole process, so it is taken back before the next case. The
        // direct offline call then names the missing record, where loginResilient() above reported
        // only "offline".
        qunsetenv("SIGNUP_REMOTE_DISABLED");
        QCOMPARE(outcome([&] { m().loginOffline(QStringLiteral("a@b.c"), QStringLiteral("pw12")); }),
                 QString("no_offline_cache"));
    }

    // An offline sign-in writes the session and the remembered e-mail, even
    // with remember off, and leaves the record as the last on-line sign-in
    // wrote it; an old record is accepted like a fresh one.
    void offlineSignInWritesOnlyTheSession() {
        _env->addOwnerAccount();
        Sync::login(m(), QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1"), false);
        auto record = m().store().readOfflineCredentials();
        record["lastAt"] = QStringLiteral("2019-01-01T08:00:00.000");
        SubscriberAuthSession s;
        s.email = record.value("email");
        s.token = record.value("token");
        s.organizationId = record.value("organizationId");
        QVERIFY(m().store().saveOfflineCredentials(record.value("pwdHash"), s));
        const auto before = m().store().readOfflineCredentials();
        m().logout();
        QCOMPARE(m().readRememberedEmail(), QString());
        const auto signedIn = m().loginOffline(QStringLiteral("owner@shop.test"), QStringLiteral("secret1"));
        // No server is asked here, so the organization comes from the record.
        QCOMPARE(signedIn.organizationId, QString("org-1"));
        QCOMPARE(m().readRememberedEmail(), QString("owner@shop.test"));
        QVERIFY(!m().rememberLoginEnabled());
        // A password hashed again would get a new salt and so a different hash. Equal text shows
        // that the offline sign-in did not rewrite it.
        QCOMPARE(m().store().readOfflineCredentials().value("pwdHash"), before.value("pwdHash"));
    }
};

// No window system is needed, but the cases do need the event loop of a core application, since
// the signal waits depend on it.
QTEST_GUILESS_MAIN(TestAccountSessionManager)
#include "tst_account_session_manager.moc"
