/*
 * Wraps an aggregate's JSON with the operation and the client's row version.
 */
#include "posting/transactions/transaction_payload_serializer.h"

#include "posting/transactions/map_transaction_aggregate.h"

OrderedJson TransactionPayloadSerializer::envelope(const MapTransactionAggregate& aggregate, qint64 clientRowVersion,
                                                   const QString& operation) {
    OrderedJson out = JsonText::object(4);
    // This is the envelope's own version; the metadata inside the aggregate carries a separate key
    // of the same name.
    out["payload_schema_version"] = 1;
    out["operation"] = operation.toStdString();
    out["client_row_version"] = clientRowVersion;
    out["aggregate"] = aggregate.toJson();
    return out;
}
