#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where the desktop sync client of the cloud drive may keep its folder on
// this computer. The Windows program looks under the user profile and then
// at the root of every drive letter; here the profile is USERPROFILE or HOME
// and the mounted volumes stand in for the drive letters. The program uses
// SystemCloudDriveLocator; tests install their own folders.
class CloudDriveLocator {
public:
    virtual ~CloudDriveLocator() = default;

    // The user's profile folder: USERPROFILE, else HOME. None when the
    // variable in use is empty (no other place is tried then).
    virtual std::optional<QString> homeFolder() const = 0;
    // The roots where a drive letter would be tried, in a fixed order and at
    // most kMaxVolumeRoots of them.
    virtual QStringList volumeRoots() const = 0;
    // Whether the path exists as a folder; any error counts as absent.
    virtual bool isFolder(const QString& path) const = 0;

    static constexpr int kMaxVolumeRoots = 26;

    // The locator in force: the system's unless a test installed another.
    static const CloudDriveLocator& current();
    // Installs a locator (none restores the system's). The caller keeps it
    // alive while it is installed.
    static void setForTesting(const CloudDriveLocator* locator);
};
