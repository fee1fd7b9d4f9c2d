#pragma once

#include "foundation/ordered_json.h"

#include <QString>

class DatabaseService;
class DeviceIdentityStore;

// Appends one `sync_outbox` row per event in the life of a document: its
// draft was created, it was posted, it was voided. At most one "create",
// one "post" and one "void" row per document and device; repeats are
// dropped. Writes through the shared connection after the caller's own
// transaction has committed, never inside it.
class TransactionSyncOutboxWriter {
public:
    struct Entry {
        QString organizationId;
        QString branchId;
        QString entityType;
        QString entityId;
        QString operation; // "create", "update", "post", "cancel", "void"
        OrderedJson payload = OrderedJson::object();
    };

    explicit TransactionSyncOutboxWriter(DatabaseService& databaseService);
    TransactionSyncOutboxWriter(DatabaseService& databaseService, const DeviceIdentityStore& store);

    static bool isAcceptedOperation(const QString& operation);

    // Writes the row; true when one was inserted (false for an operation
    // outside the list, an empty device id or a duplicate). Database and
    // installation-file failures are thrown.
    bool record(const Entry& entry);

    // The same, for callers whose own work has already been committed: a
    // failure is logged and reported as false, never thrown, so it cannot
    // turn a saved document into a reported failure.
    bool recordAfterCommit(const Entry& entry) noexcept;

private:
    DatabaseService& _databaseService;
    const DeviceIdentityStore& _store;
};
