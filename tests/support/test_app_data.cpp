/*
 * Lays out a folder tree inside a temporary directory and points the environment variables and the
 * current directory into it. The process-wide database and path state is reset at both ends of the
 * object's life, so nothing carries over between tests.
 */
#include "support/test_app_data.h"

#include "platform/app_data_paths.h"
#include "storage/database_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestAppData::TestAppData() : _previousCwd(QDir::currentPath()) {
    DatabaseService::instance().resetForTesting();
    AppDataPaths::resetForTesting();
    QDir().mkpath(localAppData());
    // Made before setCurrent below, which fails on a folder that does not exist.
    QDir().mkpath(workingFolder());
    QDir().mkpath(path(QStringLiteral("xdg/data")));
    QDir().mkpath(path(QStringLiteral("home/Desktop")));
    qputenv("LOCALAPPDATA", localAppData().toUtf8());
    // Cleared so that the values of the machine running the tests do not reach the code under
    // test.
    qunsetenv("APPDATA");
    qunsetenv("USERPROFILE");
    qputenv("XDG_DATA_HOME", path(QStringLiteral("xdg/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("xdg/config")).toUtf8());
    qputenv("HOME", path(QStringLiteral("home")).toUtf8());
    QDir::setCurrent(workingFolder());
}

TestAppData::~TestAppData() {
    DatabaseService::instance().resetForTesting();
    AppDataPaths::resetForTesting();
    // Must happen in this body: _dir deletes its tree right afterwards, and Windows refuses to
    // remove a process's current directory.
    QDir::setCurrent(_previousCwd);
}

QString TestAppData::localAppData() const { return path(QStringLiteral("local")); }
QString TestAppData::appDataFolder() const { return path(QStringLiteral("local/RuziDov")); }
QString TestAppData::workingFolder() const { return path(QStringLiteral("cwd")); }
QString TestAppData::path(const QString& relative) const { return QDir(_dir.path()).filePath(relative); }

void TestAppData::unsetLocalAppData(const QString& appData) {
    qunsetenv("LOCALAPPDATA");
    if (appData.isEmpty()) {
        qunsetenv("APPDATA");
    } else {
        qputenv("APPDATA", appData.toUtf8());
    }
    // Comes after the variables change, so that paths are worked out from the new values.
    AppDataPaths::resetForTesting();
}

QByteArray TestAppData::readFile(const QString& p) {
    QFile f(p);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll();
}

void TestAppData::writeFile(const QString& p, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
    }
}
