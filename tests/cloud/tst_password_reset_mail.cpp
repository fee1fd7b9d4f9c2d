// The owner's forgotten password reset by mail through a local SMTP sink
// (Python's aiosmtpd on 127.0.0.1): the mail that arrives holds the fixed
// subject and the temporary password, which then signs the owner in; the
// settings are read only from the application-data and installation
// folders; a disabled or missing configuration, a placeholder password and
// an unusable recipient send nothing and leave the password as it was; the
// temporary password never reaches the console.
#include "cloud/smtp_password_reset_mailer.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/password_crypto.h"
#include "identity/identity_service.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "support/cloud_sync_calls.h"
#include "support/test_app_data.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Qt's message handler is a plain function pointer and can carry no state of its own, so the lines
// it sees go to this file-level list. The mail test empties it just before installing capture, so
// it then holds only what was logged during the reset.
QStringList captured;
void capture(QtMsgType, const QMessageLogContext&, const QString& message) { captured << message; }

// Port 0 lets the system choose a free port. The listener closes when s goes out of scope, so the
// returned number is not reserved: SmtpSink binds it next, while the settings tests count on
// nobody answering there.
quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Builds the JSON as text so that a test can also write a key twice. Whatever is in extra goes in
// just before the closing brace, so it must start with a comma, as in `, "fromName": "..."`.
QByteArray settings(quint16 port, const QByteArray& extra = {}) {
    return "{\"smtpHost\": \"127.0.0.1\", \"smtpPort\": " + QByteArray::number(port) +
           ", \"smtpUsername\": \"shop@example.org\", \"smtpPassword\": \"ab cd ef gh\"" + extra + "}";
}

// A local SMTP server that keeps each mail it gets in a mail folder.
class SmtpSink {
public:
    // The port is chosen before the process member is built, since members are initialised in
    // declaration order. The -l option gives aiosmtpd its address and -c the handler class;
    // Mailbox takes the folder as its argument and keeps mail there as a Maildir. Python's errors
    // are forwarded, so a missing module shows in the test output.
    explicit SmtpSink(const QString& folder) : _folder(folder), _port(freePort()) {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(QStringLiteral("/usr/bin/python3"), {"-m", "aiosmtpd", "-n", "-l",
                                                            QStringLiteral("127.0.0.1:%1").arg(_port), "-c",
                                                            "aiosmtpd.handlers.Mailbox", folder});
    }
    ~SmtpSink() {
        // The sink is local to its test, so it is gone before cleanup removes the application
        // folder it writes into. Waiting after the kill lets the process end before QProcess is
        // destroyed.
        _process.kill();
        _process.waitForFinished(3000);
    }
    bool ready() {
        // A started process only means that Python was launched; the port opens later, once the
        // module is loaded. Hence the second wait, which tries to connect for up to 20 seconds,
        // 100 ms per attempt. A probe sends no mail, so it adds nothing to mails().
        if (!_process.waitForStarted(5000)) {
            return false;
        }
        const quint16 port = _port;
        return QTest::qWaitFor(
            [port] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                return probe.waitForConnected(100);
            },
            20000);
    }
    quint16 port() const { return _port; }
    // Maildir writes a message elsewhere first and moves it into "new" when complete, so a file
    // listed here can be read at once. Before the first delivery the list is empty.
    QStringList mails() const { return QDir(_folder + "/new").entryList(QDir::Files); }
    // subject, from, to, text, html of one mail, read by Python's mail parser.
    QJsonObject read(const QString& file) const {
        // Python decodes the encoded headers and bodies, so tests compare plain Arabic text.
        // json.dumps escapes non-ASCII characters, which keeps the output independent of the
        // console's encoding. If the parser fails, the result is an empty object and the caller's
        // comparisons fail.
        QProcess parser;
        parser.start(QStringLiteral("/usr/bin/python3"),
                     {"-c",
                      "import sys,json,email,email.policy\n"
                      "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=email.policy.default)\n"
                      "parts={p.get_content_type():p.get_content() for p in m.walk() if not p.is_multipart()}\n"
                      "print(json.dumps({'subject':str(m['subject']),'from':str(m['from']),'to':str(m['to']),"
                      "'text':parts.get('text/plain'),'html':parts.get('text/html')}))",
                      _folder + "/new/" + file});
        parser.waitForFinished(10000);
        return QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
    }

private:
    QString _folder;
    quint16 _port;
    QProcess _process;
};

} // namespace

class TestPasswordResetMail : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppData> _app;
    // Declared after _app so that it is destroyed first, while the application folder still
    // exists; cleanup keeps the same order.
    std::unique_ptr<AccountingService> _service;

    // Reads the database on each call, so a value taken before reset() can be compared with one
    // taken after. The result is dereferenced directly, so an owner row must exist.
    QString ownerHash() {
        QSqlDatabase db = DatabaseService::instance().database();
        return Sql::scalar(db, "SELECT password FROM users WHERE role = 'owner'")->toString();
    }
    // The address must equal the one init writes to the owner's row.
    QString reset() { return Sync::resetOwnerPassword(_service->identity(), "owner@shopmail.example"); }

