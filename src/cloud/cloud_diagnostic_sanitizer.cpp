/*
 * Replaces sensitive parts of diagnostic text and JSON with a marker. body() takes raw text: when
 * it parses as JSON, sanitize() walks it, judging members by key and passing strings to
 * maskText(); otherwise maskText() treats the text as a whole. The result is shortened last.
 * encode() and jsonOrPlain() only turn JSON into text and mask nothing, so their input must have
 * been through sanitize() first.
 */
#include "cloud/cloud_diagnostic_sanitizer.h"

#include <QDebug>
#include <QRegularExpression>
#include <typeinfo>

namespace {

const QString kRedacted = QStringLiteral("<redacted>");

} // namespace

bool CloudDiagnosticSanitizer::isSensitiveKey(const QString& key) {
    // Matches anywhere in the key and in any letter case: "userToken" is caught, and so is
    // "shipping", which contains "pin".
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
    // Bearer values go first. For "token: Bearer abc" the pair pattern takes only the word up to
    // the space, so run first it would remove "Bearer" and leave "abc" standing with nothing to
    // mark it.
    masked.replace(bearer, QStringLiteral("\\1") + kRedacted);
    // Group 1 keeps the key, separator and opening quote, and the value ends at a delimiter:
    // "token=ab12&page=2" becomes "token=<redacted>&page=2".
    masked.replace(pair, QStringLiteral("\\1") + kRedacted);
    return masked;
}

OrderedJson CloudDiagnosticSanitizer::sanitize(const OrderedJson& value, const QString& key) {
    // Comes before the type checks, so a whole object or array under a sensitive key is replaced
    // by the marker.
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
            // Items are passed without a key; a sensitive key over the array has already replaced
            // all of it above.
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

QString CloudDiagnosticSanitizer::jsonOrPlain(const OrderedJson& value, const QString& diagnosticPrefix) {
    // dump() throws when a string is not valid UTF-8; the diagnostic is then written by
    // JsonText::dumpCompact instead of being lost.
    try {
        return QString::fromStdString(value.dump());
    } catch (const std::exception& e) {
        qCritical().noquote() << diagnosticPrefix + QString::fromLatin1(typeid(e).name()) + QStringLiteral(": ") +
                                     QString::fromUtf8(e.what()) + QLatin1Char('\n');
        return QString::fromUtf8(JsonText::dumpCompact(value));
    }
}

QString CloudDiagnosticSanitizer::encode(const OrderedJson& value) {
    return jsonOrPlain(value, QStringLiteral("[ZORV_SYNC_DIAGNOSTIC_ENCODING_ERROR] "));
}

OrderedJson CloudDiagnosticSanitizer::body(const QString& text) {
    QString error;
    const auto parsed = JsonText::parse(text.toUtf8(), &error);
    if (!parsed) {
        // The parser's words may quote the body: they are masked like it.
        qWarning().noquote() << QStringLiteral("[ZORV_SYNC_DIAGNOSTIC_BODY_PARSE] FormatException: ") +
                                    maskText(error.left(200)) + QLatin1Char('\n');
    }
    const OrderedJson clean = parsed ? sanitize(*parsed) : OrderedJson(maskText(text).toStdString());
    // A string is measured as it is, since encoding it would add quotes and escapes to its length.
    const QString asText = clean.is_string() ? QString::fromStdString(clean.get<std::string>()) : encode(clean);
    // The cut follows the masking because shortened JSON would no longer parse and could not be
    // judged by its keys. An object that is too long comes back as a string.
    if (asText.size() > kMaxChars) {
        return (asText.left(kMaxChars) + QStringLiteral("<truncated>")).toStdString();
    }
    return clean;
}
