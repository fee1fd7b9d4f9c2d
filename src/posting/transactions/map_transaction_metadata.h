#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

// The metadata of a document in transit.
class MapTransactionMetadata {
public:
    qint64 payloadSchemaVersion = 1;
    std::optional<QString> originDeviceId;
    std::optional<QString> occurredAt;
    OrderedJson extras = OrderedJson::object();

    // Schema version read tolerantly with fallback 1; the two optional texts
    // are trimmed and absent when empty; every other key goes to extras.
    static MapTransactionMetadata fromJson(const OrderedJson& map);
    // "payload_schema_version", the optional texts only when present, then
    // the extras in their order.
    OrderedJson toJson() const;

    const OrderedJson& extra(const char* key) const;
};
