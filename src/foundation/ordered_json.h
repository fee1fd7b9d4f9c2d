#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

using OrderedJson = nlohmann::ordered_json;

// Helpers around nlohmann::ordered_json: files whose key order, indentation
// and number form matter (backups, settings, payloads) are written with it.
class JsonText {
public:
    // Deepest nesting a parsed text may have.
    static constexpr int kMaxDepth = 512;

    // Parses text in time linear in its size (objects with many keys
    // included; a duplicate key keeps its first place and its last value); a
    // leading UTF-8 byte-order mark is dropped. None when the text is not
    // JSON or nests deeper than kMaxDepth.
    static std::optional<OrderedJson> parse(const QByteArray& bytes, QString* error = nullptr);
    // Like parse, but only a JSON object counts.
    static std::optional<OrderedJson> parseObject(const QByteArray& bytes, QString* error = nullptr);
    // Two-space indented text, non-ASCII kept as UTF-8.
    static QByteArray dumpIndented(const OrderedJson& value, int indent = 2);
    static QByteArray dumpCompact(const OrderedJson& value);

    static QString toQString(const OrderedJson& value, const QString& fallback = {});
    static OrderedJson fromQString(const QString& text);
};
