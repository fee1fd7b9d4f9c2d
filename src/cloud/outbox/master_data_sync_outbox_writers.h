#pragma once

#include "cloud/outbox/master_data_outbox_entry.h"

#include <QSqlDatabase>
#include <QString>

class DeviceIdentityStore;

// The update contract of partners, price lists, taxes, units and categories:
// "delete" stays "delete", "create" stays "create", "update" and "patch"
// become "update"; the payload is never changed and no request is dropped.
class MasterDataUpdateContract {
public:
    static QString buildIntentOperation(const QString& requestedOperation);
};

// The outbox writers of one master-data family each. Each accepts its
// entity types and operations only (anything else writes nothing and is no
// error), records the contract's operation and the caller's payload
// unchanged, and adds one row per accepted call (the idempotency key ends
// with the row id). The device id comes from the given store, else from
// this computer's `sync_devices` row, else the installation id. Database
// failures are thrown; the catalog operations' router swallows them.
//
// Only the partner writer is meant to run inside a caller's transaction
// (the walk-in partners do); the others are called after the change has
// been committed.
class PartnerSyncOutboxWriter {
public:
    // "customer" / "supplier"; create, update, delete, patch.
    static bool record(QSqlDatabase& executor, const MasterDataOutboxEntry& entry,
                       const DeviceIdentityStore* store = nullptr);
};

class PriceListSyncOutboxWriter {
public:
    // "price_list"; create, update, delete, patch.
    static bool record(QSqlDatabase& db, const MasterDataOutboxEntry& entry, const DeviceIdentityStore* store = nullptr);
};

class TaxSyncOutboxWriter {
public:
    // "tax"; create, update, delete, patch.
    static bool record(QSqlDatabase& db, const MasterDataOutboxEntry& entry, const DeviceIdentityStore* store = nullptr);
};

class UnitSyncOutboxWriter {
public:
    // "product_unit"; create, update, delete, patch.
    static bool record(QSqlDatabase& db, const MasterDataOutboxEntry& entry, const DeviceIdentityStore* store = nullptr);
};

class WarehouseSyncOutboxWriter {
public:
    // "warehouse"; create, update, delete recorded as requested ("patch"
    // is not accepted).
    static bool record(QSqlDatabase& db, const MasterDataOutboxEntry& entry, const DeviceIdentityStore* store = nullptr);
};

// Shared body of the writers above and of the category writer.
class MasterDataRowRecorder {
public:
    // Writes the row with the given recorded operation; false when the
    // device id is empty.
    static bool write(QSqlDatabase& db, const MasterDataOutboxEntry& entry, const QString& recordedOperation,
                      const DeviceIdentityStore* store);
    static bool isContractOperation(const QString& operation);
};
