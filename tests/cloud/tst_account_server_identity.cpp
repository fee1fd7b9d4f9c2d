// The account server behind a certificate the program does not trust: a
// real TLS server on 127.0.0.1 with a self-signed certificate (the test's
// own, in fixtures/tls). The sign-in says the server's identity could not
// be checked, never "check your internet connection"; a closed port still
// says that; and once the certificate is trusted the same server answers.
#include "cloud/cloud_account_error_text.h"
#include "cloud/voucher_api.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "l10n/app_locale_state.h"
#include "net/net_messages.h"
#include "support/cloud_account_test_env.h"
#include "support/cloud_sync_calls.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QtTest>

namespace {
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(RUZIDOV_TEST_FIXTURES "/tls/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers every request on its encrypted connection with a 401, so a
// trusted handshake shows as the server's own refusal of the password.
class LocalTlsServer : public QSslServer {
public:
    LocalTlsServer() {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(fixture("local_server_cert.pem")));
        config.setPrivateKey(QSslKey(fixture("local_server_key.pem"), QSsl::Rsa));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(config);
        // Counted when the handshake starts: a refused one never becomes a
        // pending connection.
        connect(this, &QSslServer::startedEncryptionHandshake, this, [this] { ++_handshakes; });
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (hasPendingConnections()) {
                auto* socket = qobject_cast<QSslSocket*>(nextPendingConnection());
                if (!socket) {
                    continue;
                }
                connect(socket, &QSslSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) {
                        return;
                    }
                    socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\nContent-Length: "
                                  "24\r\nConnection: close\r\n\r\n{\"error\":\"unauthorized\"}");
                    socket->disconnectFromHost();
                });
                connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    int handshakes() const { return _handshakes; }

private:
    int _handshakes = 0;
};

struct Failure {
    QString message;
    bool identity = false;
    QString code;
};

Failure signInAt(const QString& baseUrl) {
    VoucherApi api(baseUrl, {}, CloudAccountTestEnv::fastLimits());
    try {
        Sync::login(api, QStringLiteral("owner@shop.test"), {}, QStringLiteral("secret1"));
    } catch (const VoucherOfflineException& e) {
        return {CloudAccountErrorText::connectionErrorMessage(e), e.serverIdentityUnverified(), QString()};
    } catch (const VoucherApiException& e) {
        return {CloudAccountErrorText::humanError(e), false, e.code()};
    }
    return {};
}
} // namespace

class TestAccountServerIdentity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QSslSocket::supportsSsl());
        QVERIFY(!QSslCertificate(fixture("local_server_cert.pem")).isNull());
    }
    void cleanup() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    void anUntrustedCertificateIsNamedAsSuch_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("ar") << false;
        QTest::newRow("en") << true;
    }
    void anUntrustedCertificateIsNamedAsSuch() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        LocalTlsServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const Failure refused = signInAt(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()));
        QVERIFY(server.handshakes() >= 1); // the server was reached
        QVERIFY(refused.identity);
        QCOMPARE(refused.message, NetMessages::serverIdentityUnverified());
        QVERIFY(refused.message != CloudAccountErrorText::unreachableMessage(false));
        // The sentence names the likely causes in the interface language.
        QVERIFY2(refused.message.contains(english ? QStringLiteral("date or time") : QStringLiteral("ساعته")),
                 qPrintable(refused.message));
        QVERIFY2(refused.message.contains(english ? QStringLiteral("intercept") : QStringLiteral("تعترض")),
                 qPrintable(refused.message));

        // Nobody listening is still the connection's fault.
        const quint16 port = server.serverPort();
        server.close();
        const Failure closed = signInAt(QStringLiteral("https://127.0.0.1:%1").arg(port));
        QVERIFY(!closed.identity);
        QCOMPARE(closed.message, CloudAccountErrorText::unreachableMessage(false));
    }

    // The same server once its certificate is trusted: the handshake
    // passes and its own answer comes through.
    void aTrustedCertificatePassesToTheServersAnswer() {
        LocalTlsServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = before;
        trusting.addCaCertificate(QSslCertificate(fixture("local_server_cert.pem")));
        QSslConfiguration::setDefaultConfiguration(trusting);
        const Failure answer = signInAt(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()));
        QSslConfiguration::setDefaultConfiguration(before);
        QVERIFY(!answer.identity);
        QCOMPARE(answer.code, QStringLiteral("invalid_credentials"));
    }
};

QTEST_GUILESS_MAIN(TestAccountServerIdentity)
#include "tst_account_server_identity.moc"
