/*
 * Chooses the application's data folder once per process and builds paths inside it.
 * initAppDataDirectory stores the choice and asks for the folder and its two subfolders to be
 * created; the path getters then read the stored value under the same mutex. Call it before any
 * getter, since until then they answer with the working folder.
 */
#include "platform/app_data_paths.h"

#include "platform/platform_environment.h"

#include <QDir>
#include <QMutex>
#include <optional>

namespace {
// Function-local statics are built on first use, so the mutex and the path are ready even for
// calls made during static initialisation.
QMutex& pathMutex() {
    static QMutex m;
    return m;
}
std::optional<QString>& storedPath() {
    static std::optional<QString> p;
    return p;
}
} // namespace

QString AppDataPaths::computeAppDataDirectory() {
    QString base;
    if (auto v = PlatformEnvironment::nonBlankVariable("LOCALAPPDATA")) {
        base = *v;
    } else if (auto a = PlatformEnvironment::nonBlankVariable("APPDATA")) {
        base = *a;
    } else if (auto x = PlatformEnvironment::xdgDataHome()) {
        base = *x;
    } else {
        base = PlatformEnvironment::workingFolder();
    }
    return PlatformEnvironment::join(base, QString::fromLatin1(kFolderName));
}

QString AppDataPaths::initAppDataDirectory() {
    QMutexLocker lock(&pathMutex());
    if (storedPath()) {
        return *storedPath();
    }
    const QString path = computeAppDataDirectory();
    storedPath() = path;
    QDir().mkpath(path);
    // Subfolders are joined from the local path because appDataFilePath would lock the same
    // non-recursive mutex again and deadlock.
    QDir().mkpath(PlatformEnvironment::join(path, QStringLiteral("exports")));
    QDir().mkpath(PlatformEnvironment::join(path, QStringLiteral("backups")));
    return path;
}

QString AppDataPaths::appDataDirectoryPath() {
    QMutexLocker lock(&pathMutex());
    if (storedPath()) {
        return *storedPath();
    }
    // This fallback is not stored, so a later initialisation still takes effect.
    return PlatformEnvironment::workingFolder();
}

QString AppDataPaths::appDataFilePath(const QString& name) {
    return PlatformEnvironment::join(appDataDirectoryPath(), name);
}

QString AppDataPaths::appBackupsDirectoryPath() { return appDataFilePath(QStringLiteral("backups")); }

QString AppDataPaths::appExportsDirectoryPath() { return appDataFilePath(QStringLiteral("exports")); }

void AppDataPaths::resetForTesting() {
    QMutexLocker lock(&pathMutex());
    storedPath().reset();
}
