// The account clients against a real local server: what goes on the wire
// (paths, methods, headers, body keys), how every answer becomes a session
// or a failure code, and how the broken servers of the real world (HTML
// error pages, gzip without a header, JSON in noise, wrong types, silence,
// a closed port) end.
#include "cloud/remote_signup_api.h"
#include "cloud/voucher_api.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "support/cloud_sync_calls.h"
#include "support/cloud_account_test_env.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// The outcome of a call as one text: "ok", the failure code, or "offline".
template <typename F>
QString outcome(F&& call) {
    try {
        call();
        return QStringLiteral("ok");
    } catch (const VoucherApiException& e) {
        // Only the code is returned, so the tables stay short; brokenServerModes picks up the
        // detail itself. Exceptions of other types are not caught here and fail the test.
        return e.code();
    } catch (const VoucherOfflineException&) {
        return QStringLiteral("offline");
    }
}

// Keeps the order in which the keys stand in the body, so the comparisons below fix the order of
// the fields on the wire as well as their names.
QStringList keysOf(const OrderedJson& o) {
    QStringList keys;
    for (auto it = o.begin(); it != o.end(); ++it) {
        keys << QString::fromStdString(it.key());
    }
    return keys;
}

} // namespace

// Each test or table row starts with a new local peer that knows one owner account. A test either
// lets the peer answer normally, replaces the answer of one path with setOverride, or changes the
// whole server with setMode. It then checks the outcome of the call and, where the wire format
// matters, the last request that the peer recorded.
class TestAccountClient : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CloudAccountTestEnv> _env;
    // Builds a new client for each call, so nothing is carried over between calls except what the
    // peer remembers. The short limits keep the tests of silent servers quick.
    VoucherApi api(const QString& secret = {}) const {
        return VoucherApi(_env->peer.baseUrl(), secret, CloudAccountTestEnv::fastLimits());
    }
    CloudPeerServer& peer() { return _env->peer; }

