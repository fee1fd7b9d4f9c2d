#include "cloud/cloud_diagnostic_sanitizer.h"

#include <QRegularExpression>

namespace {

const QString kRedacted = QStringLiteral("<redacted>");

} // namespace

bool CloudDiagnosticSanitizer::isSensitiveKey(const QString& key) {
    static const QRegularExpression sensitive(
        QStringLiteral("(authorization|password|passcode|token|secret|api[_-]?key|cookie|card|cvv|pin|"
                       "private[_-]?key|refresh[_-]?token|access[_-]?token)"),
        QRegularExpression::CaseInsensitiveOption);
    return sensitive.match(key).hasMatch();
}

QString CloudDiagnosticSanitizer::maskText(const QString& text) {
    static const QRegularExpression bearer(QStringLiteral("(bearer\\s+)[A-Za-z0-9._~+/=-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    // key=value or key: value, also quoted, for the sensitive words.
    static const QRegularExpression pair(
        QStringLiteral("((?:password|passcode|token|secret|api[_-]?key|access[_-]?token|refresh[_-]?token|cookie)"
                       "[\"']?\\s*[=:]\\s*[\"']?)[^\\s&\"',;}]+"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(bearer, QStringLiteral("\\1") + kRedacted);
    masked.replace(pair, QStringLiteral("\\1") + kRedacted);
    return masked;
}

OrderedJson CloudDiagnosticSanitizer::sanitize(const OrderedJson& value, const QString& key) {
    if (!key.isEmpty() && isSensitiveKey(key)) {
        return kRedacted.toStdString();
    }
    if (value.is_object()) {
        OrderedJson out = OrderedJson::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            out[it.key()] = sanitize(it.value(), QString::fromStdString(it.key()));
        }
        return out;
    }
    if (value.is_array()) {
        OrderedJson out = OrderedJson::array();
        for (const auto& item : value) {
            out.push_back(sanitize(item));
        }
        return out;
    }
    if (value.is_string()) {
        // A text value may itself carry a header or a query string.
        return maskText(QString::fromStdString(value.get<std::string>())).toStdString();
    }
    return value;
}

OrderedJson CloudDiagnosticSanitizer::body(const QString& text) {
    const auto parsed = JsonText::parse(text.toUtf8());
    const OrderedJson clean = parsed ? sanitize(*parsed) : OrderedJson(maskText(text).toStdString());
    const QString asText = clean.is_string() ? QString::fromStdString(clean.get<std::string>())
                                             : QString::fromUtf8(JsonText::dumpCompact(clean));
    if (asText.size() > kMaxChars) {
        return (asText.left(kMaxChars) + QStringLiteral("<truncated>")).toStdString();
    }
    return clean;
}
