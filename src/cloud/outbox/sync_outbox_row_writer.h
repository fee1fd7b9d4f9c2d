#pragma once

#include "foundation/ordered_json.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Inserts one `sync_outbox` row the way every outbox writer fills it: a new
// v4 row id, state "pending", the payload as compact JSON in insertion order
// (reals keep their ".0"), the entity's next counter, the idempotency key,
// the installation id and one local timestamp for created_at/updated_at.
// INSERT OR IGNORE: a repeated (installation id, key) pair is dropped.
class SyncOutboxRowWriter {
public:
    struct Row {
        QString organizationId;
        QString branchId;
        QString entityType;
        QString entityId;
        QString operation;
        OrderedJson payload = OrderedJson::object();
        // Written in place of payload when set: a writer that keeps the
        // payload elsewhere lends it rather than copying a large tree.
        const OrderedJson* payloadRef = nullptr;
        // "device:entity:operation" alone, or followed by ":<row id>" so that
        // rows never collide.
        bool keyWithRowId = true;
        // Written in place of the entity id in the key when not empty (the
        // product writer keys on the entity type).
        QString keySubject;
        // The counter to store; the entity's next counter when not given (a
        // writer that replaces older rows counts before removing them).
        std::optional<qint64> clientRowVersion;
    };

    // The largest client_row_version of the entity id over all rows, + 1.
    static qint64 nextClientRowVersion(QSqlDatabase& db, const QString& entityId);
    static QString idempotencyKey(const QString& deviceId, const QString& subject, const QString& operation,
                                  const QString& rowId, bool withRowId);

    // True when a row was inserted, false when its key was already there.
    static bool insert(QSqlDatabase& db, const Row& row, const QString& deviceId, const QString& installationId);
};
