/*
 * Holds the outbox writers of partners, price lists, taxes, units and warehouses. Four of them go
 * through recordWithContract(), which checks the entity type and operation and maps the operation;
 * the warehouse writer makes its own check and keeps the operation as it is. Accepted entries end
 * in MasterDataRowRecorder::write(), which finds the device id and inserts the row. Refused
 * entries return false before the database is touched.
 */
#include "cloud/outbox/master_data_sync_outbox_writers.h"

#include "cloud/outbox/device_binding.h"
#include "cloud/outbox/outbox_device_id_resolver.h"
#include "cloud/outbox/sync_outbox_row_writer.h"

namespace {
// Both checks must pass, and the comparison is case-sensitive. For the partner writer, "customer"
// with "patch" passes and is recorded as "update", while "tax" with "update" or "customer" with
// "Patch" returns false.
bool recordWithContract(QSqlDatabase& db, const MasterDataOutboxEntry& entry, std::initializer_list<const char*> types,
                        const DeviceIdentityStore* store) {
    bool typeAccepted = false;
    for (const char* t : types) {
        typeAccepted = typeAccepted || entry.entityType == QLatin1String(t);
    }
    if (!typeAccepted || !MasterDataRowRecorder::isContractOperation(entry.operation)) {
        return false;
    }
    return MasterDataRowRecorder::write(db, entry, MasterDataUpdateContract::buildIntentOperation(entry.operation), store);
}
} // namespace

QString MasterDataUpdateContract::buildIntentOperation(const QString& requested) {
    if (requested == QLatin1String("delete")) {
        return QStringLiteral("delete");
    }
    if (requested == QLatin1String("create")) {
        return QStringLiteral("create");
    }
    // Any other text also ends up as "update", so callers must check isContractOperation() first,
    // as recordWithContract() does.
    return QStringLiteral("update");
}

bool MasterDataRowRecorder::isContractOperation(const QString& op) {
    return op == QLatin1String("create") || op == QLatin1String("update") || op == QLatin1String("delete") ||
           op == QLatin1String("patch");
}

bool MasterDataRowRecorder::write(QSqlDatabase& db, const MasterDataOutboxEntry& entry, const QString& recordedOperation,
                                  const DeviceIdentityStore* store) {
    // Used twice: as the last choice when the device id is resolved, and as a value of its own for
    // the inserted row.
    const QString installationId = DeviceBinding::installationId();
    const QString deviceId = OutboxDeviceIdResolver::resolve(db, store, installationId);
    // The resolver falls back to the installation id, so an empty result means that this was empty
    // too, and no row is written.
    if (deviceId.isEmpty()) {
        return false;
    }
    SyncOutboxRowWriter::Row row;
    row.organizationId = entry.organizationId;
    row.branchId = entry.branchId;
    row.entityType = entry.entityType;
    row.entityId = entry.entityId;
    row.operation = recordedOperation;
    row.payload = entry.payload;
    row.keyWithRowId = true;
    return SyncOutboxRowWriter::insert(db, row, deviceId, installationId);
}

bool PartnerSyncOutboxWriter::record(QSqlDatabase& executor, const MasterDataOutboxEntry& entry,
                                     const DeviceIdentityStore* store) {
    return recordWithContract(executor, entry, {"customer", "supplier"}, store);
}

bool PriceListSyncOutboxWriter::record(QSqlDatabase& db, const MasterDataOutboxEntry& entry,
                                       const DeviceIdentityStore* store) {
    return recordWithContract(db, entry, {"price_list"}, store);
}

bool TaxSyncOutboxWriter::record(QSqlDatabase& db, const MasterDataOutboxEntry& entry, const DeviceIdentityStore* store) {
    return recordWithContract(db, entry, {"tax"}, store);
}

bool UnitSyncOutboxWriter::record(QSqlDatabase& db, const MasterDataOutboxEntry& entry, const DeviceIdentityStore* store) {
    return recordWithContract(db, entry, {"product_unit"}, store);
}

bool WarehouseSyncOutboxWriter::record(QSqlDatabase& db, const MasterDataOutboxEntry& entry,
                                       const DeviceIdentityStore* store) {
    // The shared contract check would let "patch" through, so the three operations are compared
    // here. They need no mapping and are passed on unchanged.
    const QString& op = entry.operation;
    if (entry.entityType != QLatin1String("warehouse") ||
        (op != QLatin1String("create") && op != QLatin1String("update") && op != QLatin1String("delete"))) {
        return false;
    }
    return MasterDataRowRecorder::write(db, entry, op, store);
}
