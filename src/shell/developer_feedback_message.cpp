/*
 * Turns one feedback request into the pieces of a mail and into a chat link. Most fields are
 * trimmed where they are used, and the reply address and the context block are left out together
 * with their labels when blank. Text bound for mail headers loses its line breaks, text bound for
 * HTML goes through htmlEscape(), and chatUrl() percent-encodes the whole of chatText(). Nothing
 * is stored, so the methods can be called in any order.
 */
#include "shell/developer_feedback_message.h"

#include "net/smtp_mail_sender.h"

// For an English guest session and the store "Shop" the lines are "---", "Store: Shop", "Session:
// guest", "---"; the user name is then ignored.
QString DeveloperFeedbackMessage::appContextBlock(bool english, const QString& storeName, bool guestSession,
                                                  const QString& userDisplayName) {
    const QString store = english ? QStringLiteral("Store: ") + storeName
                                  : QStringLiteral("المتجر") + QStringLiteral(": ") + storeName;
    QString session;
    if (guestSession) {
        session = english ? QStringLiteral("Session: guest")
                          : QStringLiteral("الجلسة") + QStringLiteral(": ") + QStringLiteral("زائر");
    } else {
        // Trimming serves only the test for blank; a real name is shown as it was given.
        const QString user = userDisplayName.trimmed().isEmpty() ? QStringLiteral("-") : userDisplayName;
        session = (english ? QStringLiteral("Account: ") : QStringLiteral("الحساب: ")) + user;
    }
    return QStringList{QStringLiteral("---"), store, session, QStringLiteral("---")}.join(QLatin1Char('\n'));
}

// Drops white space and nothing else: "12 34-5" becomes "1234-5", with the dash kept.
QString DeveloperFeedbackMessage::digits(const DeveloperFeedbackRequest& r) {
    QString out;
    for (const QChar c : r.whatsAppNumber) {
        if (!c.isSpace()) {
            out.append(c);
        }
    }
    return out;
}

QString DeveloperFeedbackMessage::subject(const DeveloperFeedbackRequest& r) {
    const QString s = r.subject.trimmed();
    const QString text = s.isEmpty() ? QStringLiteral("RuziDov — ملاحظات من ") + r.name.trimmed()
                                     : QStringLiteral("RuziDov — ") + s;
    // A line break inside a header would start another header line. Stripping the finished text
    // covers the subject and the name alike.
    return SmtpMailSender::stripLineBreaks(text);
}

QString DeveloperFeedbackMessage::replyToHeader(const DeveloperFeedbackRequest& r) {
    // Breaks are removed before the trim, so blanks that stood next to them at the ends go too.
    // The "@" is the whole test; no further address syntax is checked.
    const QString e = SmtpMailSender::stripLineBreaks(r.replyEmail).trimmed();
    return e.contains(QLatin1Char('@')) ? e : QString();
}

QString DeveloperFeedbackMessage::textBody(const DeveloperFeedbackRequest& r) {
    QString b;
    b += QStringLiteral("الاسم: ") + r.name.trimmed() + QLatin1Char('\n');
    b += QStringLiteral("واتساب: ") + r.dialCode.trimmed() + QLatin1Char(' ') + digits(r) + QLatin1Char('\n');
    const QString reply = r.replyEmail.trimmed();
    if (!reply.isEmpty()) {
        b += QStringLiteral("بريد للرد: ") + reply + QLatin1Char('\n');
    }
    const QString context = r.contextBlock.trimmed();
    if (!context.isEmpty()) {
        // The leading line feed leaves an empty line between the contact lines and the context.
        b += QLatin1Char('\n') + context + QLatin1Char('\n');
    }
    b += QStringLiteral("\n---\n\n");
    b += r.message.trimmed() + QLatin1Char('\n');
    return b;
}

QString DeveloperFeedbackMessage::htmlEscape(const QString& text) {
    QString s = text;
    // Has to be first: done later, it would escape the "&" of the entities just inserted and turn
    // "<" into "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return s;
}

