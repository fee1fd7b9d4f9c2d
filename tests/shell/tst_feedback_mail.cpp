// Developer feedback: the mail settings file, the composed mail and chat
// text, a real send to a local SMTP server (aiosmtpd writing a Maildir), and
// the messaging fallback through a recording opener.
#include "platform/app_data_paths.h"
#include "platform/url_opener.h"
#include "cloud/smtp_activation_config.h"
#include "shell/developer_feedback_service.h"
#include "support/test_app_data.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtConcurrent>
#include <QtTest>

namespace {
// Keeps each requested address and opens nothing. With answer set to false it plays a system that
// has no program for the link, though the request is still recorded.
class RecordingOpener : public UrlOpener {
public:
    bool answer = true;
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return answer;
    }
};

// A feedback service whose chat fall-back does not open, with a time limit
// for the mail server.
struct MailOnly {
    // The opener must stay declared above the service: members are built in this order, and the
    // service's constructor receives the opener.
    RecordingOpener opener;
    DeveloperFeedbackService service;
    explicit MailOnly(int smtpTimeoutMs) : service(opener, limited(smtpTimeoutMs)) { opener.answer = false; }
    // Static because it runs in the initializer list, before the object is complete.
    static DeveloperFeedbackService::Options limited(int smtpTimeoutMs) {
        DeveloperFeedbackService::Options o;
        o.smtpTimeoutMs = smtpTimeoutMs;
        return o;
    }
};

using L = AppLocalizations;

// Binding to port 0 makes the system pick a free port, and the server is closed again on return.
// Nobody listens on the result, which serves both for starting a server and for a connection that
// must be refused.
quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

QByteArray configJson(quint16 port, const QByteArray& extra = {}) {
    return "{\"smtpHost\": \" 127.0.0.1 \", \"smtpPort\": " + QByteArray::number(port) +
           ", \"smtpUsername\": \"shop@example.org\", \"smtpPassword\": \"ab cd\\tef gh\"" + extra + "}";
}

// An SMTP server on this machine that greets, lists AUTH and refuses every
// user name and password.
class RefusingSmtpServer : public QTcpServer {
public:
    // Everything here runs from signals on the thread that owns the server, so that thread must
    // keep its event loop going or the client gets no reply.
    RefusingSmtpServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting clients, so the queue is
            // emptied.
            while (QTcpSocket* c = nextPendingConnection()) {
                // In SMTP the server speaks first; a client sends nothing before this line.
                c->write("220 test ESMTP\r\n");
                connect(c, &QTcpSocket::readyRead, c, [c] {
                    // TCP may deliver half a command. canReadLine leaves an incomplete line in the
                    // buffer until the rest arrives.
                    while (c->canReadLine()) {
                        const QByteArray line = c->readLine().trimmed().toUpper();
                        if (line.startsWith("EHLO")) {
                            // The hyphen in 250- says that more lines follow, and the space in the
                            // last line ends the reply. Without the AUTH line a client would have
                            // no login method to try.
                            c->write("250-test\r\n250 AUTH PLAIN LOGIN\r\n");
                        } else if (line.startsWith("HELO")) {
                            c->write("250 test\r\n");
                        } else if (line.startsWith("AUTH")) {
                            // 535 is SMTP's code for rejected credentials. Its wording is the text
                            // that must stay out of the user's message.
                            c->write("535 5.7.8 Login denied\r\n");
                        } else if (line.startsWith("QUIT")) {
                            c->write("221 bye\r\n");
                            // disconnectFromHost sends what is still buffered before it closes, so
                            // the goodbye is not lost.
                            c->disconnectFromHost();
                        } else {
                            c->write("502 no\r\n");
                        }
                    }
                });
            }
        });
    }
};

// The values carry outer spaces, markup characters, quotes and a spaced phone number, so the
// composing tests can see trimming, escaping and joining. The line break inside the message must
// survive.
DeveloperFeedbackRequest sampleRequest() {
    DeveloperFeedbackRequest r;
    r.name = QStringLiteral("  سامي <&> \"س\"  ");
    r.dialCode = QStringLiteral(" +970 ");
    r.whatsAppNumber = QStringLiteral("599 123 456");
    r.replyEmail = QStringLiteral(" owner@shop.example ");
    r.subject = QStringLiteral("  اقتراح  ");
    r.message = QStringLiteral("  سطر أول\nسطر ثانٍ  ");
    // Both flags are false, which gives Arabic labels and an account line with the user's name in
    // place of the guest line.
    r.contextBlock = DeveloperFeedbackMessage::appContextBlock(false, QStringLiteral("متجر النور"), false,
                                                               QStringLiteral("أحمد"));
    return r;
}

