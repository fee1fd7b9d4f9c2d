#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <string>

// Tolerant readers of values that arrive in document maps and effect JSON:
// numbers are taken as numbers, else parsed from their text, else a fallback;
// optional texts are trimmed and an empty text counts as none.
class PostingValues {
public:
    // The value's text form: strings as they are, null (or a missing value)
    // as the empty text, numbers in their shortest form, booleans as
    // "true"/"false", lists and maps as compact JSON.
    static QString text(const OrderedJson& value);
    // Integer reading: integers unchanged, other numbers truncated toward
    // zero, anything else parsed from its text as a decimal integer; the
    // fallback when that fails.
    static qint64 asInt(const OrderedJson& value, qint64 fallback = 0);
    // Number reading: numbers as doubles, anything else parsed from its
    // text; 0 (or the fallback) when the text is no finite number.
    static double asDouble(const OrderedJson& value, double fallback = 0.0);
    // None for null or missing; otherwise the trimmed text form, none when
    // that is empty.
    static std::optional<QString> optionalString(const OrderedJson& value);
    // True only for the JSON boolean true.
    static bool isTrue(const OrderedJson& value);

    // Member access that treats a missing key (or a non-object) as null.
    static const OrderedJson& member(const OrderedJson& object, const char* key);
    static QString textMember(const OrderedJson& object, const char* key);
    // The same, but the fallback when the member is null or missing.
    static QString textMemberOr(const OrderedJson& object, const char* key, const QString& fallback);

    // A stored column value as JSON: null for null, doubles and integers as
    // numbers, anything else as its text.
    static OrderedJson fromStored(const QVariant& value);
    static OrderedJson json(const QString& text);
    static OrderedJson json(const std::optional<QString>& text);
    // The text as UTF-8 bytes, for the keys and values of a JSON payload.
    static std::string utf8(const QString& text);
};
