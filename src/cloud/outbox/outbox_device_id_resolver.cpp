#include "cloud/outbox/outbox_device_id_resolver.h"

#include "cloud/outbox/device_identity_store.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"

QString OutboxDeviceIdResolver::resolve(QSqlDatabase& db, const DeviceIdentityStore* store,
                                        const QString& installationId) {
    if (store) {
        if (const auto id = store->readDeviceId()) {
            return *id;
        }
    }
    // Asked of the table itself: every outbox row comes here, and looking
    // the table up in the schema first cost more than the read. Only a
    // file without the table (one from before it) gets the installation.
    std::optional<QVariant> value;
    try {
        value = Sql::scalar(db, QStringLiteral("SELECT cloud_device_id FROM sync_devices WHERE is_self = 1 "
                                               "AND cloud_device_id IS NOT NULL AND cloud_device_id != '' LIMIT 1"));
    } catch (const DatabaseException&) {
        if (Sql::tableExists(db, QStringLiteral("sync_devices"))) {
            throw;
        }
        return installationId;
    }
    if (value) {
        const QString id = value->toString().trimmed();
        if (!id.isEmpty()) {
            return id;
        }
    }
    return installationId;
}
