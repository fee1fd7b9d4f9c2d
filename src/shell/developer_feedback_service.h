#pragma once

#include "cloud/smtp_activation_config.h"
#include "shell/developer_feedback_message.h"
#include "net/smtp_mail_sender.h"

#include <functional>
#include <optional>

class UrlOpener;

// How a feedback message went out.
struct DeveloperFeedbackSendOutcome {
    enum class Kind {
        Sent,            // handed to the SMTP server
        SentViaWhatsApp, // the chat with the filled-in message was opened
        SmtpMissing,     // no usable mail settings and the chat did not open
        Failed,          // sending failed and the chat did not open
    };
    Kind kind = Kind::Sent;
    QString message; // Failed: the error text, at most 200 characters and "…"
};

// The mail half of a feedback send, which may run on a worker thread.
struct DeveloperFeedbackMailAttempt {
    enum class Kind { NoSettings, Sent, Failed };
    Kind kind = Kind::NoSettings;
    QString error;
};

// Sends the owner's feedback to the developer: by e-mail through the mail
// settings file's SMTP server, else (no settings, switched off, or sending
// failed) by opening the messaging app's chat with the support number and
// the whole message filled in.
//
// The feedback dialog runs tryMail() on a worker thread and then complete()
// on the UI thread (the chat is opened there); sendDeveloperFeedbackEmail()
// does both in one call.
class DeveloperFeedbackService {
public:
    struct Options {
        int smtpTimeoutMs = SmtpMailSender::kDefaultTimeoutMs;
        std::function<std::optional<SmtpActivationConfig>()> loadSettings;
        // The recipient and the support chat; empty: MakerEndpoints.
        QString feedbackMailbox;
        QString supportChatAddress;
    };

    explicit DeveloperFeedbackService(UrlOpener& opener);
    DeveloperFeedbackService(UrlOpener& opener, Options options);

    DeveloperFeedbackSendOutcome sendDeveloperFeedbackEmail(const DeveloperFeedbackRequest& request);

    DeveloperFeedbackMailAttempt tryMail(const DeveloperFeedbackRequest& request) const;
    DeveloperFeedbackSendOutcome complete(const DeveloperFeedbackMailAttempt& attempt,
                                          const DeveloperFeedbackRequest& request);

    bool openWhatsAppWithFeedback(const DeveloperFeedbackRequest& request);
    OutgoingMail composeMail(const SmtpActivationConfig& settings, const DeveloperFeedbackRequest& request) const;

    static SmtpServer smtpServerFrom(const SmtpActivationConfig& settings);
    static QString cutErrorText(const QString& text);

private:
    QString mailbox() const;
    QString chatAddress() const;

    UrlOpener& _opener;
    Options _options;
};
