/*
 * Turns response bytes into text, and text into a JSON object. Bytes pass through maybeGunzipBytes
 * and a strict UTF-8 decode; the text is then trimmed, turned away if it opens like a web page,
 * and parsed whole. Only when that parse reports a syntax error is the first balanced brace group
 * cut out and parsed on its own. No state is kept between calls.
 */
#include "net/http_response_text.h"

#include "foundation/maybe_gunzip_bytes.h"

#include <QStringDecoder>

QString httpBodyUtf8Text(const QByteArray& body) {
    const QByteArray bytes = maybeGunzipBytes(body);
    if (bytes.isEmpty()) {
        return {};
    }
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next chunk.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so hasError() must be asked after
    // this line.
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError()) {
        return text;
    }
    return QString::fromLatin1(bytes);
}

QString httpResponseUtf8Text(const HttpResponse& response) { return httpBodyUtf8Text(response.body); }

bool httpResponseLooksLikeHtml(const QString& text) {
    for (const QChar c : text) {
        if (c.isSpace()) {
            continue;
        }
        return c == QLatin1Char('<');
    }
    return false;
}

namespace {
// isSpace() does not cover U+FEFF; left in place, a leading mark would hide a "<" from the HTML
// test.
bool isTrimmable(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

QString trimBlanksAndBom(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmable(text[start])) {
        ++start;
    }
    while (end > start && isTrimmable(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

enum class ParseResult { Object, OtherValue, NotJson, OtherFailure };

// NotJson is kept apart from OtherFailure because it alone leads tryDecodeJsonMap to a second
// attempt.
ParseResult parseJson(const QString& text, OrderedJson& out) {
    try {
        const QByteArray utf8 = text.toUtf8();
        out = OrderedJson::parse(utf8.constBegin(), utf8.constEnd());
        return out.is_object() ? ParseResult::Object : ParseResult::OtherValue;
    } catch (const nlohmann::json::parse_error&) {
        return ParseResult::NotJson;
    } catch (...) {
        return ParseResult::OtherFailure;
    }
}
} // namespace

std::optional<QString> extractFirstJsonObject(const QString& text) {
    const qsizetype start = text.indexOf(QLatin1Char('{'));
    if (start < 0) {
        return std::nullopt;
    }
    int depth = 0;
    bool inString = false;
    bool escape = false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (escape) {
                escape = false;
            } else if (c == QLatin1Char('\\')) {
                escape = true;
            } else if (c == QLatin1Char('"')) {
                inString = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            // The scan starts on a brace, so depth is 1 or more here. From x {"a":"}"} y the
            // result is {"a":"}"}, the quoted brace being skipped.
            if (depth == 1) {
                return text.mid(start, i - start + 1);
            }
            --depth;
        }
    }
    return std::nullopt;
}

std::optional<OrderedJson> tryDecodeJsonMap(const QString& text) {
    const QString trimmed = trimBlanksAndBom(text);
    if (trimmed.isEmpty() || httpResponseLooksLikeHtml(trimmed)) {
        return std::nullopt;
    }
    OrderedJson value;
    switch (parseJson(trimmed, value)) {
    case ParseResult::Object:
        return value;
    // Valid JSON such as [{"a":1}] ends here; its inner object is not dug out.
    case ParseResult::OtherValue:
    case ParseResult::OtherFailure:
        return std::nullopt;
    case ParseResult::NotJson:
        break;
    }
    const auto inner = extractFirstJsonObject(trimmed);
    if (!inner) {
        return std::nullopt;
    }
    if (parseJson(*inner, value) == ParseResult::Object) {
        return value;
    }
    return std::nullopt;
}

std::optional<OrderedJson> tryDecodeJsonMapFromResponse(const HttpResponse& response) {
    return tryDecodeJsonMap(httpResponseUtf8Text(response));
}