private Q_SLOTS:
    void init() {
        _env = std::make_unique<CloudAccountTestEnv>();
        _env->addOwnerAccount();
    }
    void cleanup() { _env.reset(); }

    void signInSendsTheFormAndReadsTheSession() {
        // The secret and the organization are padded with spaces and the email has a capital
        // letter, so the checks below also show what is tidied before sending.
        const auto s = Sync::login(api(QStringLiteral("  inst-secret ")), QStringLiteral("Owner@Shop.test"),
                                   QStringLiteral(" org-1 "), QStringLiteral("secret1"));
        QVERIFY(!s.token.isEmpty());
        QCOMPARE(s.email, QString("owner@shop.test"));
        QCOMPARE(s.organizationId, QString("org-1"));
        QCOMPARE(s.fullName, QString("Shop Owner"));
        QCOMPARE(s.dialCode, QString("+970"));
        // A copy, so it stays valid when the peer records further requests.
        const auto r = peer().requests().constLast();
        QCOMPARE(r.method + " " + r.path, QString("POST /api/auth/login"));
        QCOMPARE(keysOf(*r.json), QStringList({"email", "password", "organizationId"}));
        QCOMPARE(QString::fromStdString((*r.json)["organizationId"].get<std::string>()), QString("org-1"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.header("User-Agent"), QByteArray("RuziDov/1.0"));
        QCOMPARE(r.header("X-Installation-Secret"), QByteArray("inst-secret"));
        // There is no token yet at sign-in; the installation secret travels in its own header.
        QVERIFY(!r.hasHeader("Authorization"));
    }

    void emptyOrganizationAndSecretAreLeftOut() {
        // An organization of blanks counts as empty once it is trimmed.
        Sync::login(api(), QStringLiteral("owner@shop.test"), QStringLiteral("  "), QStringLiteral("secret1"));
        const auto r = peer().requests().constLast();
        // The key must be absent altogether, not sent with an empty value.
        QCOMPARE(keysOf(*r.json), QStringList({"email", "password"}));
        QVERIFY(!r.hasHeader("X-Installation-Secret"));
    }

    void profileRegisterAndResetWireFormat() {
        const auto s = Sync::login(api(), QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1"));
        // The token is padded on purpose; the header checked below must hold it without the
        // spaces.
        const OrderedJson me = Sync::me(api(), QStringLiteral(" ") + s.token + QStringLiteral(" "));
        QCOMPARE(QString::fromStdString(me["fullName"].get<std::string>()), QString("Shop Owner"));
        auto r = peer().requests().constLast();
        QCOMPARE(r.method + " " + r.path, QString("GET /api/auth/me"));
        QCOMPARE(r.header("Authorization"), "Bearer " + s.token.toUtf8());
        // A GET carries no body, so it must not announce a content type either.
        QVERIFY(!r.hasHeader("Content-Type"));
        QVERIFY(r.body.isEmpty());

        // The values follow the order of the struct, which is not the order of the keys on the
        // wire. The installation id is padded to see it trimmed, while the phone number "59 9-1"
        // has to arrive exactly as typed.
        VoucherApi::Registration reg{"+972", "new@shop.test", "New One", " inst-1 ", "org-2", "pw12", "59 9-1"};
        const auto created = Sync::registerAccount(api(), reg);
        QCOMPARE(created.email, QString("new@shop.test"));
        r = peer().requests().constLast();
        QCOMPARE(r.path, QString("/api/auth/register"));
        QCOMPARE(keysOf(*r.json),
                 QStringList({"organizationId", "email", "password", "fullName", "phone", "dialCode", "installationId"}));
        QCOMPARE(QString::fromStdString((*r.json)["installationId"].get<std::string>()), QString("inst-1"));
        QCOMPARE(QString::fromStdString((*r.json)["phone"].get<std::string>()), QString("59 9-1"));

        QVERIFY(Sync::requestPasswordReset(api(), QStringLiteral(" OWNER@shop.test "), {}));
        r = peer().requests().constLast();
        QCOMPARE(r.path, QString("/api/auth/forgot-password"));
        // The empty organization is left out here too, as at sign-in.
        QCOMPARE(keysOf(*r.json), QStringList({"email"}));
        QCOMPARE(QString::fromStdString((*r.json)["email"].get<std::string>()), QString("owner@shop.test"));
        peer().setMailSent(false);
        // The server took the request but sent no mail: that is an answer of false, not an
        // exception. An unknown address, in the next check, is a failure with its own code.
        QVERIFY(!Sync::requestPasswordReset(api(), QStringLiteral("owner@shop.test"), QStringLiteral("org-1")));
        QCOMPARE(outcome([&] { Sync::requestPasswordReset(api(), QStringLiteral("nobody@shop.test"), {}); }),
                 QString("email_not_found"));
    }

    // Every answer of the sign-in endpoint, by status and body.
    void signInAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // A text "1" counts as true, so a server that is loose about types can still sign the user
        // in.
        QTest::newRow("ok as text 1") << 200 << QByteArray(R"({"ok":"1","token":"t","email":"A@B.c"})") << "ok";
        // Status 200 alone is not success: without a true "ok" and without an error code of its
        // own the answer becomes the general failure.
        QTest::newRow("ok false no error") << 200 << QByteArray(R"({"ok":false})") << "server_error";
        QTest::newRow("empty body") << 200 << QByteArray() << "server_error";
        // The status decides before the body is looked at: 401 means wrong credentials whatever
        // code comes with it.
        QTest::newRow("401 beats org code") << 401 << QByteArray(R"({"error":"organization_required"})")
                                            << "invalid_credentials";
        QTest::newRow("unauthorized code") << 400 << QByteArray(R"({"error":"unauthorized"})") << "invalid_credentials";
        QTest::newRow("organization required") << 400 << QByteArray(R"({"error":"organization_required"})")
                                               << "organization_required";
        QTest::newRow("organization mismatch") << 403 << QByteArray(R"({"error":"organization_mismatch"})")
                                               << "organization_mismatch";
        // Here too the status wins: 409 at sign-in means that the organization is ambiguous, even
        // when the body says "not_found".
        QTest::newRow("409 beats not_found") << 409 << QByteArray(R"({"error":"not_found"})") << "ambiguous_organization";
        // A 404 whose body names no error is taken as a sign that the base address is wrong, not
        // as an answer about the account.
        QTest::newRow("wrong base path") << 404 << QByteArray(R"({"ok":false})") << "invalid_api_url";
        QTest::newRow("405") << 405 << QByteArray() << "invalid_api_url";
        // A code that the client has no special case for reaches the caller unchanged, even with
        // status 200.
        QTest::newRow("own code passes") << 200 << QByteArray(R"({"error":"wrong_password"})") << "wrong_password";
        QTest::newRow("403 other code") << 403 << QByteArray(R"({"error":"forbidden"})") << "forbidden";
        // Valid JSON with a wrong type in a field ends as offline, unlike a body that is not JSON
        // at all, which gives "invalid_response".
        QTest::newRow("error as number") << 500 << QByteArray(R"({"error":5})") << "offline";
        QTest::newRow("token as number") << 200 << QByteArray(R"({"ok":true,"token":5})") << "offline";
        // The spaces in front of the tag check that a page is still recognized when it does not
        // start at the first byte.
        QTest::newRow("html page") << 502 << QByteArray("  <html>bad gateway</html>") << "invalid_response";
        QTest::newRow("no json at all") << 200 << QByteArray("plain words") << "invalid_response";
    }
    void signInAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        peer().setOverride(QStringLiteral("/api/auth/login"), {status, body});
        QCOMPARE(outcome([&] { Sync::login(api(), QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1")); }),
                 expected);
    }

    // The same answer means different things at different endpoints. A 404 without a code is
    // "invalid_api_url" at sign-in but "server_error" at registration, and for the profile the
    // status 401 gives "unauthorized" while that code inside a 403 does not.
    void otherEndpointsAnswers() {
        peer().setOverride(QStringLiteral("/api/auth/me"), {403, R"({"error":"unauthorized"})"});
        QCOMPARE(outcome([&] { Sync::me(api(), QStringLiteral("t")); }), QString("server_error"));
        peer().setOverride(QStringLiteral("/api/auth/me"), {401, {}});
        QCOMPARE(outcome([&] { Sync::me(api(), QStringLiteral("t")); }), QString("unauthorized"));
        peer().setOverride(QStringLiteral("/api/auth/register"), {404, R"({"ok":false})"});
        QCOMPARE(outcome([&] { Sync::registerAccount(api(), {"+970", "x@y.z", "X", "", "o", "pw12", "123456"}); }),
                 QString("server_error"));
    }

    // A proxy's page, a gzip body without its header, JSON inside noise.
    void brokenServerModes_data() {
        // The mode travels through the table as an int and is cast back in the test, which spares
        // the enum a meta-type registration.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("detail");
        QTest::newRow("html 502") << int(CloudPeerServer::Mode::html502) << "invalid_response" << "html body (status 502)";
        // This mode and the next one must still end in a working session: the client has to unpack
        // the body or find the JSON without help from the headers.
        QTest::newRow("gzip") << int(CloudPeerServer::Mode::gzip) << "ok" << "";
        QTest::newRow("json in noise") << int(CloudPeerServer::Mode::jsonInNoise) << "ok" << "";
        QTest::newRow("bad types") << int(CloudPeerServer::Mode::badTypes) << "offline" << "";
    }
    void brokenServerModes() {
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QFETCH(QString, detail);
        peer().setMode(static_cast<CloudPeerServer::Mode>(mode));
        QString gotDetail;
        const QString got = outcome([&] {
            // The inner handler only notes the detail and throws on, so that outcome still sees
            // the exception and returns its code. For calls that succeed the detail stays empty,
            // as the table expects.
            try {
                const auto s = Sync::login(api(), QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1"));
                QVERIFY(!s.token.isEmpty());
            } catch (const VoucherApiException& e) {
                gotDetail = e.detail();
                throw;
            }
        });
        QCOMPARE(got, expected);
        QCOMPARE(gotDetail, detail);
    }

    void silentAndClosedServersAreOffline() {
        peer().setMode(CloudPeerServer::Mode::hang);
        QElapsedTimer t;
        t.start();
        QCOMPARE(outcome([&] { Sync::login(api(), QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1")); }),
                 QString("offline"));
        // The lower bound shows that the call really waited for the answer and did not fail early
        // for another reason. The 50 ms allow for timers that fire slightly too soon.
        QVERIFY2(t.elapsed() >= CloudAccountTestEnv::fastLimits().requestMs - 50, "gave up before the time limit");
        peer().setMode(CloudPeerServer::Mode::refuse);
        // The silent server may already have recorded the first request, so the closed port is
        // checked against this count and not against zero.
        const int before = peer().requests().size();
        QCOMPARE(outcome([&] { Sync::login(api(), QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1")); }),
                 QString("offline"));
        QCOMPARE(peer().requests().size(), before);
        // The failures before must leave nothing behind: once the peer is up again, the same call
        // succeeds.
        peer().setMode(CloudPeerServer::Mode::up);
        QCOMPARE(outcome([&] { Sync::login(api(), QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1")); }),
                 QString("ok"));
    }

    // Nothing is sent to an address that would carry the password in clear.
    void plainHttpElsewhereSendsNothing() {
        // The host comes from a range reserved for documentation. The expected code matters here:
        // a request that had been tried and got no answer would end as "offline" instead.
        VoucherApi far(QStringLiteral("http://192.0.2.10:%1").arg(peer().port()), {}, CloudAccountTestEnv::fastLimits());
        QCOMPARE(outcome([&] { Sync::login(far, QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1")); }),
                 QString("invalid_api_url"));
        // No address at all is a separate case with its own code, so the caller can tell a service
        // that is switched off from a wrong address.
        VoucherApi none(QString(), {}, CloudAccountTestEnv::fastLimits());
        QCOMPARE(outcome([&] { Sync::login(none, QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1")); }),
                 QString("activation_server_disabled"));
        QCOMPARE(peer().requests().size(), 0);
    }

    void healthProbe_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("204") << 204 << true;
        // A redirect is enough to show that a server is there, while the error statuses below
        // count as unreachable.
        QTest::newRow("302") << 302 << true;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }
    void healthProbe() {
        QFETCH(int, status);
        QFETCH(bool, reachable);
        peer().setOverride(QStringLiteral("/api/health"), {status, {}});
        RemoteSignupApi signup(peer().baseUrl(), QStringLiteral("sec"), CloudAccountTestEnv::fastLimits());
        bool ok = true;
        try {
            // The probe returns nothing; the exception is its only way to say that the server
            // cannot be used.
            Sync::healthCheck(signup, 300);
        } catch (const RemoteSignupOfflineException&) {
            ok = false;
        }
        QCOMPARE(ok, reachable);
        const auto r = peer().requests().constLast();
        QCOMPARE(r.method + " " + r.path, QString("GET /api/health"));
        // The client was given a secret, but the probe must not send it.
        QVERIFY(!r.hasHeader("X-Installation-Secret"));
    }

    void accountCreation_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The body is not JSON, yet the account counts as created: on success the status alone
        // decides.
        QTest::newRow("created") << 200 << QByteArray("whatever") << "ok";
        QTest::newRow("email taken") << 409 << QByteArray(R"({"error":"email_taken"})") << "auth_err_email_taken";
        // A 409 is reported as a taken email only when the body says so; any other code gives the
        // general server message.
        QTest::newRow("409 other") << 409 << QByteArray(R"({"error":"dup"})") << "auth_err_remote_server";
        // With 403 the body is ignored, even if it names a taken email.
        QTest::newRow("403 whatever body") << 403 << QByteArray(R"({"error":"email_taken"})") << "auth_err_remote_forbidden";
        QTest::newRow("422 validation") << 422 << QByteArray(R"({"error":"validation"})") << "auth_err_remote_validation";
        QTest::newRow("html 500") << 500 << QByteArray("<html/>") << "auth_err_remote_server";
    }
    void accountCreation() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        peer().setOverride(QStringLiteral("/api/signup"), {status, body});
        RemoteSignupApi signup(peer().baseUrl(), {}, CloudAccountTestEnv::fastLimits());
        // The final false leaves the health probe switched on, which is why two requests are
        // expected below. The empty value before it is the password hash, so the plain password is
        // sent.
        RemoteSignupApi::Signup s{"+970", "n@shop.test", "N", "org-1", "599123", "", "pw12", "", false};
        QString got = QStringLiteral("ok");
        try {
            Sync::submitSignup(signup, s);
        } catch (const RemoteSignupApiException& e) {
            got = e.error();
        }
        QCOMPARE(got, expected);
        // The probe comes first and must succeed before the account data is sent. The override
        // covers the sign-up path only, so the probe gets the peer's normal answer in each row.
        QCOMPARE(peer().requestLines(), QStringList({"GET /api/health", "POST /api/signup"}));
        const auto r = peer().requests().constLast();
        QCOMPARE(keysOf(*r.json), QStringList({"organizationId", "fullName", "email", "dialCode", "phone", "signupSource",
                                               "devicePlatform", "password"}));
        QCOMPARE(QString::fromStdString((*r.json)["signupSource"].get<std::string>()), QString("windows"));
    }

    void accountCreationChecksThePasswordFirst() {
        RemoteSignupApi signup(peer().baseUrl(), {}, CloudAccountTestEnv::fastLimits());
        // Three characters are too few, while the four of "pw12" in the test before are accepted.
        RemoteSignupApi::Signup s{"+970", "n@shop.test", "N", "org-1", "599123", "", "pw1", "", false};
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Sync::submitSignup(signup, s));
        // Not even the health probe has gone out: the password is checked before anything touches
        // the network.
        QCOMPARE(peer().requests().size(), 0);
        // With a hash given, the empty password is no longer an error, so the length rule does not
        // apply to this form.
        s.password.clear();
        s.passwordBcryptHash = QStringLiteral(" $2b$10$abcdefghijklmnopqrstuv ");
        Sync::submitSignup(signup, s);
        const auto r = peer().requests().constLast();
        // Exactly one of the two keys may be sent, and with a hash it is "passwordHash".
        QVERIFY(r.json->contains("passwordHash"));
        QVERIFY(!r.json->contains("password"));
    }
};

QTEST_GUILESS_MAIN(TestAccountClient)
#include "tst_account_client.moc"
