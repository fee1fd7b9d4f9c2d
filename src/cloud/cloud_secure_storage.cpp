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
    auto it = _read.find(key);
    if (it == _read.end()) {
        it = _read.insert(key, _secure ? nonBlank(_secure->read(key)) : std::nullopt);
    }
    if (*it) {
        return *it;
    }
    return DeviceIdentityStore::read(key);
}

void CloudSecureStorageProduction::prime() const {
    for (const char* key : {kUserIdKey, kCompanyIdKey, kBranchIdKey, kDeviceIdKey}) {
        read(QString::fromLatin1(key));
    }
}

std::optional<QString> CloudSecureStoragePlaceholder::read(const QString& key) const {
    const auto it = _values.constFind(key);
    return it == _values.constEnd() ? std::nullopt : nonBlank(*it);
}
