#pragma once

#include "cloud/secure_value_store.h"

#include <QHash>
#include <QMutex>

// Keeps the values in this process only. The tests use it as the credential
// store; the program uses it (marked not persistent) when the platform has
// no credential store: nothing secret is then written to the disk, and a
// sign-in lasts until the program closes.
class MemorySecureValueStore : public SecureValueStore {
public:
    std::optional<QString> read(const QString& key) override;
    [[nodiscard]] bool write(const QString& key, const QString& value) override;
    [[nodiscard]] bool remove(const QString& key) override;
    bool persistent() const override { return _persistent; }

    // For tests: make every write fail, as a locked credential store does.
    void setFailWrites(bool fail) { _failWrites = fail; }
    // False for the run-only copy the program keeps without a credential store.
    void setPersistent(bool persistent) { _persistent = persistent; }
    QHash<QString, QString> values() const;

private:
    mutable QMutex _mutex;
    QHash<QString, QString> _values;
    bool _failWrites = false;
    bool _persistent = true;
};
