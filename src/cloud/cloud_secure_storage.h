#pragma once

#include "cloud/outbox/device_identity_store.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class SecureValueStore;

// The cloud identifiers in the platform's credential store (through the
// SecureValueStore interface the session store uses too). The four keys are
// asked of it once per run, without waiting (`prime`): the outbox writers
// read on every row, inside their database work, where a credential-store
// call must not wait on the platform. Until the credential store has
// answered, and for a key it does not hold (or when there is none), the
// older plain file answers: the only fall-back. Values are never invented: a
// missing or blank value is none. Nothing here writes the identifiers.
class CloudSecureStorageProduction : public DeviceIdentityStore {
public:
    explicit CloudSecureStorageProduction(std::shared_ptr<SecureValueStore> secure);

    std::optional<QString> read(const QString& key) const override;
    // Asks the credential store for the four identifiers; each answer is
    // kept when it arrives (the store must outlive the answers).
    void prime();
    // Whether every identifier asked by prime has been answered (or none
    // was asked: no credential store); until then the plain file stands in.
    bool answered() const { return _unanswered == 0; }

private:
    std::shared_ptr<SecureValueStore> _secure;
    QHash<QString, QString> _answers;
    int _unanswered = 0;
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