private Q_SLOTS:
    void init() {
        qunsetenv("SIGNUP_API_BASE_URL");
        qputenv("SIGNUP_REMOTE_DISABLED", "1");
        // The test folders come first, because the directory set-up, the database and the service
        // are all built on them. The owner's address and name are written only after
        // bootstrapDefaults; the greeting check later expects this name.
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        _service->ensureLocalDatabaseReady();
        _service->identity().bootstrapDefaults();
        QSqlDatabase db = DatabaseService::instance().database();
        Sql::exec(db, "UPDATE users SET email = 'owner@shopmail.example', fullName = 'سامي' WHERE role = 'owner'");
        _service->identity().setPasswordResetMailer(std::make_shared<SmtpPasswordResetMailer>(std::nullopt, 10000));
    }
    void cleanup() {
        _service.reset();
        _app.reset();
        qunsetenv("SIGNUP_REMOTE_DISABLED");
    }

    void theMailArrivesAndItsPasswordSignsIn() {
        SmtpSink sink(_app->path("mail"));
        QVERIFY2(sink.ready(), "aiosmtpd did not start");
        // A file in the working folder is never read; the one in the
        // application-data folder is.
        TestAppData::writeFile(QDir(_app->workingFolder()).filePath("smtp_config.json"), settings(1));
        // The two files name different ports: 1 in the working folder, the sink's here. Had the
        // first been used, no mail would reach the sink.
        TestAppData::writeFile(QDir(_app->appDataFolder()).filePath("smtp_config.json"),
                               settings(sink.port(), ", \"fromName\": \"متجر النور\""));
        const QString before = ownerHash();
        captured.clear();
        // The handler is in place only around the reset and is put back before the first check, so
        // test failures print as usual.
        const auto previous = qInstallMessageHandler(capture);
        const QString outcome = reset();
        qInstallMessageHandler(previous);
        QCOMPARE(outcome, QString("auth_reset_email_sent"));
        QTRY_COMPARE(sink.mails().size(), 1);
        const QJsonObject mail = sink.read(sink.mails().first());
        QCOMPARE(mail.value("subject").toString(), QStringLiteral("RuziDov — كلمة مرور مؤقتة"));
        QCOMPARE(mail.value("to").toString(), QStringLiteral("owner@shopmail.example"));
        QCOMPARE(mail.value("from").toString(), QStringLiteral("متجر النور <shop@example.org>"));
        const QString text = mail.value("text").toString();
        QVERIFY2(text.startsWith(QStringLiteral("مرحباً سامي،\n\nتم إنشاء كلمة مرور مؤقتة جديدة لحسابك في RuziDov:\n")),
                 qPrintable(text));
        // Split at line breaks, the text has the greeting in field 0, a blank in 1, the
        // introducing sentence in 2 and the password in 3.
        const QString temporary = text.section('\n', 3, 3).trimmed();
        QCOMPARE(temporary.size(), 10);
        QVERIFY(text.contains(QStringLiteral("«فريق العمل»")));
        QVERIFY(mail.value("html").toString().contains(temporary));
        QVERIFY(mail.value("html").toString().contains(QStringLiteral("dir=\"rtl\"")));
        QVERIFY(ownerHash() != before);
        QVERIFY(PasswordCrypto::verifyPlainOrHash(temporary, ownerHash()));
        for (const QString& line : captured) {
            QVERIFY2(!line.contains(temporary), qPrintable(line));
        }
    }

    void nothingIsSentWithoutUsableSettings_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("no file") << QString() << QByteArray() << "auth_reset_smtp_missing";
        QTest::newRow("switched off") << "smtp_config.json" << QByteArray(", \"enabled\": false") << "auth_reset_smtp_missing";
        QTest::newRow("placeholder password") << "smtp_config.json"
                                              << QByteArray(", \"smtpPassword\": \"paste_your_app_password_here\"")
                                              << "auth_reset_smtp_missing";
        QTest::newRow("port as text") << "smtp_config.json" << QByteArray(", \"smtpPort\": \"465\"") << "auth_reset_smtp_missing";
        // These settings are complete, so the mailer gets as far as connecting and the outcome is
        // "failed" instead of "missing". The row also shows that the name with .txt added is read.
        QTest::newRow("nobody listens") << "smtp_config.json.txt" << QByteArray() << "auth_reset_smtp_failed";
    }
    void nothingIsSentWithoutUsableSettings() {
        QFETCH(QString, file);
        QFETCH(QByteArray, extra);
        QFETCH(QString, outcome);
        if (!file.isEmpty()) {
            QByteArray json = settings(freePort());
            if (!extra.isEmpty()) {
                // A later key of the same name wins.
                json.chop(1);
                // With the closing brace chopped off, `..."ab cd ef gh"}` becomes `..."ab cd ef
                // gh", "enabled": false}`, which is valid JSON again.
                json += extra + "}";
            }
            TestAppData::writeFile(QDir(_app->appDataFolder()).filePath(file), json);
        }
        const QString before = ownerHash();
        QCOMPARE(reset(), outcome);
        // An unchanged hash means the owner can still sign in with the old password when no mail
        // went out.
        QCOMPARE(ownerHash(), before);
    }

    void anAddressWithoutAtFailsBeforeAnyConnection() {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        TestAppData::writeFile(QDir(_app->appDataFolder()).filePath("smtp_config.json"), settings(listener.serverPort()));
        SmtpPasswordResetMailer mailer(std::nullopt, 2000);
        QCOMPARE(int(mailer.sendTemporaryPassword("owner.shopmail.example", "x", "Abc123")),
                 int(PasswordResetMailer::Outcome::SendFailed));
        // The listener is live, so a connection made during the send would still be queued here
        // and end this wait with true. A timeout shows that the address was refused before
        // connecting.
        QVERIFY(!listener.waitForNewConnection(200));
    }
};

QTEST_MAIN(TestPasswordResetMail)
#include "tst_password_reset_mail.moc"
