#pragma once

#include <QString>
#include <optional>

// Product pictures live as files in the "product_images" folder of the
// application-data folder; a product row stores "product_images/" and the
// file name, with forward slashes, so the database and the folder travel
// together (a copy of the folder travels beside a backup file). Older rows
// may hold absolute or other relative paths; they stay readable. A stored
// path that climbs out of the folder ("..") is never treated as a managed
// picture.
class ProductImageStorage {
public:
    static constexpr const char* kFolderName = "product_images";

    static QString imagesDirectoryPath();
    // Creates the images folder with its parents when missing.
    static void ensureDirectory();

    // The backup path without its extension, followed by "_images"
    // ("D:\\Backups\\store.json" → "D:\\Backups\\store_images").
    static QString siblingImagesFolderPath(const QString& backupFilePath);

    // After a backup was written: when the images folder exists, replaces
    // the sibling folder of the backup by a fresh copy of it. Without an
    // images folder nothing is written. Throws on a failing copy.
    static void exportForBackup(const QString& backupFilePath);
    // Refuses a backup whose photo folder would be the live photo folder (or
    // hold it, or lie in it), or would replace a folder that no backup made.
    static void checkBackupTarget(const QString& backupFilePath);
    // A photo folder a backup wrote: it carries the mark file.
    static bool isBackupImagesFolder(const QString& folder);
    static constexpr const char* kBackupFolderMarker = ".ruzidov-backup-photos";
    // After a restore: when the sibling folder of the backup exists, copies
    // it into the images folder (files of the same name are replaced, other
    // photos stay). Returns whether there was a folder to copy.
    static bool importFromBackup(const QString& backupFilePath);
    // Copies a folder of photos into the images folder, merging.
    static void importFolder(const QString& sourceFolder);

    // Copies every file below source to the same relative path below
    // destination, creating folders and replacing files; links are not
    // followed and empty folders are not recreated. Throws ServiceException
    // at the first failure (files already copied stay).
    static void copyDirectory(const QString& source, const QString& destination);

    // The file to open for a stored imagePath; empty for a blank path or a
    // managed path that would lead outside the folder.
    static QString resolveDisplayPath(const std::optional<QString>& storedPath);
    // "product_images/" and the bare file name (any folder part dropped).
    static QString relativeStoragePath(const QString& fileName);
    static bool isManagedPath(const QString& path);
    // The stored form of an existing managed picture for the path: the path
    // itself when its file exists, else the same base name with .jpg,
    // .jpeg, .png or .webp (in that order); none otherwise.
    static std::optional<QString> resolveExistingManagedRelative(const QString& path);
    // Copies a picked picture into the folder, optimises it and returns its
    // stored relative path; none when the picked file does not exist.
    static std::optional<QString> importFromPicker(const QString& pickedPath);

private:
    static bool insideImagesFolder(const QString& absolutePath);
};
