#pragma once

#include <QString>
#include <optional>

// Product pictures live as files in the "product_images" folder of the
// application-data folder; a product row stores "product_images/" and the
// file name, with forward slashes, so the database and the folder travel
// together. Older rows may hold absolute or other relative paths; they stay
// readable. A stored path that climbs out of the folder ("..") is never
// treated as a managed picture.
class ProductImageStorage {
public:
    static constexpr const char* kFolderName = "product_images";

    static QString imagesDirectoryPath();
    // Creates the folder and any missing parents; throws ServiceException
    // when that fails.
    static void ensureDirectory();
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
