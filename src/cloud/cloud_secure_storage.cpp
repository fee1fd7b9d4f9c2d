/*
 * Answers identifier lookups from values collected by prime, else from the base class. Each reply
 * from the credential store fills the answer table, which read consults first.
 */
#include "cloud/cloud_secure_storage.h"

#include "cloud/secure_value_store.h"

namespace {
std::optional<QString> nonBlank(const std::optional<QString>& value) {
    if (!value || value->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return value->trimmed();
}
} // namespace

CloudSecureStorageProduction::CloudSecureStorageProduction(std::shared_ptr<SecureValueStore> secure)
    : _secure(std::move(secure)) {}

std::optional<QString> CloudSecureStorageProduction::read(const QString& key) const {
    const auto it = _answers.constFind(key);
    if (it != _answers.constEnd()) {
        return *it;
    }
    return DeviceIdentityStore::read(key);
}

void CloudSecureStorageProduction::prime() {
    if (!_secure) {
        return;
    }
    const auto names = {kUserIdKey, kCompanyIdKey, kBranchIdKey, kDeviceIdKey};
    // Counted before the loop because a reply may arrive inside readWithoutWaiting itself; the
    // count goes from 4 down to 0.
    _unanswered += int(names.size());
    for (const char* name : names) {
        const QString key = QString::fromLatin1(name);
        _secure->readWithoutWaiting(key, [this, key](const std::optional<QString>& value) {
            // A blank or absent reply still counts as answered but stores nothing, so read goes on
            // to the base class for that key.
            if (const auto v = nonBlank(value)) {
                _answers.insert(key, *v);
            }
            --_unanswered;
        });
    }
}

std::optional<QString> CloudSecureStoragePlaceholder::read(const QString& key) const {
    const auto it = _values.constFind(key);
    return it == _values.constEnd() ? std::nullopt : nonBlank(*it);
}
