#pragma once

#include <QString>

// Where and how mail is sent. Insecure connections are not allowed: with
// `ssl` the connection is TLS from the start (smtps), otherwise STARTTLS is
// required; certificates are always checked. Only a server on this machine
// (loopback) may be spoken to without TLS, which the tests use.
struct SmtpServer {
    QString host;
    int port = 587;
    bool ssl = false;
    QString username;
    QString password;
};

struct OutgoingMail {
    QString fromAddress;
    QString fromName;
    QString to;
    QString subject;
    QString replyTo; // empty: no Reply-To header
    QString textBody;
    QString htmlBody;
};

// Sends one mail with a plain-text and an HTML alternative through libcurl.
// Header values (subject, names, addresses) are stripped of CR and LF so no
// header can be injected. Never logs the password.
class SmtpMailSender {
public:
    static constexpr int kDefaultTimeoutMs = 60000;

    // Throws ServiceException with the transport's error text on failure.
    static void send(const SmtpServer& server, const OutgoingMail& mail, int timeoutMs = kDefaultTimeoutMs);

    static QString stripLineBreaks(const QString& value);
    // RFC 2047 encoded word for non-ASCII header text.
    static QByteArray encodeHeaderText(const QString& value);
};
