#pragma once

#include "foundation/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One backup kept on the cloud account's server, as its list reports it.
struct SubscriberBackupRecord {
    QString id;
    std::optional<QDateTime> createdAt; // local time
    qint64 sizeBytes = 0;
    QString sha256; // as sent; either case
    QString label;
    QString devicePlatform;
    QString deviceLabel;

    // Throws std::runtime_error when a text member holds another type.
    static SubscriberBackupRecord fromJson(const OrderedJson& json);
    // An integer as is, a number truncated toward zero, a text parsed as a
    // decimal integer; anything else (and a missing key) is 0.
    static qint64 integerOf(const OrderedJson& json, const char* key);
    // Whether an id may be used in a request path: 1 to 128 characters of
    // A-Z, a-z, 0-9, "_" and "-". A record with another id is not listed.
    static bool isSafeId(const QString& id);
};
