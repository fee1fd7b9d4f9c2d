#pragma once

#include "cloud/outbox/device_identity_store.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class SecureValueStore;

// The cloud identifiers in the platform's credential store (the
// SecureValueStore the session store uses too). Each key is read from it once
// per run: the outbox writers ask on every row, inside their database work,
// and a credential-store call there would wait on the platform. A key the
// credential store does not hold (or a store that is not there) is read from
// the older plain file, the only fall-back. Values are never invented: a
// missing or blank value is none. Nothing here writes the identifiers.
class CloudSecureStorageProduction : public DeviceIdentityStore {
public:
    explicit CloudSecureStorageProduction(std::shared_ptr<SecureValueStore> secure);

    std::optional<QString> read(const QString& key) const override;
    // Reads the four identifiers now, so later reads are answered at once.
    void prime() const;

private:
    std::shared_ptr<SecureValueStore> _secure;
    mutable QHash<QString, std::optional<QString>> _read;
};

// Identifiers from a map held in memory: a store that knows nothing unless
// it is given values.
class CloudSecureStoragePlaceholder : public DeviceIdentityStore {
public:
    explicit CloudSecureStoragePlaceholder(QMap<QString, QString> values = {}) : _values(std::move(values)) {}
    std::optional<QString> read(const QString& key) const override;

private:
    QMap<QString, QString> _values;
};