// Global because Qt's message handler is a plain function and cannot carry state. Each test clears
// it before installing the handler.
QString capturedLog;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& text) { capturedLog += text + '\n'; }
} // namespace

// Every test and data row gets its own temporary folders, so a settings file written by one is not
// found by the next.
class TstFeedbackMail : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestAppData> _data;

private Q_SLOTS:
    void init() {
        _data = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
    }
    void cleanup() { _data.reset(); }

    void settingsFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("fromAddress");
        QTest::addColumn<QString>("fromName");
        // Without sender keys the address falls back to the user name and the display name to a
        // built-in one.
        QTest::newRow("complete with defaults") << configJson(25) << true << "shop@example.org" << "RuziDov";
        // Some editors put these three bytes, the UTF-8 byte order mark, before the opening brace.
        // They must not make the file unreadable.
        QTest::newRow("bom and explicit sender")
            << ("\xEF\xBB\xBF" + configJson(25, ", \"fromAddress\": \" a@b.c \", \"fromName\": \" Shop \""))
            << true << "a@b.c" << "Shop";
        // A missing fromName gets the default, while one that is present but empty stays empty.
        QTest::newRow("empty fromName kept empty") << configJson(25, ", \"fromName\": \"\"") << true
                                                   << "shop@example.org" << "";
        QTest::newRow("no host") << QByteArray("{\"smtpUsername\": \"u\", \"smtpPassword\": \"p\"}") << false << ""
                                 << "";
        // Whitespace is taken out of the password, so this one ends up empty and counts as
        // missing.
        QTest::newRow("blank password")
            << QByteArray("{\"smtpHost\": \"h\", \"smtpUsername\": \"u\", \"smtpPassword\": \" \\t \"}") << false
            << "" << "";
        // A template's sample password left in place must not count as a real one, in upper or
        // lower case.
        QTest::newRow("English placeholder any case")
            << QByteArray("{\"smtpHost\": \"h\", \"smtpUsername\": \"u\", \"smtpPassword\": "
                          "\"paste_your_app_password_here\"}")
            << false << "" << "";
        // The placeholder comes from the program's own list, so the row keeps matching when its
        // wording changes.
        QTest::newRow("Arabic placeholder")
            << ("{\"smtpHost\": \"h\", \"smtpUsername\": \"u\", \"smtpPassword\": \"" +
                SmtpActivationConfig::passwordPlaceholders().first().toUtf8() + "\"}")
            << false << "" << "";
        // A port written as text makes the whole file unusable; it is neither converted nor
        // replaced by a default.
        QTest::newRow("port of wrong type") << QByteArray("{\"smtpHost\": \"h\", \"smtpUsername\": \"u\", "
                                                          "\"smtpPassword\": \"p\", \"smtpPort\": \"587\"}")
                                            << false << "" << "";
        // This is valid JSON with an array at the top, unlike the next row, which breaks off in
        // the middle.
        QTest::newRow("not an object") << QByteArray("[1]") << false << "" << "";
        QTest::newRow("broken") << QByteArray("{\"smtpHost\": ") << false << "" << "";
    }
    void settingsFile() {
        QFETCH(QByteArray, content);
        QFETCH(bool, usable);
        QFETCH(QString, fromAddress);
        QFETCH(QString, fromName);
        const QString path = QDir(_data->appDataFolder()).filePath("smtp_config.json");
        TestAppData::writeFile(path, content);
        capturedLog.clear();
        const auto previous = qInstallMessageHandler(captureMessages);
        const auto c = SmtpActivationConfig::tryLoad();
        // The old handler returns before the first check, because a failing QCOMPARE leaves the
        // function at once and would keep the capture installed.
        qInstallMessageHandler(previous);
        QCOMPARE(c.has_value(), usable);
        // Refused rows stop here, so their sender columns are only fillers.
        if (c) {
            QCOMPARE(c->smtpHost, QStringLiteral("127.0.0.1"));
            QCOMPARE(c->smtpPort, 25);
            // The file holds "ab cd", a tab and "ef gh"; all whitespace goes, inside as well as at
            // the ends.
            QCOMPARE(c->smtpPassword, QStringLiteral("abcdefgh"));
            QCOMPARE(c->fromAddress, fromAddress);
            QCOMPARE(c->fromName, fromName);
            // The file has no enabled key, so a missing key means switched on.
            QVERIFY(c->enabled);
        }
        // The quotes matter: a bare p would match ordinary words in the log.
        QVERIFY(!capturedLog.contains(QStringLiteral("\"p\"")));
        QVERIFY(!capturedLog.contains(QStringLiteral("abcdefgh")));
    }

    void settingsSearchOrder() {
        // Each file has its own port, so the loaded port tells which file was chosen. The data
        // folder is searched before the working folder, and the misspelt ending .jso is accepted.
        TestAppData::writeFile(QDir(_data->workingFolder()).filePath("smtp_config.json"), configJson(2525));
        TestAppData::writeFile(QDir(_data->appDataFolder()).filePath("smtp_config.jso"), configJson(1025));
        QCOMPARE(SmtpActivationConfig::tryLoad()->smtpPort, 1025);
        // An unusable file in the first folder lets the next one decide.
        TestAppData::writeFile(QDir(_data->appDataFolder()).filePath("smtp_config.jso"), "{}");
        QCOMPARE(SmtpActivationConfig::tryLoad()->smtpPort, 2525);
        // The usable file has to go, or it could answer instead of the one ending in .json.txt.
        // The data folder still holds the unusable {}.
        QFile::remove(QDir(_data->workingFolder()).filePath("smtp_config.json"));
        TestAppData::writeFile(QDir(_data->workingFolder()).filePath("smtp_config.json.txt"), configJson(3025));
        QCOMPARE(SmtpActivationConfig::tryLoad()->smtpPort, 3025);
    }

    void composedTexts() {
        DeveloperFeedbackRequest r = sampleRequest();
        QCOMPARE(DeveloperFeedbackMessage::subject(r), QStringLiteral("RuziDov — اقتراح"));
        // Outer spaces are gone from every value, and the spaces inside the number too: "599 123
        // 456" becomes 599123456. The context block stands between the sender's details and the
        // message.
        QCOMPARE(DeveloperFeedbackMessage::textBody(r),
                 QStringLiteral("الاسم: سامي <&> \"س\"\nواتساب: +970 599123456\nبريد للرد: owner@shop.example\n\n"
                                "---\nالمتجر: متجر النور\nالحساب: أحمد\n---\n\n---\n\nسطر أول\nسطر ثانٍ\n"));
        const QString html = DeveloperFeedbackMessage::htmlBody(r);
        // The name is typed by the user and lands in HTML, so angle brackets, ampersand and quotes
        // must all be escaped or they would act as markup.
        QVERIFY(html.contains(QStringLiteral("<td>سامي &lt;&amp;&gt; &quot;س&quot;</td>")));
        QVERIFY(html.startsWith(QStringLiteral(
            "<div dir=\"rtl\" style=\"font-family:Segoe UI,Tahoma,sans-serif;font-size:14px\">\n"
            "<h2 style=\"color:#1e3a5f\">رسالة من RuziDov</h2>\n")));
        QVERIFY(html.contains(QStringLiteral("<tr><th>بريد للرد</th><td>owner@shop.example</td></tr>")));
        QVERIFY(html.contains(QStringLiteral("<h3>سياق التطبيق</h3>\n<pre style=\"white-space:pre-wrap\">---\n")));

        // A subject of spaces only counts as none, and the sender's trimmed name is used instead.
        r.subject = QStringLiteral("   ");
        r.replyEmail = QStringLiteral("not-an-address");
        r.contextBlock.clear();
        QCOMPARE(DeveloperFeedbackMessage::subject(r), QStringLiteral("RuziDov — ملاحظات من سامي <&> \"س\""));
        // Text that is no address gives no Reply-To header, but the body still shows it so the
        // reader sees what was typed.
        QCOMPARE(DeveloperFeedbackMessage::replyToHeader(r), QString());
        QVERIFY(DeveloperFeedbackMessage::textBody(r).contains(QStringLiteral("بريد للرد: not-an-address\n")));
        // Without a context block its heading disappears too, leaving no empty section.
        QVERIFY(!DeveloperFeedbackMessage::htmlBody(r).contains(QStringLiteral("سياق التطبيق")));
        QVERIFY(DeveloperFeedbackMessage::chatText(r).startsWith(QStringLiteral("🟦 رسالة من RuziDov\n\nالاسم: ")));

        // Line breaks never reach a header.
        r.subject = QStringLiteral("Hi\r\nBcc: victim@example.org");
        r.replyEmail = QStringLiteral("a@b.c\r\nBcc: victim@example.org");
        QVERIFY(!DeveloperFeedbackMessage::subject(r).contains(QLatin1Char('\n')));
        QVERIFY(!DeveloperFeedbackMessage::replyToHeader(r).contains(QLatin1Char('\r')));
    }

    void contextBlocks() {
        // The arguments are English or Arabic labels, store name, guest or not, and account name.
        // For a guest the account name "x" is left out.
        QCOMPARE(DeveloperFeedbackMessage::appContextBlock(true, "Nour", true, "x"),
                 QStringLiteral("---\nStore: Nour\nSession: guest\n---"));
        QCOMPARE(DeveloperFeedbackMessage::appContextBlock(false, "Nour", true, "x"),
                 QStringLiteral("---\nالمتجر: Nour\nالجلسة: زائر\n---"));
        // A signed-in user without a name is shown as a dash, so the line is not left blank.
        QCOMPARE(DeveloperFeedbackMessage::appContextBlock(true, "Nour", false, ""),
                 QStringLiteral("---\nStore: Nour\nAccount: -\n---"));
    }

    void errorTextIsCut() {
        const QString e(250, QLatin1Char('e'));
        // 250 characters become the first 200 and an ellipsis, 201 in all. Exactly 200 stay as
        // they are, so the mark appears only when something was cut.
        QCOMPARE(DeveloperFeedbackService::cutErrorText(e), QString(200, QLatin1Char('e')) + QStringLiteral("…"));
        QCOMPARE(DeveloperFeedbackService::cutErrorText(QString(200, 'x')), QString(200, 'x'));
    }

    void smtpServerHostRule() {
        SmtpActivationConfig c;
        c.smtpHost = QStringLiteral("SMTP.Gmail.com");
        c.smtpUsername = QStringLiteral("u");
        c.smtpPassword = QStringLiteral("p");
        // On the port a new config starts with, the host comes out in lower case; on 465 below,
        // the same host keeps its spelling.
        QCOMPARE(DeveloperFeedbackService::smtpServerFrom(c).host, QStringLiteral("smtp.gmail.com"));
        c.smtpPort = 465;
        QCOMPARE(DeveloperFeedbackService::smtpServerFrom(c).host, QStringLiteral("SMTP.Gmail.com"));
    }

    void sendsMailToLocalServer() {
        const quint16 port = freePort();
        const QString box = _data->path(QStringLiteral("maildir"));
        QProcess smtpd;
        smtpd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The server runs as its own process and needs python3 with the aiosmtpd package. -n keeps
        // it from switching to another user, -l sets the address, and -c names the handler, whose
        // argument is the mail folder.
        smtpd.start(QStringLiteral("/usr/bin/python3"),
                    {"-m", "aiosmtpd", "-n", "-l", QStringLiteral("127.0.0.1:%1").arg(port), "-c",
                     "aiosmtpd.handlers.Mailbox", box});
        QVERIFY(smtpd.waitForStarted(5000));
        // A started process may not be listening yet, so the port is tried with a new socket each
        // time until a connection succeeds or 20 s have passed.
        const bool ready = QTest::qWaitFor(
            [port] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                return probe.waitForConnected(100);
            },
            20000);
        QVERIFY2(ready, "aiosmtpd did not start");

        // An Arabic sender name forces the mail code to encode the From header, which the parser
        // below must be able to read back.
        TestAppData::writeFile(QDir(_data->appDataFolder()).filePath("smtp_config.json"),
                               configJson(port, ", \"fromName\": \"متجر النور\""));
        RecordingOpener opener;
        DeveloperFeedbackService::Options o;
        o.feedbackMailbox = QStringLiteral("dev@ruzidov.example");
        o.smtpTimeoutMs = 5000;
        DeveloperFeedbackService service(opener, o);
        DeveloperFeedbackRequest r = sampleRequest();
        r.subject = QStringLiteral("اقتراح\r\nBcc: victim@example.org");
        capturedLog.clear();
        const auto previous = qInstallMessageHandler(captureMessages);
        // This call blocks the test's thread, which works only because the server lives in another
        // process.
        const auto outcome = service.sendDeveloperFeedbackEmail(r);
        qInstallMessageHandler(previous);
        QCOMPARE(int(outcome.kind), int(DeveloperFeedbackSendOutcome::Kind::Sent));
        QVERIFY(opener.opened.isEmpty());
        QVERIFY(!capturedLog.contains(QStringLiteral("abcdefgh")));

        QStringList files;
        // The condition assigns files anew on every try, so the list is filled once the wait ends.
        // A Maildir puts newly delivered mail in its new folder.
        QTRY_VERIFY((files = QDir(box + "/new").entryList(QDir::Files)).size() == 1);
        smtpd.kill();
        smtpd.waitForFinished(3000);

        // Read the message back with Python's own mail parser.
        QProcess parser;
        // An independent parser undoes the header and body encoding, so an error made in composing
        // cannot cancel itself out in reading. json.dumps writes plain ASCII, which keeps the
        // Arabic text independent of the console's encoding.
        parser.start(QStringLiteral("/usr/bin/python3"),
                     {"-c",
                      "import sys,json,email,email.policy\n"
                      "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=email.policy.default)\n"
                      "parts={p.get_content_type():p.get_content() for p in m.walk() if not p.is_multipart()}\n"
                      "print(json.dumps({'subject':str(m['subject']),'from':str(m['from']),'to':str(m['to']),"
                      "'replyTo':str(m['reply-to']),'bcc':str(m['bcc']),'text':parts.get('text/plain'),"
                      "'html':parts.get('text/html')}))",
                      box + "/new/" + files.first()});
        QVERIFY(parser.waitForFinished(10000));
        const QJsonObject mail = QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
        // If the script fails, the object is empty and Python's own error text is shown.
        QVERIFY2(!mail.isEmpty(), parser.readAllStandardError().constData());
        // Only the line break was removed, so the rest of the text runs on directly after the
        // Arabic word as part of the subject.
        QCOMPARE(mail.value("subject").toString(), QStringLiteral("RuziDov — اقتراحBcc: victim@example.org"));
        // Python prints a header that is absent as None, so no Bcc header was created.
        QCOMPARE(mail.value("bcc").toString(), QStringLiteral("None"));
        QCOMPARE(mail.value("from").toString(), QStringLiteral("متجر النور <shop@example.org>"));
        QCOMPARE(mail.value("to").toString(), QStringLiteral("dev@ruzidov.example"));
        QCOMPARE(mail.value("replyTo").toString(), QStringLiteral("owner@shop.example"));
        QCOMPARE(mail.value("text").toString(), DeveloperFeedbackMessage::textBody(r));
        QCOMPARE(mail.value("html").toString(), DeveloperFeedbackMessage::htmlBody(r));
    }

    void withoutSettingsOpensChat_data() {
        QTest::addColumn<bool>("opens");
        QTest::newRow("chat opens") << true;
        QTest::newRow("chat does not open") << false;
    }
    void withoutSettingsOpensChat() {
        QFETCH(bool, opens);
        RecordingOpener opener;
        opener.answer = opens;
        DeveloperFeedbackService::Options o;
        o.supportChatAddress = QStringLiteral("https://wa.me/970599000000");
        DeveloperFeedbackService service(opener, o);
        const DeveloperFeedbackRequest r = sampleRequest();
        const auto outcome = service.sendDeveloperFeedbackEmail(r);
        // Without mail settings the outcome depends on the opener alone, yet the address is handed
        // to it exactly once either way.
        QCOMPARE(int(outcome.kind), int(opens ? DeveloperFeedbackSendOutcome::Kind::SentViaWhatsApp
                                              : DeveloperFeedbackSendOutcome::Kind::SmtpMissing));
        QCOMPARE(opener.opened.size(), 1);
        const QUrl url = opener.opened.first();
        QCOMPARE(url.host(), QStringLiteral("wa.me"));
        QCOMPARE(url.path(), QStringLiteral("/970599000000"));
        // The message travels as the text parameter, while the configured host and path stay
        // unchanged.
        QCOMPARE(QUrlQuery(url).queryItemValue("text", QUrl::FullyDecoded), DeveloperFeedbackMessage::chatText(r));
    }

    void disabledSettingsOpenChat() {
        TestAppData::writeFile(QDir(_data->appDataFolder()).filePath("smtp_config.json"),
                               configJson(freePort(), ", \"enabled\": false"));
        RecordingOpener opener;
        DeveloperFeedbackService service(opener);
        QCOMPARE(int(service.sendDeveloperFeedbackEmail(sampleRequest()).kind),
                 int(DeveloperFeedbackSendOutcome::Kind::SentViaWhatsApp));
        QCOMPARE(opener.opened.size(), 1);
    }

    // The user reads the program's sentence in the interface language; the
    // mail library's words ("Login denied") go to the log only.
    void refusalsReadInTheInterfaceLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("server");
        QTest::newRow("ar login refused") << false << "refusing";
        QTest::newRow("en login refused") << true << "refusing";
        QTest::newRow("ar nobody listens") << false << "closed";
        QTest::newRow("en silent server") << true << "silent";
    }
    void refusalsReadInTheInterfaceLanguage() {
        QFETCH(bool, english);
        QFETCH(QString, server);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        RefusingSmtpServer refusing;
        QTcpServer silent;
        quint16 port = freePort();
        // The starting values fit the "closed" row: a port without a listener and the message for
        // an unreachable server. The other two rows replace both.
        QString expected = L::netSmtpUnreachable();
        if (server == "refusing") {
            QVERIFY(refusing.listen(QHostAddress::LocalHost, 0));
            port = refusing.serverPort();
            expected = L::netSmtpLoginDenied();
        } else if (server == "silent") {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            port = silent.serverPort();
            expected = L::netSmtpTimedOut();
        }
        TestAppData::writeFile(QDir(_data->appDataFolder()).filePath("smtp_config.json"), configJson(port));
        // The chat refuses too, so the mail error becomes the final outcome. The silent row needs
        // the full 2 s, well inside the 10 s wait below.
        MailOnly mail(2000);
        DeveloperFeedbackService& service = mail.service;
        capturedLog.clear();
        const auto previous = qInstallMessageHandler(captureMessages);
        // The send runs on a worker in the dialog; the answer must still
        // come back while the server talks on this thread.
        auto attempt = QtConcurrent::run([&] { return service.tryMail(sampleRequest()); });
        // This wait keeps the event loop running, which RefusingSmtpServer needs to answer.
        // Blocking on the future would stop the server and the send would time out. It also keeps
        // the captured locals alive until the worker is done.
        QTRY_VERIFY_WITH_TIMEOUT(attempt.isFinished(), 10000);
        // tryMail only attempts the mail; complete turns its result into the final outcome,
        // including the chat fallback.
        const auto outcome = service.complete(attempt.result(), sampleRequest());
        qInstallMessageHandler(previous);
        QCOMPARE(int(outcome.kind), int(DeveloperFeedbackSendOutcome::Kind::Failed));
        QCOMPARE(outcome.message, expected);
        // The finished notice must be free of the technical term, while the log checked next
        // carries the details under its tag.
        QCOMPARE(L::ownerFeedbackSendFailed(outcome.message).contains("SMTP"), false);
        QVERIFY(capturedLog.contains(QStringLiteral("[RUZIDOV_SMTP]")));
        QVERIFY(!capturedLog.contains(QStringLiteral("ab cd")));
        // init does not reset the language in this class, so Arabic is put back for the tests that
        // follow.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void failedSendFallsBackThenReports() {
        // A server that accepts the connection but never greets: the injected
        // time limit ends the attempt.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        TestAppData::writeFile(QDir(_data->appDataFolder()).filePath("smtp_config.json"),
                               configJson(silent.serverPort()));
        MailOnly mail(300);
        DeveloperFeedbackService& service = mail.service;
        RecordingOpener& opener = mail.opener;
        capturedLog.clear();
        const auto previous = qInstallMessageHandler(captureMessages);
        // Blocking here is fine although the server belongs to this thread: the system accepts the
        // connection on its own, and no greeting is wanted.
        const auto outcome = service.sendDeveloperFeedbackEmail(sampleRequest());
        qInstallMessageHandler(previous);
        QCOMPARE(int(outcome.kind), int(DeveloperFeedbackSendOutcome::Kind::Failed));
        QVERIFY(!outcome.message.isEmpty());
        // 201 is the longest text cutErrorText gives: 200 characters and the ellipsis.
        QVERIFY(outcome.message.size() <= 201);
        QCOMPARE(opener.opened.size(), 1);
        QVERIFY(capturedLog.contains(QStringLiteral("sendDeveloperFeedbackEmail: ")));
        QVERIFY(!capturedLog.contains(QStringLiteral("abcdefgh")));

        // The service uses this same opener, so the change takes effect at once. The mail fails
        // again, but a chat that opens turns the outcome into a success.
        opener.answer = true;
        QCOMPARE(int(service.sendDeveloperFeedbackEmail(sampleRequest()).kind),
                 int(DeveloperFeedbackSendOutcome::Kind::SentViaWhatsApp));
    }
};

// No widgets are used, so a QCoreApplication without a display is enough for the event loop,
// sockets and processes.
QTEST_GUILESS_MAIN(TstFeedbackMail)
#include "tst_feedback_mail.moc"
