/*
 * Sends one mail over SMTP with libcurl, blocking until it is delivered to the server or fails.
 * The input is checked first, then the connection options, the envelope, the header lines and the
 * MIME tree are put on one curl handle, and the transfer runs last. CurlHandles owns what curl
 * allocates, so a throw at any step releases it. A failed transfer is logged in curl's words and
 * thrown as a localized sentence chosen by refusalFor.
 */
#include "net/smtp_mail_sender.h"

#include "net/net_messages.h"
#include "net/http_transport_policy.h"
#include "foundation/service_exception.h"

#include <QDebug>
#include <curl/curl.h>

#include <QDateTime>
#include <QUuid>
#include <memory>

namespace {

// What a failed send means for the user.
QString refusalFor(CURLcode rc) {
    switch (rc) {
    case CURLE_LOGIN_DENIED:
        return NetMessages::smtpLoginDenied();
    case CURLE_USE_SSL_FAILED:
        return NetMessages::smtpNoSecureConnection();
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return NetMessages::smtpUnreachable();
    case CURLE_OPERATION_TIMEDOUT:
        return NetMessages::smtpTimedOut();
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return NetMessages::smtpCertificate();
    default:
        return NetMessages::smtpFailed();
    }
}
// Used as a function-local static in send, so the global set-up runs once, on the first send, and
// C++ makes concurrent first calls wait for it.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct UploadSource {
    QByteArray data;
    qsizetype offset = 0;
};

// Accepts printable characters only, 0x20 to 0x7E; a tab or another control character therefore
// also sends the text down the encoding path.
bool isAscii(const QString& s) {
    for (const QChar c : s) {
        if (c.unicode() > 0x7E || c.unicode() < 0x20) {
            return false;
        }
    }
    return true;
}

QByteArray mailbox(const QString& name, const QString& address) {
    const QString a = SmtpMailSender::stripLineBreaks(address).trimmed();
    const QString n = SmtpMailSender::stripLineBreaks(name).trimmed();
    if (n.isEmpty()) {
        return "<" + a.toUtf8() + ">";
    }
    QByteArray displayName;
    if (isAscii(n)) {
        QString quoted = n;
        // Backslashes are doubled first; the other way round, the backslashes added before quotes
        // would be doubled too and the quotes would end the string early.
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        displayName = "\"" + quoted.toUtf8() + "\"";
    } else {
        displayName = SmtpMailSender::encodeHeaderText(n);
    }
    return displayName + " <" + a.toUtf8() + ">";
}

// Owner of the curl objects of one send. The lists must outlive the transfer because curl keeps
// pointers to them and does not copy them. The class has no copy protection of its own, and a copy
// would free everything twice.
class CurlHandles {
public:
    CURL* curl = curl_easy_init();
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* recipients = nullptr;
    curl_slist* inlineHeaders = nullptr;
    ~CurlHandles() {
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
        curl_slist_free_all(inlineHeaders);
        // The MIME tree belongs to the easy handle's transfer, so it goes before the handle is
        // cleaned up.
        if (mime) {
            curl_mime_free(mime);
        }
        if (curl) {
            curl_easy_cleanup(curl);
        }
    }
};
} // namespace

QString SmtpMailSender::stripLineBreaks(const QString& value) {
    QString out = value;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

// ASCII text passes unchanged; anything else becomes base64 words. 45 bytes give 60 base64
// characters, and with the 12 of the wrapper a word is 72 long, within RFC 2047's limit of 75.
// Arabic letters take two bytes each, so 22 of them (44 bytes) fill a word and the next one starts
// another.
QByteArray SmtpMailSender::encodeHeaderText(const QString& value) {
    const QString clean = stripLineBreaks(value);
    if (isAscii(clean)) {
        return clean.toUtf8();
    }
    // Encoded words of at most ~45 input bytes each, split on character
    // boundaries, so every line stays short.
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) {
            return;
        }
        if (!out.isEmpty()) {
            // A line break followed by a space continues the same header, and readers drop the gap
            // between neighbouring encoded words, so the text joins up again.
            out += "\r\n ";
        }
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < clean.size(); ++i) {
        QString one(clean[i]);
        // Both halves of a surrogate pair are converted together; a lone half has no UTF-8 form
        // and would become a replacement character.
        if (clean[i].isHighSurrogate() && i + 1 < clean.size()) {
            one += clean[++i];
        }
        const QByteArray bytes = one.toUtf8();
        if (chunk.size() + bytes.size() > 45) {
            flush();
        }
        chunk += bytes;
    }
    // The loop flushes only when a chunk would overflow, so the last one is still waiting here.
    flush();
    return out;
}

