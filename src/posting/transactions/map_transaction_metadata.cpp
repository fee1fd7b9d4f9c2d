/*
 * Reads document metadata into one version number, two optional texts and a bag of other keys, and
 * writes it back. Absence survives the round trip: an optional text that was not set is left out
 * of the JSON instead of being written as null or empty.
 */
#include "posting/transactions/map_transaction_metadata.h"

#include "posting/posting_values.h"

MapTransactionMetadata MapTransactionMetadata::fromJson(const OrderedJson& map) {
    MapTransactionMetadata m;
    m.payloadSchemaVersion = PostingValues::asInt(PostingValues::member(map, "payload_schema_version"), 1);
    m.originDeviceId = PostingValues::optionalString(PostingValues::member(map, "origin_device_id"));
    m.occurredAt = PostingValues::optionalString(PostingValues::member(map, "occurred_at"));
    m.extras = JsonText::object(map.is_object() ? map.size() : 0);
    if (map.is_object()) {
        for (auto it = map.begin(); it != map.end(); ++it) {
            const std::string& key = it.key();
            // Known keys stay out of extras; otherwise the last loop of toJson would overwrite the
            // typed values with the ones first read.
            if (key != "payload_schema_version" && key != "origin_device_id" && key != "occurred_at") {
                m.extras[key] = it.value();
            }
        }
    }
    return m;
}

OrderedJson MapTransactionMetadata::toJson() const {
    OrderedJson out = JsonText::object(3 + extras.size());
    out["payload_schema_version"] = payloadSchemaVersion;
    if (originDeviceId) {
        out["origin_device_id"] = originDeviceId->toStdString();
    }
    if (occurredAt) {
        out["occurred_at"] = occurredAt->toStdString();
    }
    // {"occurred_at": "  ", "note": "x"} comes back as {"payload_schema_version": 1, "note": "x"}.
    for (auto it = extras.begin(); it != extras.end(); ++it) {
        out[it.key()] = it.value();
    }
    return out;
}

const OrderedJson& MapTransactionMetadata::extra(const char* key) const { return PostingValues::member(extras, key); }
