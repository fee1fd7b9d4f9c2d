#pragma once

#include <QString>

// The program's application-data folder: "RuziDov" inside LOCALAPPDATA, else
// APPDATA, else the XDG data home, else the working folder. Created once at
// start with its "exports" and "backups" folders.
class AppDataPaths {
public:
    static constexpr const char* kFolderName = "RuziDov";

    // Computes, stores and creates the folder on the first call; later calls
    // return the stored path.
    static QString initAppDataDirectory();
    // The stored path; the working folder before initAppDataDirectory ran.
    static QString appDataDirectoryPath();
    static QString appDataFilePath(const QString& name);
    static QString appBackupsDirectoryPath();
    static QString appExportsDirectoryPath();

    // The folder that initAppDataDirectory would choose, without creating it.
    static QString computeAppDataDirectory();

    // Forgets the stored path so a test can start over with a new environment.
    static void resetForTesting();
};
