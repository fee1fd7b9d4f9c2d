/*
 * Derives the storage layer's folders and file paths from environment variables and the working
 * folder, and decides the runtime profile. The paths are worked out afresh on each call, so they
 * follow a change of the environment or working folder. storageBase and localStateFolder apply
 * different rules on purpose to the same variables, so a database location can exist without a
 * place for the pointer and log. The profile comes from the override when one is set, else from
 * the build's text, and only databaseDirectory acts on it here.
 */
#include "storage/database_runtime_config.h"

#include "platform/platform_environment.h"

#include <QDir>
#include <stdexcept>

#ifndef RUZIDOV_BUILD_PROFILE
#define RUZIDOV_BUILD_PROFILE ""
#endif

namespace {
// Returns a reference to the single stored override, so setProfileForTesting and profile work on
// the same value; an empty optional means the build's own profile applies.
std::optional<DatabaseRuntimeProfile>& profileOverride() {
    static std::optional<DatabaseRuntimeProfile> p;
    return p;
}

// LOCALAPPDATA, else APPDATA, else the XDG data home. A variable that is set
// but blank gives none: it does not fall through to the next one.
std::optional<QString> storageBase() {
    if (auto v = PlatformEnvironment::variable("LOCALAPPDATA")) {
        if (v->trimmed().isEmpty()) {
            return std::nullopt;
        }
        return v->trimmed();
    }
    if (auto a = PlatformEnvironment::variable("APPDATA")) {
        if (a->trimmed().isEmpty()) {
            return std::nullopt;
        }
        return a->trimmed();
    }
    return PlatformEnvironment::xdgDataHome();
}
} // namespace

QString DatabaseRuntimeConfig::engineSubPath() { return QStringLiteral("RuziDov/sqlite/databases"); }

QString DatabaseRuntimeConfig::engineDefaultDatabasesFolder() {
    return PlatformEnvironment::join(QDir(PlatformEnvironment::workingFolder()).absolutePath(), engineSubPath());
}

std::optional<QString> DatabaseRuntimeConfig::windowsMigratedDatabaseFile() {
    auto base = storageBase();
    if (!base) {
        return std::nullopt;
    }
    // Only names the file; neither it nor its folder is created or checked here.
    return PlatformEnvironment::join(*base, QStringLiteral("RuziDov/data/") + QString::fromLatin1(kDatabaseFileName));
}

std::optional<QString> DatabaseRuntimeConfig::localStateFolder() {
    if (auto v = PlatformEnvironment::variable("LOCALAPPDATA")) {
        if (v->trimmed().isEmpty()) {
            return std::nullopt;
        }
        // This folder is the parent of the data folder in windowsMigratedDatabaseFile, so the
        // pointer can name that database by a relative path.
        return PlatformEnvironment::join(v->trimmed(), QStringLiteral("RuziDov"));
    }
    // APPDATA being set is enough to give none, even when it is blank. The database then may still
    // live below APPDATA, but no pointer is kept and each start ranks the candidates again.
    if (PlatformEnvironment::variable("APPDATA")) {
        return std::nullopt;
    }
    if (auto x = PlatformEnvironment::xdgDataHome()) {
        return PlatformEnvironment::join(*x, QStringLiteral("RuziDov"));
    }
    return std::nullopt;
}

DatabaseRuntimeProfile DatabaseRuntimeConfig::resolveFromEnvironment(const QString& text) {
    // " Dev " becomes "dev" and selects development, while an unknown text such as "staging" falls
    // to production. The two test profiles cannot be reached by text, only through
    // setProfileForTesting.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("development") || t == QLatin1String("dev")) {
        return DatabaseRuntimeProfile::development;
    }
    return DatabaseRuntimeProfile::production;
}

DatabaseRuntimeProfile DatabaseRuntimeConfig::profile() {
    if (profileOverride()) {
        return *profileOverride();
    }
    return resolveFromEnvironment(QStringLiteral(RUZIDOV_BUILD_PROFILE));
}

void DatabaseRuntimeConfig::setProfileForTesting(std::optional<DatabaseRuntimeProfile> p) { profileOverride() = p; }

QString DatabaseRuntimeConfig::profileName(DatabaseRuntimeProfile p) {
    switch (p) {
    case DatabaseRuntimeProfile::production:
        return QStringLiteral("DatabaseRuntimeProfile.production");
    case DatabaseRuntimeProfile::development:
        return QStringLiteral("DatabaseRuntimeProfile.development");
    case DatabaseRuntimeProfile::integrationTest:
        return QStringLiteral("DatabaseRuntimeProfile.integrationTest");
    case DatabaseRuntimeProfile::unitTest:
        return QStringLiteral("DatabaseRuntimeProfile.unitTest");
    }
    // Reached only by a value outside the enum. With no default case in the switch, compilers can
    // warn when a new profile is left out.
    return {};
}

QString DatabaseRuntimeConfig::profileSnakeName(DatabaseRuntimeProfile p) {
    switch (p) {
    case DatabaseRuntimeProfile::production:
        return QStringLiteral("production");
    case DatabaseRuntimeProfile::development:
        return QStringLiteral("development");
    case DatabaseRuntimeProfile::integrationTest:
        return QStringLiteral("integration_test");
    case DatabaseRuntimeProfile::unitTest:
        return QStringLiteral("unit_test");
    }
    return {};
}

QString DatabaseRuntimeConfig::persistentSubdirectory() {
    QString base;
    if (auto v = PlatformEnvironment::variable("LOCALAPPDATA")) {
        base = *v;
    } else if (auto a = PlatformEnvironment::variable("APPDATA")) {
        base = *a;
    } else {
        // The XDG data home is not consulted here, unlike in storageBase: without either variable
        // the working folder is the base.
        base = PlatformEnvironment::workingFolder();
    }
    const QString dir = PlatformEnvironment::join(base, QStringLiteral("RuziDov/dev-data"));
    // Creates the folder as a side effect, so databaseDirectory touches the disk for development
    // but only names a path for production.
    QDir().mkpath(dir);
    return dir;
}

QString DatabaseRuntimeConfig::databaseDirectory() {
    const auto p = profile();
    switch (p) {
    case DatabaseRuntimeProfile::production:
        return engineDefaultDatabasesFolder();
    case DatabaseRuntimeProfile::development:
        return persistentSubdirectory();
    case DatabaseRuntimeProfile::integrationTest:
    case DatabaseRuntimeProfile::unitTest:
        // Test profiles leave the switch for the throw below, so a test without its own directory
        // stops instead of using a real data folder.
        break;
    }
    throw std::logic_error(("Test profile " + profileName(p) +
                            " requires configureForTesting(directory: ...).")
                               .toStdString());
}
