#pragma once

#include "backup/google_drive_backup_file.h"

#include <QList>
#include <QString>
#include <optional>

class CloudDriveLocator;

// Where backups go and where restores look: the folder that the cloud
// drive's desktop client keeps in sync on this computer, the first folder of
// the save and open dialogs, and the backup files found in the cloud-drive
// folder. The program reaches the cloud drive only through that folder.
// Nothing here fails: missing folders and file-system errors give none, an
// empty list or a shorter list.
class BackupDestination {
public:
    static constexpr int kMaxListedFiles = 40;

    // The cloud-drive folder: under the profile "Google Drive/My Drive",
    // "Google Drive", "GoogleDrive/My Drive", "GoogleDrive", then "My Drive"
    // at the root of each volume; the first that exists as a folder.
    static std::optional<QString> googleDriveMyDriveFolder();
    static std::optional<QString> googleDriveMyDriveFolder(const CloudDriveLocator& locator);

    // The configured folder (trimmed) when it exists as a folder, otherwise
    // the cloud-drive folder (which may be none).
    static std::optional<QString> pickerInitialDirectory(const std::optional<QString>& configuredFolder);

    // The name the save dialog suggests: ruzidov_backup_<stamp>.json.
    static QString suggestedSaveFileName(const QString& stamp);
    // A backup written straight into the cloud-drive folder.
    static QString googleDriveBackupPath(const QString& folder, const QString& stamp);
    // Dialog filters in the Qt form: "JSON (*.json)"; "Backup (*.json
    // *.zip)" then "All files (*)".
    static QString saveDialogFilter();
    static QString restoreDialogFilter();

    // The backups in the cloud-drive folder and its backup-like subfolders
    // (one level), newest first, at most kMaxListedFiles.
    static QList<GoogleDriveBackupFile> listGoogleDriveBackupFiles();
    static QList<GoogleDriveBackupFile> listBackupFiles(const QString& folder);
    // One folder's backup-like files; with recursive also those of its
    // subfolders whose name holds "zorv", "backup" or "نسخ" (not deeper).
    static void scanDir(const QString& folder, bool recursive, QList<GoogleDriveBackupFile>& into);
    // Whether a file name looks like one of the program's backups.
    static bool looksLikeBackupFileName(const QString& fileName);

    // Whether path is the cloud-drive folder or lies inside it; false when
    // there is no cloud-drive folder.
    static bool isPathInsideGoogleDrive(const QString& path);
    static bool isPathInsideFolder(const QString& path, const QString& folder);
};
