/*
 * Delivers a feedback request by mail and falls back to opening a prefilled chat. tryMail() loads
 * the settings, composes and sends, and reports the result as a value; complete() turns that value
 * into the final outcome and opens the chat unless the mail was sent. The attempt is all that
 * passes between the two, so they can run on different threads, with tryMail() first. The opener
 * is held by reference and must outlive the service.
 */
#include "shell/developer_feedback_service.h"

#include "shell/maker_endpoints.h"
#include "platform/url_opener.h"
#include "foundation/service_exception.h"

#include <QDebug>

DeveloperFeedbackService::DeveloperFeedbackService(UrlOpener& opener) : DeveloperFeedbackService(opener, Options{}) {}

DeveloperFeedbackService::DeveloperFeedbackService(UrlOpener& opener, Options options)
    : _opener(opener), _options(std::move(options)) {
    // From here on loadSettings is set, so tryMail() calls it without a test; a caller can supply
    // its own source through the options.
    if (!_options.loadSettings) {
        _options.loadSettings = [] { return SmtpActivationConfig::tryLoad(); };
    }
}

QString DeveloperFeedbackService::mailbox() const {
    // An override of blanks alone counts as none.
    return _options.feedbackMailbox.trimmed().isEmpty() ? MakerEndpoints::current().feedbackMailbox
                                                        : _options.feedbackMailbox.trimmed();
}

QString DeveloperFeedbackService::chatAddress() const {
    return _options.supportChatAddress.trimmed().isEmpty() ? MakerEndpoints::current().supportChatUrl()
                                                           : _options.supportChatAddress.trimmed();
}

SmtpServer DeveloperFeedbackService::smtpServerFrom(const SmtpActivationConfig& settings) {
    SmtpServer s;
    s.host = settings.smtpHost;
    s.port = settings.smtpPort;
    s.ssl = settings.smtpSsl;
    s.username = settings.smtpUsername;
    s.password = settings.smtpPassword;
    // The host is compared without regard to case, so here just its spelling changes:
    // "SMTP.Gmail.com" becomes "smtp.gmail.com". Port, SSL flag and credentials stay as the
    // settings gave them.
    if (s.host.compare(QLatin1String("smtp.gmail.com"), Qt::CaseInsensitive) == 0 && s.port == 587 && !s.ssl &&
        !s.username.isEmpty() && !s.password.isEmpty()) {
        s.host = s.host.toLower();
    }
    return s;
}

QString DeveloperFeedbackService::cutErrorText(const QString& text) {
    // Exactly 200 characters pass unchanged; 201 become the first 200 plus "…". The size counts
    // UTF-16 units, so an emoji counts as two.
    if (text.size() <= 200) {
        return text;
    }
    return text.left(200) + QStringLiteral("…");
}

OutgoingMail DeveloperFeedbackService::composeMail(const SmtpActivationConfig& settings,
                                                   const DeveloperFeedbackRequest& request) const {
    OutgoingMail mail;
    mail.fromAddress = settings.fromAddress;
    mail.fromName = settings.fromName;
    mail.to = mailbox();
    mail.subject = DeveloperFeedbackMessage::subject(request);
    // The mail leaves from the address in the settings, so the owner's own address can travel only
    // here and in the bodies.
    mail.replyTo = DeveloperFeedbackMessage::replyToHeader(request);
    mail.textBody = DeveloperFeedbackMessage::textBody(request);
    mail.htmlBody = DeveloperFeedbackMessage::htmlBody(request);
    return mail;
}

// Does not touch the opener, which is left to complete() on the UI thread.
DeveloperFeedbackMailAttempt DeveloperFeedbackService::tryMail(const DeveloperFeedbackRequest& request) const {
    DeveloperFeedbackMailAttempt attempt;
    std::optional<SmtpActivationConfig> settings;
    try {
        settings = _options.loadSettings();
    } catch (...) {
        // Settings that cannot be read are treated like missing ones: the attempt becomes
        // NoSettings and carries no error text.
        settings.reset();
    }
    if (!settings || !settings->enabled) {
        attempt.kind = DeveloperFeedbackMailAttempt::Kind::NoSettings;
        return attempt;
    }
    try {
        // Returning without an exception is what counts as sent; composing the mail is inside the
        // try as well, so a failure there is reported the same way.
        SmtpMailSender::send(smtpServerFrom(*settings), composeMail(*settings, request), _options.smtpTimeoutMs);
        attempt.kind = DeveloperFeedbackMailAttempt::Kind::Sent;
    } catch (const ServiceException& e) {
        attempt.kind = DeveloperFeedbackMailAttempt::Kind::Failed;
        attempt.error = e.message();
    } catch (const std::exception& e) {
        attempt.kind = DeveloperFeedbackMailAttempt::Kind::Failed;
        attempt.error = QString::fromUtf8(e.what());
    }
    if (attempt.kind == DeveloperFeedbackMailAttempt::Kind::Failed) {
        qDebug().noquote() << "sendDeveloperFeedbackEmail: " + attempt.error + QLatin1Char('\n');
    }
    return attempt;
}

// A sent mail never opens the chat, so the feedback does not go out twice. When the chat does not
// open either, the outcome tells missing settings (SmtpMissing) from a failed send (Failed).
DeveloperFeedbackSendOutcome DeveloperFeedbackService::complete(const DeveloperFeedbackMailAttempt& attempt,
                                                                const DeveloperFeedbackRequest& request) {
    using Kind = DeveloperFeedbackSendOutcome::Kind;
    DeveloperFeedbackSendOutcome outcome;
    switch (attempt.kind) {
    case DeveloperFeedbackMailAttempt::Kind::Sent:
        outcome.kind = Kind::Sent;
        return outcome;
    case DeveloperFeedbackMailAttempt::Kind::NoSettings:
        outcome.kind = openWhatsAppWithFeedback(request) ? Kind::SentViaWhatsApp : Kind::SmtpMissing;
        return outcome;
    case DeveloperFeedbackMailAttempt::Kind::Failed:
        if (openWhatsAppWithFeedback(request)) {
            // The mail error is dropped here, as the message is filled only when both ways failed.
            outcome.kind = Kind::SentViaWhatsApp;
        } else {
            outcome.kind = Kind::Failed;
            outcome.message = cutErrorText(attempt.error);
        }
        return outcome;
    }
    return outcome;
}

DeveloperFeedbackSendOutcome DeveloperFeedbackService::sendDeveloperFeedbackEmail(const DeveloperFeedbackRequest& request) {
    // Both halves run on the calling thread, which therefore waits for the SMTP exchange.
    return complete(tryMail(request), request);
}

bool DeveloperFeedbackService::openWhatsAppWithFeedback(const DeveloperFeedbackRequest& request) {
    try {
        const QUrl url = DeveloperFeedbackMessage::chatUrl(chatAddress(), request);
        if (!url.isValid()) {
            // Caught below, so a malformed address is logged and answered with false like other
            // failures.
            throw std::runtime_error("invalid chat address");
        }
        // True reports that the opener took the address; whether the user then sends the chat
        // message is not known here.
        return _opener.openUrl(url);
    } catch (const std::exception& e) {
        qDebug().noquote() << "developer_feedback whatsapp fallback failed: " + QString::fromUtf8(e.what()) +
                                  QLatin1Char('\n');
        return false;
    }
}
