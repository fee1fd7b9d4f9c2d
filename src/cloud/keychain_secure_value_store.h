#pragma once

#include "cloud/secure_value_store.h"

#include <QString>
#include <memory>

// The platform's credential store through QtKeychain (the Secret Service on
// Linux, the Credential Manager on Windows) under the service name given.
// The jobs run on the credential-store thread (KeychainThread); a caller
// waits for the answer there without running its own event loop, so nothing
// queued on the window's thread (timers, reloads, outbox upkeep) runs in the
// middle of a read or a write. A platform that does not answer within
// kAnswerWaitMs counts as a failed call; its late answer is dropped.
// When the platform has none (no Secret Service on the session bus, as on a
// bare X server or a build machine) the store says so once on the console
// and keeps the values of this run in memory: a token or password hash is
// never written to a plain file.
class KeychainSecureValueStore : public SecureValueStore {
public:
    static constexpr int kAnswerWaitMs = 30000;

    explicit KeychainSecureValueStore(QString service = QStringLiteral("RuziDov"));
    ~KeychainSecureValueStore() override;

    std::optional<QString> read(const QString& key) override;
    // The answer is handed to `done` on the calling thread through its event
    // loop, and dropped if this store has gone by then.
    void readWithoutWaiting(const QString& key, ReadDone done) override;
    [[nodiscard]] bool write(const QString& key, const QString& value) override;
    [[nodiscard]] bool remove(const QString& key) override;
    bool persistent() const override;

    struct State;

private:
    std::shared_ptr<State> _state;
};
