/*
 * Finds the places where a synced folder could lie: the user's profile and the roots of mounted
 * volumes. Callers reach it through current(), which prefers an installed locator and otherwise
 * returns one shared system instance. Each query asks the system afresh, so a volume mounted later
 * shows up in the next call.
 */
#include "platform/system_cloud_drive_locator.h"

#include "platform/platform_environment.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {
// Not owned: this is only a pointer to the caller's object, and null means the system locator.
const CloudDriveLocator* installedLocator = nullptr;

// Kernel and container file systems never hold a user's synced folder.
bool isPseudoFileSystem(const QByteArray& type) {
    static const QList<QByteArray> pseudo = {"proc",    "sysfs",     "devtmpfs", "devpts", "tmpfs",  "cgroup",
                                             "cgroup2", "overlay",   "squashfs", "mqueue", "securityfs",
                                             "pstore",  "debugfs",   "tracefs",  "bpf",    "autofs", "fusectl",
                                             "configfs", "hugetlbfs", "binfmt_misc", "nsfs", "ramfs"};
    return pseudo.contains(type);
}
} // namespace

const CloudDriveLocator& CloudDriveLocator::current() {
    return installedLocator ? *installedLocator : SystemCloudDriveLocator::instance();
}

void CloudDriveLocator::setForTesting(const CloudDriveLocator* locator) { installedLocator = locator; }

const SystemCloudDriveLocator& SystemCloudDriveLocator::instance() {
    static const SystemCloudDriveLocator locator;
    return locator;
}

std::optional<QString> SystemCloudDriveLocator::homeFolder() const {
    // Uses variable() rather than the non-blank form, so a USERPROFILE that is set but empty stops
    // the search: HOME is not tried and the result is none.
    std::optional<QString> home = PlatformEnvironment::variable("USERPROFILE");
    if (!home) {
        home = PlatformEnvironment::variable("HOME");
    }
    if (!home) {
        // Neither variable exists (a service without a login environment).
        const QString standard = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
        if (!standard.isEmpty()) {
            home = standard;
        }
    }
    if (!home || home->isEmpty()) {
        return std::nullopt;
    }
    return *home;
}

QStringList SystemCloudDriveLocator::volumeRoots() const {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || isPseudoFileSystem(volume.fileSystemType())) {
            continue;
        }
        const QString root = volume.rootPath();
        // One root can be reported more than once when file systems are mounted over each other,
        // and a repeat would use up a place under the limit.
        if (!root.isEmpty() && !roots.contains(root)) {
            roots << root;
        }
    }
    // Sorting comes before the cut, so with 30 roots the same first 26 remain whatever order the
    // system lists them in.
    roots.sort();
    if (roots.size() > kMaxVolumeRoots) {
        roots = roots.mid(0, kMaxVolumeRoots);
    }
    return roots;
}

bool SystemCloudDriveLocator::isFolder(const QString& path) const {
    if (path.isEmpty()) {
        return false;
    }
    // A link to a folder counts as a folder, while a missing path or a plain file gives false.
    return QFileInfo(path).isDir();
}
