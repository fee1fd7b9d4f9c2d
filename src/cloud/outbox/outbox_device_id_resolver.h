#pragma once

#include <QSqlDatabase>
#include <QString>

class DeviceIdentityStore;

// Chooses the device id that opens every idempotency key: the store's device
// id when it has one, else this installation's cloud device id from
// `sync_devices` (is_self = 1, not empty), else the installation id.
class OutboxDeviceIdResolver {
public:
    static QString resolve(QSqlDatabase& db, const DeviceIdentityStore* store, const QString& installationId);
};
