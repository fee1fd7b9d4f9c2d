#pragma once

#include <QString>
#include <optional>

// The store of the cloud identifiers of this installation (device id and
// user id), persisted as a small JSON file in the application-data folder.
// Every outbox writer consults the same store; the file is looked at on every
// call so a change is seen at once, and read again only when it changed
// (see SmallFileCache).
class DeviceIdentityStore {
public:
    static constexpr const char* kFileName = "cloud_identity.json";
    static constexpr const char* kDeviceIdKey = "cloud.secure.device_id";
    static constexpr const char* kUserIdKey = "cloud.secure.user_id";

    // The process-wide store under the current application-data folder.
    static DeviceIdentityStore& production();

    // The stored value, trimmed; none when missing, blank or unreadable.
    std::optional<QString> readDeviceId() const;
    std::optional<QString> readUserId() const;
    std::optional<QString> read(const QString& key) const;

    // Stores (or, with an empty value, removes) a key. Throws
    // ServiceException when the file cannot be written.
    void write(const QString& key, const QString& value);

    QString filePath() const;
};