QString DeveloperFeedbackMessage::htmlBody(const DeveloperFeedbackRequest& r) {
    const QString name = htmlEscape(r.name.trimmed());
    const QString phone = htmlEscape(r.dialCode.trimmed() + QLatin1Char(' ') + digits(r));
    // Reply and context stay unescaped here and are escaped where they are inserted, so each is
    // escaped exactly once.
    const QString reply = r.replyEmail.trimmed();
    const QString context = r.contextBlock.trimmed();
    QStringList lines;
    lines << QStringLiteral("<div dir=\"rtl\" style=\"font-family:Segoe UI,Tahoma,sans-serif;font-size:14px\">");
    lines << QStringLiteral("<h2 style=\"color:#1e3a5f\">رسالة من RuziDov</h2>");
    QString table = QStringLiteral(
        "<table border=\"1\" cellpadding=\"10\" cellspacing=\"0\" style=\"border-collapse:collapse;max-width:720px\">");
    table += QStringLiteral("<tr><th align=\"right\">الاسم</th><td>") + name + QStringLiteral("</td></tr>");
    table += QStringLiteral("<tr><th align=\"right\">واتساب</th><td>") + phone + QStringLiteral("</td></tr>");
    if (!reply.isEmpty()) {
        table += QStringLiteral("<tr><th>بريد للرد</th><td>") + htmlEscape(reply) + QStringLiteral("</td></tr>");
    }
    table += QStringLiteral("</table>");
    lines << table;
    if (!context.isEmpty()) {
        lines << QStringLiteral("<h3>سياق التطبيق</h3>");
        // HTML folds line breaks into blanks; pre-wrap keeps the lines of the context and still
        // wraps long ones. The message below relies on the same style.
        lines << QStringLiteral("<pre style=\"white-space:pre-wrap\">") + htmlEscape(context) + QStringLiteral("</pre>");
    }
    lines << QStringLiteral("<h3>الرأي / التحسينات / التحديثات</h3>");
    lines << QStringLiteral("<p style=\"white-space:pre-wrap;line-height:1.5\">") + htmlEscape(r.message.trimmed()) +
                 QStringLiteral("</p>");
    lines << QStringLiteral("</div>");
    return lines.join(QLatin1Char('\n'));
}

// Carries the same fields as the mail in plain text. A blank subject gives a general heading, not
// the sender's name as in subject().
QString DeveloperFeedbackMessage::chatText(const DeveloperFeedbackRequest& r) {
    const QString s = r.subject.trimmed();
    const QString reply = r.replyEmail.trimmed();
    const QString context = r.contextBlock.trimmed();
    QString t;
    t += (s.isEmpty() ? QStringLiteral("🟦 رسالة من RuziDov") : QStringLiteral("🟦 الموضوع: ") + s) + QLatin1Char('\n');
    t += QLatin1Char('\n');
    t += QStringLiteral("الاسم: ") + r.name.trimmed() + QLatin1Char('\n');
    t += QStringLiteral("واتساب: ") + r.dialCode.trimmed() + QLatin1Char(' ') + digits(r) + QLatin1Char('\n');
    if (!reply.isEmpty()) {
        t += QStringLiteral("بريد للرد: ") + reply + QLatin1Char('\n');
    }
    if (!context.isEmpty()) {
        t += QLatin1Char('\n') + context + QLatin1Char('\n');
    }
    t += QLatin1Char('\n');
    t += QStringLiteral("— الرأي / الطلب —") + QLatin1Char('\n');
    t += r.message.trimmed() + QLatin1Char('\n');
    return t;
}

QUrl DeveloperFeedbackMessage::chatUrl(const QString& supportChatAddress, const DeveloperFeedbackRequest& r) {
    // Encodes everything but letters, digits and "-._~", so an "&", "#" or line feed in the
    // message cannot end the parameter; a line feed becomes "%0A". Arabic text is encoded from its
    // UTF-8 bytes.
    const QByteArray encoded = QUrl::toPercentEncoding(chatText(r));
    // The text is already encoded, hence fromEncoded(). The address must not bring a query of its
    // own, as "?text=" is appended as it stands. Strict mode gives an invalid URL for a malformed
    // address, which openWhatsAppWithFeedback() tests for.
    return QUrl::fromEncoded(supportChatAddress.trimmed().toUtf8() + "?text=" + encoded, QUrl::StrictMode);
}
