/*
 * Holds secrets in a hash; reads, writes, removals and copies each take the mutex for the whole
 * call.
 */
#include "cloud/memory_secure_value_store.h"

std::optional<QString> MemorySecureValueStore::read(const QString& key) {
    QMutexLocker lock(&_mutex);
    const auto it = _values.constFind(key);
    if (it == _values.constEnd()) {
        return std::nullopt;
    }
    // A stored empty text comes back as a value, unlike an absent key.
    return *it;
}

bool MemorySecureValueStore::write(const QString& key, const QString& value) {
    QMutexLocker lock(&_mutex);
    if (_failWrites) {
        return false;
    }
    _values.insert(key, value);
    return true;
}

bool MemorySecureValueStore::remove(const QString& key) {
    QMutexLocker lock(&_mutex);
    _values.remove(key);
    // Removing an absent key also succeeds.
    return true;
}

QHash<QString, QString> MemorySecureValueStore::values() const {
    QMutexLocker lock(&_mutex);
    return _values;
}
