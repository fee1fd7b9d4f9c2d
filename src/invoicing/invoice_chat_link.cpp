/*
 * Turns a phone and a message into a chat link, or into nothing when no usable digit is left.
 */
#include "invoicing/invoice_chat_link.h"

#include <QUrlQuery>

std::optional<QUrl> InvoiceChatLink::chatUrl(const QString& phone, const QString& message) {
    QString digits;
    for (const QChar c : phone) {
        if (c.isDigit() && c.unicode() < 128) {
            digits.append(c);
        }
    }
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    QUrl chat(QStringLiteral("https://wa.me/") + digits);
    QUrlQuery query;
    // Encoded beforehand, so an "&" or "#" in the message stays inside the text item instead of
    // ending it.
    query.addQueryItem(QStringLiteral("text"), QString::fromLatin1(QUrl::toPercentEncoding(message)));
    chat.setQuery(query);
    return chat;
}
