#include "cloud/outbox/outbox_device_id_resolver.h"

#include "cloud/outbox/device_identity_store.h"
#include "storage/sql.h"

QString OutboxDeviceIdResolver::resolve(QSqlDatabase& db, const DeviceIdentityStore* store,
                                        const QString& installationId) {
    if (store) {
        if (const auto id = store->readDeviceId()) {
            return *id;
        }
    }
    if (Sql::tableExists(db, QStringLiteral("sync_devices"))) {
        const auto value = Sql::scalar(db,
                                       QStringLiteral("SELECT cloud_device_id FROM sync_devices WHERE is_self = 1 "
                                                      "AND cloud_device_id IS NOT NULL AND cloud_device_id != '' LIMIT 1"));
        if (value) {
            const QString id = value->toString().trimmed();
            if (!id.isEmpty()) {
                return id;
            }
        }
    }
    return installationId;
}
