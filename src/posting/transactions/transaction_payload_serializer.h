#pragma once

#include "foundation/ordered_json.h"

#include <QString>

class MapTransactionAggregate;

// Builds the envelope stored as the payload of a document outbox row.
class TransactionPayloadSerializer {
public:
    // {"payload_schema_version": 1, "operation", "client_row_version",
    // "aggregate"} in this order; the schema version is always 1.
    static OrderedJson envelope(const MapTransactionAggregate& aggregate, qint64 clientRowVersion,
                                const QString& operation);
};
