#pragma once

#include "foundation/ordered_json.h"

#include <QString>

// Makes request and response bodies safe to keep in a diagnostic: a JSON
// body keeps its shape with the value of every sensitive key (authorization,
// password, token, secret, api key, cookie, card, pin, …) replaced by
// "<redacted>" at any depth; text that is not JSON has its bearer tokens and
// "password=…"/"token=…" pairs masked. What is longer than 16384 characters
// is cut there and marked "<truncated>". A body that is not JSON is noted on
// the console as "[ZORV_SYNC_DIAGNOSTIC_BODY_PARSE] ".
class CloudDiagnosticSanitizer {
public:
    static constexpr int kMaxChars = 16384;

    // A sanitized JSON value, or a (masked, possibly cut) text.
    static OrderedJson body(const QString& text);
    static OrderedJson sanitize(const OrderedJson& value, const QString& key = {});
    static bool isSensitiveKey(const QString& key);
    // The JSON text of a value; its plain form, with a diagnostic line on the
    // console, when it has no strict JSON form (text that is not UTF-8).
    static QString encode(const OrderedJson& value);
    // The same with the console line's prefix given.
    static QString jsonOrPlain(const OrderedJson& value, const QString& diagnosticPrefix);
    // Bearer tokens and secret pairs in free text.
    static QString maskText(const QString& text);
};
