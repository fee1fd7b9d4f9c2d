#pragma once

#include <QString>

// The folder of product photos ("product_images" in the application-data
// folder) and the copies of it that travel beside a backup file.
class ProductImageStorage {
public:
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
};