void SmtpMailSender::send(const SmtpServer& server, const OutgoingMail& mail, int timeoutMs) {
    static CurlGlobal global;
    const QString host = stripLineBreaks(server.host).trimmed();
    if (host.isEmpty()) {
        throw ServiceException(NetMessages::smtpHostEmpty());
    }
    const QString to = stripLineBreaks(mail.to).trimmed();
    if (to.isEmpty() || !to.contains(QLatin1Char('@'))) {
        throw ServiceException(NetMessages::invalidRecipient());
    }
    CurlHandles h;
    if (!h.curl) {
        throw ServiceException(NetMessages::mailClientStartFailed());
    }
    const bool loopback = HttpTransportPolicy::isLoopbackHost(host);
    // The colon marks an IPv6 address, which needs brackets to keep it apart from the port: ::1
    // with port 587 becomes [::1]:587.
    const QByteArray hostPart = host.contains(QLatin1Char(':')) ? "[" + host.toUtf8() + "]" : host.toUtf8();
    const QByteArray url =
        (server.ssl ? QByteArray("smtps://") : QByteArray("smtp://")) + hostPart + ":" + QByteArray::number(server.port);
    const QByteArray user = server.username.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray from = "<" + stripLineBreaks(mail.fromAddress).trimmed().toUtf8() + ">";
    const QByteArray rcpt = "<" + to.toUtf8() + ">";

    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h.curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h.curl, CURLOPT_URL, url.constData());
    // Keeps curl from using signals for its time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
    // This limit covers the whole transfer, connecting included.
    curl_easy_setopt(h.curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(h.curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(h.curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h.curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // With smtps TLS comes before any SMTP command, so the option matters only here. TRY carries
    // on in the clear when the server offers no STARTTLS; ALL fails with CURLE_USE_SSL_FAILED.
    if (!server.ssl) {
        // STARTTLS is required except towards this machine.
        curl_easy_setopt(h.curl, CURLOPT_USE_SSL, static_cast<long>(loopback ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    }
    // Without a user name no credentials are set, for servers that take mail without a login.
    if (!user.isEmpty()) {
        curl_easy_setopt(h.curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h.curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h.curl, CURLOPT_MAIL_FROM, from.constData());
    // The envelope recipient decides where the mail goes; the To header further down is only what
    // the reader sees.
    h.recipients = curl_slist_append(h.recipients, rcpt.constData());
    curl_easy_setopt(h.curl, CURLOPT_MAIL_RCPT, h.recipients);

    const QByteArray dateLine = "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    const QByteArray fromLine = "From: " + mailbox(mail.fromName, mail.fromAddress);
    const QByteArray toLine = "To: <" + to.toUtf8() + ">";
    const QByteArray subjectLine = "Subject: " + encodeHeaderText(mail.subject);
    const QString domain = mail.fromAddress.section(QLatin1Char('@'), 1).trimmed();
    const QByteArray messageId = "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() +
                                 "@" + stripLineBreaks(domain.isEmpty() ? QStringLiteral("localhost") : domain).toUtf8() +
                                 ">";
    // curl_slist_append copies the line and returns the list's head, which must be stored back
    // each time.
    h.headers = curl_slist_append(h.headers, dateLine.constData());
    h.headers = curl_slist_append(h.headers, fromLine.constData());
    h.headers = curl_slist_append(h.headers, toLine.constData());
    h.headers = curl_slist_append(h.headers, subjectLine.constData());
    h.headers = curl_slist_append(h.headers, messageId.constData());
    const QString replyTo = stripLineBreaks(mail.replyTo).trimmed();
    QByteArray replyLine;
    if (!replyTo.isEmpty()) {
        replyLine = "Reply-To: <" + replyTo.toUtf8() + ">";
        h.headers = curl_slist_append(h.headers, replyLine.constData());
    }
    // For a mail with a MIME body curl takes the message headers from this option, despite its
    // name.
    curl_easy_setopt(h.curl, CURLOPT_HTTPHEADER, h.headers);

    // multipart/mixed holding one multipart/alternative with text and HTML.
    h.mime = curl_mime_init(h.curl);
    curl_mime* alternative = curl_mime_init(h.curl);
    const QByteArray text = mail.textBody.toUtf8();
    const QByteArray html = mail.htmlBody.toUtf8();
    // Text comes before HTML because the parts of an alternative run from plainest to richest, and
    // readers pick the last one they can show.
    curl_mimepart* textPart = curl_mime_addpart(alternative);
    curl_mime_data(textPart, text.constData(), static_cast<size_t>(text.size()));
    curl_mime_type(textPart, "text/plain; charset=UTF-8");
    curl_mime_encoder(textPart, "base64");
    curl_mimepart* htmlPart = curl_mime_addpart(alternative);
    curl_mime_data(htmlPart, html.constData(), static_cast<size_t>(html.size()));
    curl_mime_type(htmlPart, "text/html; charset=UTF-8");
    curl_mime_encoder(htmlPart, "base64");
    curl_mimepart* container = curl_mime_addpart(h.mime);
    // From here the container owns the alternative, so freeing h.mime frees both.
    curl_mime_subparts(container, alternative);
    curl_mime_type(container, "multipart/alternative");
    h.inlineHeaders = curl_slist_append(h.inlineHeaders, "Content-Disposition: inline");
    // The 0 leaves the list's ownership here, which is why the CurlHandles destructor frees it.
    curl_mime_headers(container, h.inlineHeaders, 0);
    curl_easy_setopt(h.curl, CURLOPT_MIMEPOST, h.mime);

    const CURLcode rc = curl_easy_perform(h.curl);
    if (rc != CURLE_OK) {
        QString detail = QString::fromUtf8(errorBuffer).trimmed();
        // The buffer holds the more precise message, but curl does not fill it for every error;
        // the general text for the code then stands in.
        if (detail.isEmpty()) {
            detail = QString::fromUtf8(curl_easy_strerror(rc));
        }
        // The library's words go to the log; the user reads the program's.
        qWarning().noquote() << QStringLiteral("[RUZIDOV_SMTP] %1:%2: %3").arg(server.host).arg(server.port).arg(detail);
        throw ServiceException(refusalFor(rc));
    }
}
