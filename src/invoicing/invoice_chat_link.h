#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The chat that sends a saved invoice's message to its partner: the
// partner's phone as plain ASCII digits (spaces, signs and other digits
// dropped) in a wa.me link, the message as its "text".
class InvoiceChatLink {
public:
    // None when the phone holds no ASCII digit.
    static std::optional<QUrl> chatUrl(const QString& phone, const QString& message);
};
