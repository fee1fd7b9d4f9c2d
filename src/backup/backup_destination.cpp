/*
 * Finds where backups are likely kept, names new ones and lists those already there. The Google
 * Drive folder is searched for under the home folder first and then on the volume roots; the
 * picker's start folder, the listing and the containment check build on that search. Nothing is
 * remembered between calls, so each one looks at the disk again.
 */
#include "backup/backup_destination.h"

#include "platform/cloud_drive_locator.h"
#include "platform/platform_environment.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// Stands in for an unreadable modification time, which puts such a file at the end of the
// newest-first list.
QDateTime epoch() { return QDateTime(QDate(1970, 1, 1), QTime(0, 0)); }

QString joinAll(const QString& base, const QStringList& parts) {
    QString path = base;
    for (const QString& p : parts) {
        path = PlatformEnvironment::join(path, p);
    }
    return path;
}
} // namespace

std::optional<QString> BackupDestination::googleDriveMyDriveFolder() {
    return googleDriveMyDriveFolder(CloudDriveLocator::current());
}

std::optional<QString> BackupDestination::googleDriveMyDriveFolder(const CloudDriveLocator& locator) {
    const std::optional<QString> home = locator.homeFolder();
    if (!home || home->isEmpty()) {
        return std::nullopt;
    }
    // Order matters: the inner "My Drive" is tried before its parent, so when both exist the inner
    // one is returned.
    const QList<QStringList> underHome = {
        {QStringLiteral("Google Drive"), QStringLiteral("My Drive")},
        {QStringLiteral("Google Drive")},
        {QStringLiteral("GoogleDrive"), QStringLiteral("My Drive")},
        {QStringLiteral("GoogleDrive")},
    };
    for (const QStringList& parts : underHome) {
        const QString candidate = joinAll(*home, parts);
        if (locator.isFolder(candidate)) {
            return candidate;
        }
    }
    const QStringList roots = locator.volumeRoots();
    // The cap bounds how many volumes are probed; roots past it are ignored even if one holds the
    // folder.
    for (int i = 0; i < roots.size() && i < CloudDriveLocator::kMaxVolumeRoots; ++i) {
        const QString candidate = PlatformEnvironment::join(roots.at(i), QStringLiteral("My Drive"));
        if (locator.isFolder(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// A configured folder that is blank or no longer exists falls back to the Google Drive folder, and
// the result is empty when that is not found either.
std::optional<QString> BackupDestination::pickerInitialDirectory(const std::optional<QString>& configuredFolder) {
    if (configuredFolder) {
        const QString folder = configuredFolder->trimmed();
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    return googleDriveMyDriveFolder();
}

QString BackupDestination::suggestedSaveFileName(const QString& stamp) {
    return QStringLiteral("ruzidov_backup_") + stamp + QStringLiteral(".json");
}

QString BackupDestination::googleDriveBackupPath(const QString& folder, const QString& stamp) {
    return PlatformEnvironment::join(folder, suggestedSaveFileName(stamp));
}

QString BackupDestination::saveDialogFilter() { return QStringLiteral("JSON (*.json)"); }

QString BackupDestination::restoreDialogFilter() {
    return QStringLiteral("Backup (*.json *.zip);;All files (*)");
}

// Needs both a known extension and a telling word, in any letter case: "Backup1.JSON" passes,
// while "notes.json" and "backup.txt" do not.
bool BackupDestination::looksLikeBackupFileName(const QString& fileName) {
    const QString lower = fileName.toLower();
    if (!lower.endsWith(QLatin1String(".json")) && !lower.endsWith(QLatin1String(".zip"))) {
        return false;
    }
    return lower.contains(QLatin1String("ruzidov")) || lower.contains(QLatin1String("backup"));
}

// Appends to the list without sorting or limiting it; a folder that does not exist adds nothing.
void BackupDestination::scanDir(const QString& folder, bool recursive, QList<GoogleDriveBackupFile>& into) {
    const QDir dir(folder);
    if (!dir.exists()) {
        return;
    }
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!looksLikeBackupFileName(file.fileName())) {
            continue;
        }
        QDateTime modified = file.lastModified();
        if (!modified.isValid()) {
            modified = epoch();
        }
        into.append(GoogleDriveBackupFile{file.absoluteFilePath(), file.fileName(), modified});
    }
    if (!recursive) {
        return;
    }
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& sub : folders) {
        const QString lower = sub.fileName().toLower();
        // Subfolders are chosen by name alone, which keeps the scan from walking through a whole
        // drive.
        if (lower.contains(QLatin1String("zorv")) || lower.contains(QLatin1String("backup")) ||
            lower.contains(QStringLiteral("نسخ"))) {
            // Passing false stops the descent, so files are found at most one level below the
            // starting folder.
            scanDir(sub.absoluteFilePath(), false, into);
        }
    }
}

QList<GoogleDriveBackupFile> BackupDestination::listBackupFiles(const QString& folder) {
    QList<GoogleDriveBackupFile> files;
    scanDir(folder, true, files);
    // The stable sort keeps files of equal time in scan order: the folder's own files by name,
    // then those of its subfolders.
    std::stable_sort(files.begin(), files.end(), [](const GoogleDriveBackupFile& a, const GoogleDriveBackupFile& b) {
        return a.modified > b.modified;
    });
    // Cut after sorting, so it is the oldest files that drop out.
    if (files.size() > kMaxListedFiles) {
        files = files.mid(0, kMaxListedFiles);
    }
    return files;
}

// An empty list can mean that no Google Drive folder was found or that it holds no matching file.
QList<GoogleDriveBackupFile> BackupDestination::listGoogleDriveBackupFiles() {
    const auto folder = googleDriveMyDriveFolder();
    if (!folder) {
        return {};
    }
    return listBackupFiles(*folder);
}

// Compares path text only: relative paths are made absolute and "." and ".." are resolved, but
// symbolic links are not followed and neither path has to exist. The folder counts as inside
// itself, and a blank path or folder gives false.
bool BackupDestination::isPathInsideFolder(const QString& path, const QString& folder) {
    if (path.trimmed().isEmpty() || folder.trimmed().isEmpty()) {
        return false;
    }
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (p.compare(f, cs) == 0) {
        return true;
    }
    // The closing slash keeps siblings apart: "/data/backup2/a.json" starts with "/data/backup"
    // but not with "/data/backup/". A root such as "/" already ends with one and must not get a
    // second.
    const QString prefix = f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
    return p.startsWith(prefix, cs);
}

// Also false when no Google Drive folder is found.
bool BackupDestination::isPathInsideGoogleDrive(const QString& path) {
    const auto folder = googleDriveMyDriveFolder();
    return folder && isPathInsideFolder(path, *folder);
}
