/*
 * Builds an ordered folder list by passing each candidate through one filter that drops blanks and
 * repeats, so the earliest mention keeps its place.
 */
#include "platform/config_file_folders.h"

#include "platform/app_data_paths.h"
#include "platform/platform_environment.h"

#include <QDir>
#include <QFileInfo>

void ConfigFileFolders::appendUnique(QStringList& folders, const QString& folder) {
    if (folder.trimmed().isEmpty()) {
        return;
    }
    // Cleaning comes before the comparison, so "/a/b/../c" and "/a/c" count as one folder;
    // symbolic links are not resolved.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!folders.contains(clean)) {
        folders.append(clean);
    }
}

QStringList ConfigFileFolders::standard() {
    QStringList folders;
    appendUnique(folders, AppDataPaths::appDataDirectoryPath());
    appendUnique(folders, PlatformEnvironment::workingFolder());
    if (auto exe = PlatformEnvironment::executableFolder()) {
        appendUnique(folders, *exe);
    }
    return folders;
}
