#pragma once

#include <QString>
#include <optional>

// The store of the cloud identifiers of this installation (device, user,
// company and branch ids). This base form reads the small JSON file in the
// application-data folder, the older plain form and the fall-back of the
// secure store (CloudSecureStorageProduction); the file is looked at on every
// call so a change is seen at once, and read again only when it changed (see
// SmallFileCache). Every outbox writer consults `production()`.
class DeviceIdentityStore {
public:
    static constexpr const char* kFileName = "cloud_identity.json";
    static constexpr const char* kDeviceIdKey = "cloud.secure.device_id";
    static constexpr const char* kUserIdKey = "cloud.secure.user_id";
    static constexpr const char* kCompanyIdKey = "cloud.secure.company_id";
    static constexpr const char* kBranchIdKey = "cloud.secure.branch_id";

    virtual ~DeviceIdentityStore() = default;

    // The store the outbox writers use: it reads through the store the cloud
    // start-up handed over, else the plain file under the current
    // application-data folder.
    static DeviceIdentityStore& production();
    // Hands the writers their store (the cloud start-up; none goes back to
    // the plain file). The store must outlive its use.
    static void installForOutbox(DeviceIdentityStore* store);

    // The stored value, trimmed; none when missing, blank or unreadable.
    std::optional<QString> readDeviceId() const;
    std::optional<QString> readUserId() const;
    std::optional<QString> readCompanyId() const;
    std::optional<QString> readBranchId() const;
    virtual std::optional<QString> read(const QString& key) const;

    // Stores (or, with an empty value, removes) a key in the plain file.
    // Throws ServiceException when the file cannot be written.
    void write(const QString& key, const QString& value);

    QString filePath() const;
};
