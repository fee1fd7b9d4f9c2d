/*
 * Records document events in the outbox, one row per accepted event, with the operation deciding
 * whether a repeat is dropped. The record method checks the operation, resolves the device and
 * delegates the insert to SyncOutboxRowWriter. recordAfterCommit wraps it and turns exceptions
 * into a log line.
 */
#include "cloud/outbox/transaction_sync_outbox_writer.h"

#include "storage/database_service.h"
#include "cloud/outbox/device_binding.h"
#include "cloud/outbox/device_identity_store.h"
#include "cloud/outbox/outbox_device_id_resolver.h"
#include "cloud/outbox/sync_outbox_row_writer.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTransactionOutbox, "ruzidov.outbox.transaction")

TransactionSyncOutboxWriter::TransactionSyncOutboxWriter(DatabaseService& databaseService)
    : TransactionSyncOutboxWriter(databaseService, DeviceIdentityStore::production()) {}

// Both references are kept, not copied, so the service and the store must outlive the writer.
TransactionSyncOutboxWriter::TransactionSyncOutboxWriter(DatabaseService& databaseService,
                                                         const DeviceIdentityStore& store)
    : _databaseService(databaseService), _store(store) {}

bool TransactionSyncOutboxWriter::isAcceptedOperation(const QString& operation) {
    return operation == QLatin1String("create") || operation == QLatin1String("update") ||
           operation == QLatin1String("post") || operation == QLatin1String("cancel") ||
           operation == QLatin1String("void");
}

bool TransactionSyncOutboxWriter::record(const Entry& entry) {
    if (!isAcceptedOperation(entry.operation)) {
        return false;
    }
    QSqlDatabase db = _databaseService.database();
    const QString installationId = DeviceBinding::installationId();
    const QString deviceId = OutboxDeviceIdResolver::resolve(db, &_store, installationId);
    if (deviceId.isEmpty()) {
        return false;
    }
    SyncOutboxRowWriter::Row row;
    row.organizationId = entry.organizationId;
    row.branchId = entry.branchId;
    row.entityType = entry.entityType;
    row.entityId = entry.entityId;
    row.operation = entry.operation;
    // Lends the payload without copying it; the entry outlives the insert, which finishes before
    // this method returns.
    row.payloadRef = &entry.payload;
    // An update or cancel may happen repeatedly, so its key carries the row id. The others use a
    // fixed key: a second "post" of document "inv7" on device "d1" produces "d1:inv7:post" again
    // and is ignored.
    row.keyWithRowId = entry.operation == QLatin1String("update") || entry.operation == QLatin1String("cancel");
    return SyncOutboxRowWriter::insert(db, row, deviceId, installationId);
}

// False does not always mean failure: a refused operation, an empty device id and a duplicate
// return it too, without a log line.
bool TransactionSyncOutboxWriter::recordAfterCommit(const Entry& entry) noexcept {
    try {
        return record(entry);
    } catch (const std::exception& e) {
        qCWarning(lcTransactionOutbox).noquote()
            << "outbox row not written:" << entry.entityType << entry.entityId << entry.operation << "-" << e.what();
    } catch (...) {
        qCWarning(lcTransactionOutbox).noquote()
            << "outbox row not written:" << entry.entityType << entry.entityId << entry.operation;
    }
    return false;
}
