/*
 * Answers questions about environment variables and well-known folders, using an empty optional
 * where there is no answer. Folder results are cleaned paths with forward slashes. Only join and
 * normalize convert to the platform's own separators, so their results can differ in form from the
 * others on Windows.
 */
#include "platform/platform_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

std::optional<QString> PlatformEnvironment::variable(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) {
        return std::nullopt;
    }
    // A variable set to nothing yields an empty string, not none; callers can tell the two cases
    // apart.
    return qEnvironmentVariable(name);
}

std::optional<QString> PlatformEnvironment::nonBlankVariable(const char* name) {
    auto v = variable(name);
    if (!v || v->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return v->trimmed();
}

std::optional<QString> PlatformEnvironment::xdgDataHome() {
    if (auto v = nonBlankVariable("XDG_DATA_HOME")) {
        return QDir::cleanPath(*v);
    }
    const QString p = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (p.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return QDir::cleanPath(p);
}

std::optional<QString> PlatformEnvironment::desktopFolder() {
    const QString p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).trimmed();
    if (p.isEmpty()) {
        return std::nullopt;
    }
    return QDir::cleanPath(p);
}

std::optional<QString> PlatformEnvironment::publicDesktopFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Users/Public/Desktop");
#else
    return std::nullopt;
#endif
}

std::optional<QString> PlatformEnvironment::executableFolder() {
    // Qt can tell the executable's folder only once an application object exists.
    if (!QCoreApplication::instance()) {
        return std::nullopt;
    }
    const QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) {
        return std::nullopt;
    }
    return QDir::cleanPath(dir);
}

QString PlatformEnvironment::workingFolder() { return QDir::cleanPath(QDir::currentPath()); }

QString PlatformEnvironment::tempFolder() { return QDir::cleanPath(QDir::tempPath()); }

QString PlatformEnvironment::join(const QString& base, const QString& name) {
    // Without this case an empty base would turn "x" into "/x", a path at the root.
    if (base.isEmpty()) {
        return normalize(name);
    }
    // A doubled separator is harmless, since cleaning follows: "/data/" and "./x" give "/data/x".
    return normalize(base + QLatin1Char('/') + name);
}

QString PlatformEnvironment::normalize(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}
