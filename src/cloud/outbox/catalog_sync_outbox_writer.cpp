/*
 * Checks the operation name, then leaves the row itself to MasterDataRowRecorder. The same choice
 * of identity store, the caller's or the shared one, serves both recording and finding the user
 * id.
 */
#include "cloud/outbox/catalog_sync_outbox_writer.h"

#include "cloud/outbox/device_identity_store.h"
#include "cloud/outbox/master_data_sync_outbox_writers.h"

#include <QRegularExpression>

bool CatalogSyncOutboxWriter::record(QSqlDatabase& executor, const MasterDataOutboxEntry& entry,
                                     const DeviceIdentityStore* store) {
    const QString& op = entry.operation;
    // The match is exact, so "Create" is refused before anything reaches the database.
    if (op != QLatin1String("create") && op != QLatin1String("update") && op != QLatin1String("delete")) {
        return false;
    }
    // Without a store of its own the writer asks the shared identity store.
    return MasterDataRowRecorder::write(executor, entry, op, store ? store : &DeviceIdentityStore::production());
}

bool CatalogSyncOutboxWriter::looksLikeUuid(const QString& text) {
    // Compiled once and reused. An all-zero UUID does not match, because its version digit is 0,
    // and neither does one in braces.
    static const QRegularExpression re(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[1-8][0-9a-fA-F]{3}-[89abAB][0-9a-fA-F]{3}-[0-9a-fA-F]{12}$"));
    return re.match(text.trimmed()).hasMatch();
}

QString CatalogSyncOutboxWriter::resolveCreatedByUserId(const QString& fallbackUserId, const DeviceIdentityStore* store) {
    const DeviceIdentityStore* identity = store ? store : &DeviceIdentityStore::production();
    if (const auto stored = identity->readUserId()) {
        return *stored;
    }
    // May be empty when the fallback is blank.
    return fallbackUserId.trimmed();
}
