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
    for (const char* name : {kUserIdKey, kCompanyIdKey, kBranchIdKey, kDeviceIdKey}) {
        const QString key = QString::fromLatin1(name);
        _secure->readWithoutWaiting(key, [this, key](const std::optional<QString>& value) {
            if (const auto v = nonBlank(value)) {
                _answers.insert(key, *v);
            }
        });
    }
}

std::optional<QString> CloudSecureStoragePlaceholder::read(const QString& key) const {
    const auto it = _values.constFind(key);
    return it == _values.constEnd() ? std::nullopt : nonBlank(*it);
}
