#pragma once

#include <QString>
#include <optional>

// Cheque photos and the logos of banks, wallets and cards live as files in
// the "cheque_images" folder of the application-data folder; rows store
// "cheque_images/" and the file name with forward slashes, so the database
// stays valid when the folder moves. Files are only ever added.
class ChequeImageStorage {
public:
    static constexpr const char* kFolderName = "cheque_images";

    static QString imagesDirectoryPath();
    // Creates the folder with its parents when missing.
    static void ensureDirectory();
    // "cheque_images/" and the file name, backslashes made forward.
    static QString relativeStoragePath(const QString& fileName);
    // Copies the picked file into the folder, prepares it as product photos
    // are prepared (JPEG, or PNG with real transparency) and returns its
    // stored path; a file that is not a picture keeps its ".import" name.
    // None when the picked file does not exist (nothing is written).
    static std::optional<QString> importFromPicker(const QString& source);
    // The file to open for a stored path: under the application-data folder
    // for "cheque_images/…", else as a product picture path is resolved;
    // empty for a blank path or one that climbs out of the folder.
    static QString resolveDisplayPath(const std::optional<QString>& storedPath);
};
