/*
 * Reads the archive with libzip in two passes over the same entries: the first adds up declared
 * sizes for the disk space check, the second writes the files and counts the bytes really
 * inflated. Both choose entries through isBackupJson and isProductImage, so the estimate and the
 * extraction cover the same files. Errors leave extract as exceptions, and the two closer structs
 * then release the libzip handles.
 */
#include "backup/backup_zip_extractor.h"

#include "backup/backup_messages.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <zip.h>

namespace {
// The closing slash matters: without it "product_images_old/a.jpg" would match as well.
const QString kImagesPrefix = QStringLiteral("product_images/");

// Used when zip_open fails, since there is then no archive to ask for a message. The text is
// copied before zip_error_fini, which frees the string libzip handed out.
QString zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Closes with zip_discard, which drops the handle without writing anything back to the archive.
struct ArchiveCloser {
    zip_t* archive = nullptr;
    ~ArchiveCloser() {
        if (archive) {
            zip_discard(archive);
        }
    }
};

struct EntryCloser {
    zip_file_t* file = nullptr;
    ~EntryCloser() {
        if (file) {
            zip_fclose(file);
        }
    }
};
// An exact, case-sensitive match: "data/backup.json" and "Backup.json" are not taken.
bool isBackupJson(const QString& relative) { return relative == QLatin1String("backup.json"); }

// Takes "product_images/a.jpg" and deeper paths such as "product_images/x/a.jpg", but neither the
// bare prefix nor a folder entry like "product_images/x/".
bool isProductImage(const QString& relative) {
    return relative.startsWith(kImagesPrefix) && relative.size() > kImagesPrefix.size() &&
           !relative.endsWith(QLatin1Char('/'));
}

// The unpacked size the central directory declares for the entries a
// restore takes; entries without a known size count by the cap they would
// be held to.
qint64 declaredUnpackedBytes(zip_t* archive, zip_int64_t entries, const BackupZipExtractor::Limits& limits) {
    qint64 total = 0;
    for (zip_int64_t index = 0; index < entries; ++index) {
        const char* rawName = zip_get_name(archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        if (!rawName) {
            continue; // reported by the unpacking pass
        }
        QString relative = QString::fromUtf8(rawName);
        // The same change of slashes as in safeRelativePath; without it, names written with
        // backslashes would be unpacked later but missing from the estimate.
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const bool json = isBackupJson(relative);
        if (!json && !isProductImage(relative)) {
            continue;
        }
        const qint64 cap = json ? limits.maxJsonBytes : limits.maxImageBytes;
        zip_stat_t st;
        zip_stat_init(&st);
        qint64 size = cap;
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            // Compared as unsigned before the cast, so a huge declared size cannot turn negative.
            // With the default limits a photo declared as 200 MiB counts as 64 MiB, the most that
            // extraction would write for it.
            size = st.size > zip_uint64_t(cap) ? cap : qint64(st.size);
        }
        total += size;
        // Extraction never writes more than this total, so a larger estimate would be pointless;
        // stopping here also keeps the sum from growing without bound.
        if (total > limits.maxTotalBytes) {
            return limits.maxTotalBytes;
        }
    }
    return total;
}
} // namespace

// For 1000 MiB this asks for 1000 + 100 + 64 = 1164 MiB. An archive with nothing to unpack still
// needs the 64 MiB.
qint64 BackupZipExtractor::requiredFreeBytes(qint64 unpackedBytes) {
    return unpackedBytes + unpackedBytes / 10 + qint64(64) * 1024 * 1024;
}

qint64 BackupZipExtractor::volumeFreeBytes(const QString& folder) {
    // The destination is usually made only now: ask for its nearest
    // existing parent.
    QFileInfo at(QDir::cleanPath(QDir(folder).absolutePath()));
    // With only /data existing, /data/a/b steps up to /data/a and then to /data. The last
    // condition ends the loop where a path is its own parent.
    while (!at.exists() && !at.isRoot() && at.absolutePath() != at.absoluteFilePath()) {
        at = QFileInfo(at.absolutePath());
    }
    const QStorageInfo volume(at.absoluteFilePath());
    if (!volume.isValid() || !volume.isReady()) {
        return -1;
    }
    return volume.bytesAvailable();
}

QString BackupZipExtractor::safeRelativePath(const QString& entryName) {
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)) ||
        name.contains(QLatin1Char(':'))) {
        // ':' covers drive letters (C:/…, C:x) and alternate data streams.
        return {};
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    // An empty or "." part is allowed only at the end, so the folder entry "product_images/",
    // which splits into "product_images" and "", is accepted. ".." is refused in any position, but
    // only as a whole part: "a..b" stays valid.
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part == QLatin1String("..")) {
            return {};
        }
        if ((part.isEmpty() || part == QLatin1String(".")) && i != parts.size() - 1) {
            // "a//b" and "./a" are not how archivers write names.
            return {};
        }
    }
    return name;
}

