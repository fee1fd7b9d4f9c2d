#pragma once

#include <QString>
#include <functional>
#include <optional>

// Text values under text keys in the platform's credential store. A read
// that finds nothing and a read that fails both give none; `lastFailed`
// tells them apart for callers that must not delete a plain copy that was
// never secured.
class SecureValueStore {
public:
    virtual ~SecureValueStore() = default;
    virtual std::optional<QString> read(const QString& key) = 0;
    // The same answer handed to `done` once it is there, without waiting on
    // the platform (by default at once, from `read`).
    using ReadDone = std::function<void(const std::optional<QString>&)>;
    virtual void readWithoutWaiting(const QString& key, ReadDone done) { done(read(key)); }
    // False when the value was not stored.
    [[nodiscard]] virtual bool write(const QString& key, const QString& value) = 0;
    // False when the value may still be stored (nothing stored is a success).
    [[nodiscard]] virtual bool remove(const QString& key) = 0;
    // False when this store keeps its values only for the running process.
    virtual bool persistent() const = 0;
};
