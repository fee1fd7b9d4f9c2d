/*
 * Turns a prepared Row into a pending sync_outbox record, filling in the id, counter, key and
 * timestamps. It opens no transaction of its own, so a caller that must combine the insert with
 * other changes wraps the call itself.
 */
#include "cloud/outbox/sync_outbox_row_writer.h"

#include "storage/sql.h"
#include "storage/utf8_text.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

// MAX over no rows is null, so an entity's first row gets 1; with versions 3 and 7 stored the
// result is 8. Rows are matched by entity id alone, whatever their type or state.
qint64 SyncOutboxRowWriter::nextClientRowVersion(QSqlDatabase& db, const QString& entityId) {
    const auto max =
        Sql::scalar(db, QStringLiteral("SELECT MAX(client_row_version) FROM sync_outbox WHERE entity_id = ?"), {entityId});
    if (!max || max->isNull()) {
        return 1;
    }
    return max->toLongLong() + 1;
}

// Device "d1", subject "p7" and operation "update" give "d1:p7:update", plus ":<row id>" when
// asked for.
QString SyncOutboxRowWriter::idempotencyKey(const QString& deviceId, const QString& subject, const QString& operation,
                                            const QString& rowId, bool withRowId) {
    QString key = deviceId + QLatin1Char(':') + subject + QLatin1Char(':') + operation;
    if (withRowId) {
        key += QLatin1Char(':') + rowId;
    }
    return key;
}

bool SyncOutboxRowWriter::insert(QSqlDatabase& db, const Row& row, const QString& deviceId,
                                 const QString& installationId) {
    const qint64 counter = row.clientRowVersion ? *row.clientRowVersion : nextClientRowVersion(db, row.entityId);
    const QString rowId = UuidText::v4();
    const QString key = idempotencyKey(deviceId, row.keySubject.isEmpty() ? row.entityId : row.keySubject,
                                       row.operation, rowId, row.keyWithRowId);
    const QString now = LocalTimestamp::now();
    // A lent payload is only borrowed, so it must stay alive until this call returns.
    const OrderedJson& payload = row.payloadRef ? *row.payloadRef : row.payload;
    const int inserted = Sql::run(
        db,
        QStringLiteral(
            "INSERT OR IGNORE INTO sync_outbox (id, organization_id, branch_id, entity_type, entity_id, "
            "operation, sync_state, payload_json, client_row_version, idempotency_key, installation_id, "
            "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {rowId, row.organizationId, row.branchId, row.entityType, row.entityId, row.operation,
         QStringLiteral("pending"), Utf8Text::value(JsonText::dumpCompact(payload)), counter, key,
         installationId, now, now});
    // Zero affected rows means the insert was ignored, which is a normal outcome and not an error.
    return inserted == 1;
}
