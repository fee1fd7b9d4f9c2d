#pragma once

#include <QString>
#include <functional>
#include <optional>

// Storage of user pictures. Managed pictures live in "user_avatars" inside
// the application-data folder and are stored in the user row as
// "user_avatars/<uuid>.<ext>". A row may also hold any other path, which is
// shown but never deleted.
class UserAvatarStorage {
public:
    // Rewrites a picture file (upright, smaller) and returns the new path; a
    // file it cannot decode is left as it is and its own path returned.
    // Throws on a read, encode or write failure.
    using Optimizer = std::function<QString(const QString& path)>;

    static QString avatarsDirectoryPath();
    // Creates the managed folder with its parents; throws when it cannot.
    static void ensureDirectory();
    // Copies the picked picture into the managed folder and returns its
    // stored path, or nothing when the source file does not exist. Errors
    // while creating the folder or copying reach the caller.
    static std::optional<QString> importFromPicker(const QString& sourcePath,
                                                   const Optimizer& optimizer = defaultOptimizer());
    static QString relativeStoragePath(const QString& fileName);
    // True only when the path, resolved and made canonical, names something
    // inside the managed folder. A path with a ".." segment is never managed,
    // so a stored path from a restored backup cannot reach outside it.
    static bool isManagedPath(const QString& storedPath);
    // Deletes the file when the path is managed and the file exists.
    // Returns true when a file was deleted.
    static bool deleteIfManaged(const QString& storedPath);
    static QString resolveDisplayPath(const QString& storedPath);

    static Optimizer defaultOptimizer();
    // The built-in picture rewrite: upright, longer edge at most 1024 pixels,
    // ".png" when it keeps transparency, else ".jpg" under 1,500,000 bytes
    // where quality allows.
    static QString optimizePicture(const QString& path);

private:
    static QString managedPrefix() { return QStringLiteral("user_avatars/"); }
};