BackupZipExtractor::Result BackupZipExtractor::extract(const QString& zipPath, const QString& destination,
                                                       const Limits& limits) {
    int errorCode = 0;
    ArchiveCloser archive;
    archive.archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &errorCode);
    if (!archive.archive) {
        throw ServiceException(BackupMessages::invalidZip(zipErrorText(errorCode)));
    }
    const zip_int64_t entries = zip_get_num_entries(archive.archive, 0);
    // Counts all entries, folders and skipped files included.
    if (entries < 0 || entries > limits.maxEntries) {
        throw ServiceException(BackupMessages::zipTooManyEntries());
    }
    // Refused before the first byte is written: a restore that would fill
    // the disk half-way must not start.
    {
        const qint64 unpacked = declaredUnpackedBytes(archive.archive, entries, limits);
        const qint64 free = limits.freeSpace ? limits.freeSpace(destination) : volumeFreeBytes(destination);
        // A negative value means that the free space is unknown; the restore then goes ahead
        // without this check.
        if (free >= 0 && requiredFreeBytes(unpacked) > free) {
            throw ServiceException(AppLocalizations::backupTooLargeForDisk());
        }
    }
    if (!QDir().mkpath(destination)) {
        throw ServiceException(BackupMessages::restoreFolderCreateFailed(destination));
    }
    const QDir dest(destination);
    // The closing slash keeps a sibling out of the prefix test below: for the root /tmp/r, the
    // path /tmp/r2/x must not match.
    const QString destRoot = QDir::cleanPath(dest.absolutePath()) + QLatin1Char('/');

    Result result;
    qint64 totalBytes = 0;
    for (zip_int64_t index = 0; index < entries; ++index) {
        const char* rawName = zip_get_name(archive.archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        if (!rawName) {
            throw ServiceException(
                BackupMessages::invalidZip(QString::fromUtf8(zip_strerror(archive.archive))));
        }
        const QString entryName = QString::fromUtf8(rawName);
        // Comes before the choice of entries, so a bad name refuses the archive even on an entry
        // that would have been skipped.
        const QString relative = safeRelativePath(entryName);
        if (relative.isEmpty()) {
            throw ServiceException(BackupMessages::zipUnsafeEntry(entryName));
        }
        if (relative.endsWith(QLatin1Char('/'))) {
            continue; // folders are made as their files need them
        }
        const bool isJson = isBackupJson(relative);
        const bool isImage = isProductImage(relative);
        if (!isJson && !isImage) {
            continue;
        }
        if (isJson && limits.keepJsonPacked) {
            // Naming the archive itself satisfies the check for a missing backup.json after the
            // loop. The loop goes on, since photos are unpacked in this mode too.
            result.backupJsonPath = zipPath;
            continue;
        }
        const qint64 cap = isJson ? limits.maxJsonBytes : limits.maxImageBytes;

        const QString target = QDir::cleanPath(dest.absoluteFilePath(relative));
        // A second test, on the resolved path this time, that does not depend on the name rules.
        if (!target.startsWith(destRoot)) {
            throw ServiceException(BackupMessages::zipUnsafeEntry(entryName));
        }
        QDir().mkpath(QFileInfo(target).absolutePath());

        // Declared inside the loop, so each entry is closed at the end of its turn and before the
        // archive is.
        EntryCloser entry;
        entry.file = zip_fopen_index(archive.archive, zip_uint64_t(index), 0);
        if (!entry.file) {
            throw ServiceException(
                BackupMessages::invalidZip(QString::fromUtf8(zip_strerror(archive.archive))));
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw ServiceException(BackupMessages::extractFileFailed(target, out.errorString()));
        }
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        qint64 written = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(entry.file, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                throw ServiceException(
                    BackupMessages::invalidZip(QString::fromUtf8(zip_file_strerror(entry.file))));
            }
            if (n == 0) {
                break;
            }
            written += n;
            totalBytes += n;
            // Tested before the block is written, so the file on disk stays within the cap
            // whatever size the entry declares. totalBytes runs on across entries, which stops
            // many files that are each small enough but too much together.
            if (written > cap || totalBytes > limits.maxTotalBytes) {
                throw ServiceException(BackupMessages::zipEntryTooLarge(entryName));
            }
            if (out.write(buffer.constData(), n) != n) {
                throw ServiceException(BackupMessages::extractFileFailed(target, out.errorString()));
            }
        }
        out.close();
        if (isJson) {
            result.backupJsonPath = target;
        } else {
            ++result.imageFiles;
        }
    }
    if (result.backupJsonPath.isEmpty()) {
        throw ServiceException(BackupMessages::zipMissingBackupJson());
    }
    // Without photos the folder may never have been made, so the path is left empty.
    if (result.imageFiles > 0) {
        result.productImagesFolder = dest.absoluteFilePath(QStringLiteral("product_images"));
    }
    return result;
}
