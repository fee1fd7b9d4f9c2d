#pragma once

#include <QString>
#include <QStringList>

// Unpacks a backup ZIP: only "backup.json" at the top level and the files
// under "product_images/" are taken; everything else is skipped. An entry
// whose name is absolute, carries a drive letter or a ':' or climbs out with
// "..", is refused and the whole archive with it. Sizes are capped by the
// bytes actually inflated, not by what the archive claims.
class BackupZipExtractor {
public:
    struct Limits {
        qint64 maxJsonBytes = qint64(2) * 1024 * 1024 * 1024;  // backup.json
        qint64 maxImageBytes = qint64(64) * 1024 * 1024;       // one photo
        qint64 maxTotalBytes = qint64(8) * 1024 * 1024 * 1024; // everything
        int maxEntries = 200000;
    };

    struct Result {
        QString backupJsonPath;      // inside the destination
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
