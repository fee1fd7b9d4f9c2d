#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Unpacks a backup ZIP: only "backup.json" at the top level and the files
// under "product_images/" are taken; everything else is skipped. An entry
// whose name is absolute, carries a drive letter or a ':' or climbs out with
// "..", is refused and the whole archive with it. Before anything is
// written, the unpacked size the archive declares for what it would take is
// checked against the free space of the destination's volume (with a
// margin); while unpacking, sizes are capped by the bytes actually inflated,
// not by what the archive claims.
class BackupZipExtractor {
public:
    struct Limits {
        qint64 maxJsonBytes = qint64(2) * 1024 * 1024 * 1024;  // backup.json
        qint64 maxImageBytes = qint64(64) * 1024 * 1024;       // one photo
        qint64 maxTotalBytes = qint64(8) * 1024 * 1024 * 1024; // everything
        int maxEntries = 200000;
        // Leaves backup.json in the archive (BackupStreamReader reads it
        // from there): only its presence is checked, and its declared size
        // still counts towards the space the restore needs.
        bool keepJsonPacked = false;
        // Free bytes of the volume that holds a folder; by default what
        // QStorageInfo reports (tests give their own).
        std::function<qint64(const QString& folder)> freeSpace;
    };

    // What must be free to unpack this many bytes: the bytes themselves, a
    // tenth more for the restore's own writes, and 64 MiB to spare.
    static qint64 requiredFreeBytes(qint64 unpackedBytes);
    // The free bytes of the volume holding folder (or its nearest existing
    // parent); -1 when the volume cannot be read.
    static qint64 volumeFreeBytes(const QString& folder);

    struct Result {
        QString backupJsonPath;      // inside the destination; the archive itself when kept packed
        QString productImagesFolder; // empty when the archive has no photos
        int imageFiles = 0;
    };

    // Extracts into destination (created when missing). Throws
    // ServiceException; the destination may then hold partial files, the
    // caller removes it.
    static Result extract(const QString& zipPath, const QString& destination, const Limits& limits);
    static Result extract(const QString& zipPath, const QString& destination) {
        return extract(zipPath, destination, Limits{});
    }

    // The entry name normalised to forward slashes, or empty when it is not
    // a safe relative path. Exposed for the tests of the path rules.
    static QString safeRelativePath(const QString& entryName);
};
