#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <cstddef>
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

    // An empty object with room for `keys` members, or an empty list with
    // room for `items`. An ordered object keeps its members in one vector of
    // pairs whose key is const: each time it grows, every member is copied,
    // values and all, so an object that takes large members (a payload's
    // lines and movements) is given its room first.
    static OrderedJson object(std::size_t keys);
    static OrderedJson array(std::size_t items);

    static QString toQString(const OrderedJson& value, const QString& fallback = {});
    static OrderedJson fromQString(const QString& text);
};
