#pragma once

#include <QString>
#include <QUrl>

// What the owner filled in on the feedback form, plus the context block.
struct DeveloperFeedbackRequest {
    QString contextBlock;
    QString replyEmail;
    QString dialCode = QStringLiteral("+970");
    QString message;
    QString name;
    QString subject;
    QString whatsAppNumber;
};

// Builds the feedback mail (subject, text and HTML bodies) and the
// messaging-app chat text and address. Plain functions of the request.
class DeveloperFeedbackMessage {
public:
    // "---", the store line, the session line, "---", in the interface's
    // language; the account line names the signed-in user ("-" if none).
    static QString appContextBlock(bool english, const QString& storeName, bool guestSession,
                                   const QString& userDisplayName);

    // The WhatsApp number with all white space removed.
    static QString digits(const DeveloperFeedbackRequest& r);
    // "RuziDov — " and the subject, or "RuziDov — ملاحظات من " and the name;
    // never holds a line break.
    static QString subject(const DeveloperFeedbackRequest& r);
    static QString textBody(const DeveloperFeedbackRequest& r);
    static QString htmlBody(const DeveloperFeedbackRequest& r);
    // The trimmed reply e-mail when it holds "@", else empty; no line breaks.
    static QString replyToHeader(const DeveloperFeedbackRequest& r);

    static QString chatText(const DeveloperFeedbackRequest& r);
    // <support chat address>?text=<chat text as one URI component>
    static QUrl chatUrl(const QString& supportChatAddress, const DeveloperFeedbackRequest& r);

    // "&" first, then "<", ">" and the double quote.
    static QString htmlEscape(const QString& text);
};
