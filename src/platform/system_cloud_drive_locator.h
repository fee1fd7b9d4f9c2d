#pragma once

#include "platform/cloud_drive_locator.h"

// The cloud-drive search on this computer: the profile from the environment
// (QStandardPaths' home when neither USERPROFILE nor HOME is set) and the
// mounted, ready volumes (QStorageInfo) in place of drive letters.
class SystemCloudDriveLocator : public CloudDriveLocator {
public:
    std::optional<QString> homeFolder() const override;
    QStringList volumeRoots() const override;
    bool isFolder(const QString& path) const override;

    static const SystemCloudDriveLocator& instance();
};
