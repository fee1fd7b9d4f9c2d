#pragma once

#include <QString>
#include <optional>

enum class DatabaseRuntimeProfile { production, development, integrationTest, unitTest };

// Where the storage layer keeps its files, and which runtime profile the
// build runs under.
class DatabaseRuntimeConfig {
public:
    static constexpr const char* kDatabaseFileName = "ruzidov.db";
    static constexpr const char* kLegacyDatabaseFileName = "zevivad.db";

    // The relative folder below which the SQLite layer keeps its default
    // databases folder; earlier versions left files below other base folders
    // under the same relative path.
    static QString engineSubPath();
    // The engine's default databases folder: engineSubPath under the working
    // folder, absolute.
    static QString engineDefaultDatabasesFolder();

    // <base>/RuziDov/data/ruzidov.db with base LOCALAPPDATA, else APPDATA,
    // else the XDG data home; none when the chosen variable is blank.
    static std::optional<QString> windowsMigratedDatabaseFile();

    // The folder holding the pointer file and the migration log: RuziDov in
    // LOCALAPPDATA; when neither LOCALAPPDATA nor APPDATA is set, RuziDov in
    // the XDG data home; none otherwise (blank LOCALAPPDATA, or only APPDATA).
    static std::optional<QString> localStateFolder();

    static DatabaseRuntimeProfile profile();
    static DatabaseRuntimeProfile resolveFromEnvironment(const QString& buildProfileText);
    static QString profileName(DatabaseRuntimeProfile profile);      // "DatabaseRuntimeProfile.production"
    static QString profileSnakeName(DatabaseRuntimeProfile profile); // "production", "unit_test"
    static void setProfileForTesting(std::optional<DatabaseRuntimeProfile> profile);

    // A stable storage folder for other modules. Throws std::logic_error for
    // the test profiles.
    static QString databaseDirectory();
    static QString persistentSubdirectory();
};
