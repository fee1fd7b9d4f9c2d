#pragma once

#include <QString>

// The installation identifier: a text of at least 16 characters (normally a
// UUID v4) kept in ".ruzidov_device_id" in the application-data folder,
// moved there from a legacy ".zevivad_device_id" when only that one holds a
// usable id. Both files are looked at on every call (read again only when
// they changed on disk, see SmallFileCache).
class DeviceBinding {
public:
    static constexpr const char* kCurrentFileName = ".ruzidov_device_id";
    static constexpr const char* kLegacyFileName = ".zevivad_device_id";

    // Throws ServiceException when a new id cannot be stored: a fresh id on
    // every call would break the outbox's duplicate detection.
    static QString installationId();
};
