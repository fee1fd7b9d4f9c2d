#pragma once

#include "cloud/outbox/master_data_outbox_entry.h"

#include <QSqlDatabase>
#include <QString>

class DeviceIdentityStore;

// The general outbox writer for entities that are not documents (cash rows,
// expenses and any type without a writer of its own). Every accepted call
// adds one `sync_outbox` row: the idempotency key ends with the row's own id.
// It writes through the connection it is given, so when the caller has a
// transaction open there the row commits or rolls back with the caller's.
class CatalogSyncOutboxWriter {
public:
    // Accepts "create", "update" and "delete" of any entity type; false
    // (nothing written) for another operation or an empty device id.
    // Without a store the shared identity store is asked for the device id.
    // Database failures are thrown.
    static bool record(QSqlDatabase& executor, const MasterDataOutboxEntry& entry,
                       const DeviceIdentityStore* store = nullptr);

    // Hyphenated hexadecimal (either case), version digit 1 to 8, variant
    // digit 8, 9, a or b; the text is trimmed first.
    static bool looksLikeUuid(const QString& text);

    // The user id documents put into their payloads: the cloud user id of
    // the store when it has one, else the fallback, trimmed.
    static QString resolveCreatedByUserId(const QString& fallbackUserId, const DeviceIdentityStore* store = nullptr);
};
