#pragma once

#include "cloud/memory_secure_value_store.h"
#include "cloud/secure_value_store.h"

#include <QString>

// The platform's credential store through QtKeychain (the Secret Service on
// Linux, the Credential Manager on Windows) under the service name given.
// When the platform has none (no Secret Service on the session bus, as on a
// bare X server or a build machine) the store says so once on the console
// and keeps the values of this run in memory: a token or password hash is
// never written to a plain file.
class KeychainSecureValueStore : public SecureValueStore {
public:
    explicit KeychainSecureValueStore(QString service = QStringLiteral("RuziDov"));

    std::optional<QString> read(const QString& key) override;
    // A read job of its own; the answer arrives through the event loop.
    void readWithoutWaiting(const QString& key, ReadDone done) override;
    bool write(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;
    bool persistent() const override { return !_fallenBack; }

private:
    enum class Outcome { ok, notFound, unavailable, failed };
    Outcome run(int kind, const QString& key, const QString& value, QString* readBack);
    void fallBack(const QString& reason);

    QString _service;
    bool _fallenBack = false;
    MemorySecureValueStore _memory;
};
