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
    // Parses text; a leading UTF-8 byte-order mark is dropped. None when the
    // text is not JSON.
    static std::optional<OrderedJson> parse(const QByteArray& bytes, QString* error = nullptr);
    // Like parse, but only a JSON object counts.
    static std::optional<OrderedJson> parseObject(const QByteArray& bytes, QString* error = nullptr);
    // Two-space indented text, non-ASCII kept as UTF-8.
    static QByteArray dumpIndented(const OrderedJson& value, int indent = 2);
    static QByteArray dumpCompact(const OrderedJson& value);

    static QString toQString(const OrderedJson& value, const QString& fallback = {});
    static OrderedJson fromQString(const QString& text);
};
