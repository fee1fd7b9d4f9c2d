/*
 * Builds the JSON of a committed warehouse transfer and hands it to the outbox writer as one
 * entry. Data runs one way: transferAggregate joins header, lines and metadata, pushEnvelope wraps
 * that aggregate, and record puts the result in the entry. The functions share no state, so the
 * transfer has to arrive complete, and record belongs after its commit.
 */
#include "inventory/warehouse_transfer_outbox.h"

#include "storage/database_service.h"
#include "cloud/outbox/device_identity_store.h"
#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "posting/transactions/map_transaction_aggregate.h"
#include "posting/transactions/transaction_payload_serializer.h"
#include "foundation/local_timestamp.h"

// The line id goes out twice, under "line_id" and "id", so a change to one key's value has to be
// made to the other.
OrderedJson WarehouseTransferOutbox::linePayload(const QString& lineId, const QString& productId, double quantity) {
    OrderedJson line = OrderedJson::object();
    line["line_id"] = lineId.toStdString();
    line["id"] = lineId.toStdString();
    line["product_id"] = productId.toStdString();
    line["quantity"] = quantity;
    return line;
}

OrderedJson WarehouseTransferOutbox::transferAggregate(const Transfer& t) {
    OrderedJson header = OrderedJson::object();
    header["id"] = t.transferId.toStdString();
    header["company_id"] = t.organizationId.toStdString();
    header["branch_id"] = t.branchId.toStdString();
    header["document_type"] = "warehouse_transfer";
    header["status"] = "posted";
    header["transaction_version"] = 1;
    header["row_version"] = 1;
    header["from_warehouse_id"] = t.fromWarehouseId.toStdString();
    header["to_warehouse_id"] = t.toWarehouseId.toStdString();
    header["transfer_date"] = LocalTimestamp::format(t.transferDate).toStdString();
    // Notes of blanks alone leave the key out, while notes with text go out untrimmed: "  " gives
    // no key, " a " keeps its spaces.
    if (t.notes && !t.notes->trimmed().isEmpty()) {
        header["notes"] = t.notes->toStdString();
    }
    header["created_by_user_id"] = t.createdByUserId.toStdString();
    OrderedJson lines = OrderedJson::array();
    for (const Line& l : t.lines) {
        lines.push_back(linePayload(l.lineId, l.productId, l.quantity));
    }
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    return MapTransactionAggregate::fromParts(header, lines, metadata).toJson();
}

OrderedJson WarehouseTransferOutbox::pushEnvelope(const OrderedJson& aggregate) {
    // The 1 repeats the header's row_version and "post" repeats the operation set in record; they
    // are separate literals, so change them together.
    return TransactionPayloadSerializer::envelope(MapTransactionAggregate::fromJson(aggregate), 1, QStringLiteral("post"));
}

bool WarehouseTransferOutbox::record(DatabaseService& databaseService, const Transfer& transfer) {
    return record(databaseService, DeviceIdentityStore::production(), transfer);
}

bool WarehouseTransferOutbox::record(DatabaseService& databaseService, const DeviceIdentityStore& store,
                                     const Transfer& transfer) {
    // Returns the same false as a failed write, so the result alone does not tell a caller which
    // of the two happened.
    if (transfer.lines.empty()) {
        return false;
    }
    TransactionSyncOutboxWriter writer(databaseService, store);
    TransactionSyncOutboxWriter::Entry entry;
    entry.organizationId = transfer.organizationId;
    entry.branchId = transfer.branchId;
    entry.entityType = QStringLiteral("warehouse_transfer");
    entry.entityId = transfer.transferId;
    entry.operation = QStringLiteral("post");
    entry.payload = pushEnvelope(transferAggregate(transfer));
    return writer.recordAfterCommit(entry);
}
