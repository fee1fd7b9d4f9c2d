/*
 * Takes a chosen picture into the user_avatars folder, shrinks and re-encodes it there, and
 * returns a path relative to the application data folder for storing. resolveDisplayPath turns
 * such a stored path back into a full one. Deletion goes through isManagedPath, which accepts only
 * paths that end up inside the avatars folder, so a stored path to a file elsewhere does not get
 * that file removed.
 */
#include "identity/user_avatar_storage.h"

#include "platform/app_data_paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUuid>
#include <stdexcept>

namespace {

QString slashed(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// Compares whole segments, so "a/../b" is caught while a name such as "a..b.jpg" passes.
bool hasParentSegment(const QString& path) {
    const QStringList parts = slashed(path).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

QString newName(const QString& extension) {
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + extension;
}

bool hasMeaningfulTransparency(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return false;
    }
    // ARGB32 holds one QRgb per pixel, which is what makes the cast of the scan line below valid.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha from 250 to 255 counts as opaque, so a barely see-through edge does not force
            // the picture to PNG.
            if (qAlpha(line[x]) < 250) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

QString UserAvatarStorage::avatarsDirectoryPath() {
    return QDir(AppDataPaths::appDataDirectoryPath()).filePath(QStringLiteral("user_avatars"));
}

void UserAvatarStorage::ensureDirectory() {
    if (!QDir().mkpath(avatarsDirectoryPath())) {
        throw std::runtime_error("Could not create the user avatars folder");
    }
}

QString UserAvatarStorage::relativeStoragePath(const QString& fileName) {
    return slashed(QStringLiteral("user_avatars/") + fileName);
}

UserAvatarStorage::Optimizer UserAvatarStorage::defaultOptimizer() { return &UserAvatarStorage::optimizePicture; }

// Re-encodes the picture beside the original and returns the new path; the original is removed
// when the name differs. A missing, empty or undecodable file is left alone and its own path
// returned. Encoding and writing errors throw, which importFromPicker answers by keeping the
// picture unconverted.
QString UserAvatarStorage::optimizePicture(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.size() == 0) {
        return path;
    }
    QImageReader reader(path);
    // Applies the orientation noted in the file, so the pixels are already upright when they are
    // saved anew.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return path;
    }
    // Only shrinks: 4000 x 3000 becomes 1024 x 768, while 800 x 600 stays as it is.
    if (std::max(image.width(), image.height()) > 1024) {
        image = image.scaled(1024, 1024, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const bool png = hasMeaningfulTransparency(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (png) {
        if (!image.save(&buffer, "PNG")) {
            throw std::runtime_error("Could not encode the picture");
        }
    } else {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        // Stops at the first quality that gives less than 1,500,000 bytes. If even 52 does not,
        // that last result is used all the same.
        for (int quality : {88, 78, 66, 52}) {
            // Emptied and rewound for each try, or the end of a larger earlier result would remain
            // behind the smaller one.
            bytes.clear();
            buffer.seek(0);
            if (!rgb.save(&buffer, "JPG", quality)) {
                throw std::runtime_error("Could not encode the picture");
            }
            if (bytes.size() < 1500000) {
                break;
            }
        }
    }
    const QString target = info.dir().filePath(info.completeBaseName() + (png ? QStringLiteral(".png") : QStringLiteral(".jpg")));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        throw std::runtime_error("Could not write the picture");
    }
    out.close();
    // A source that already had the target's name was overwritten in place, and removing it would
    // delete the result.
    if (QFileInfo(target).absoluteFilePath() != info.absoluteFilePath()) {
        QFile::remove(path);
    }
    return target;
}

// Returns nothing for a blank path or one that is not a file. The picture is copied under a fresh
// name first, so the optimizer works on the copy and the user's own file is not changed. Only the
// file name of the optimizer's result is kept, so it must leave that result in the avatars folder.
std::optional<QString> UserAvatarStorage::importFromPicker(const QString& sourcePath, const Optimizer& optimizer) {
    if (sourcePath.trimmed().isEmpty() || !QFileInfo(sourcePath).isFile()) {
        return std::nullopt;
    }
    ensureDirectory();
    const QDir folder(avatarsDirectoryPath());
    const QString importPath = folder.filePath(newName(QStringLiteral(".import")));
    if (!QFile::copy(sourcePath, importPath)) {
        throw std::runtime_error("Could not copy the picture");
    }
    try {
        const QString result = optimizer(importPath);
        return relativeStoragePath(QFileInfo(result).fileName());
    } catch (...) {
        QString extension = QFileInfo(sourcePath).suffix().toLower();
        extension = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
        // The length includes the dot: ".jpeg" is 5 and is kept, while anything over 8 becomes
        // ".jpg".
        if (extension.isEmpty() || extension.size() > 8) {
            extension = QStringLiteral(".jpg");
        }
        const QString target = folder.filePath(newName(extension));
        // The optimizer may have removed the import copy before it failed; the picture is then
        // copied from the source again.
        const bool ok = QFileInfo::exists(importPath) ? QFile::rename(importPath, target) : QFile::copy(sourcePath, target);
        if (!ok) {
            throw std::runtime_error("Could not store the picture");
        }
        return relativeStoragePath(QFileInfo(target).fileName());
    }
}

QString UserAvatarStorage::resolveDisplayPath(const QString& storedPath) {
    const QString trimmed = storedPath.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QString forward = slashed(trimmed);
    const QDir appData(AppDataPaths::appDataDirectoryPath());
    if (forward.startsWith(managedPrefix())) {
        return appData.filePath(forward);
    }
    if (QDir::isAbsolutePath(trimmed)) {
        return trimmed;
    }
    return appData.filePath(trimmed);
}

bool UserAvatarStorage::isManagedPath(const QString& storedPath) {
    const QString trimmed = storedPath.trimmed();
    if (trimmed.isEmpty() || hasParentSegment(trimmed)) {
        return false;
    }
    const QFileInfo folderInfo(avatarsDirectoryPath());
    QString folder = folderInfo.exists() ? folderInfo.canonicalFilePath() : QDir::cleanPath(folderInfo.absoluteFilePath());
    const QFileInfo target(resolveDisplayPath(trimmed));
    // The canonical form follows symbolic links, so a link inside the folder
    // that points elsewhere is not managed.
    QString resolved;
    if (target.exists()) {
        resolved = target.canonicalFilePath();
    } else {
        // A missing file has no canonical form, so its folder is resolved and the name added.
        const QFileInfo parent(target.absolutePath());
        resolved = parent.exists() ? parent.canonicalFilePath() + QLatin1Char('/') + target.fileName()
                                   : QDir::cleanPath(target.absoluteFilePath());
    }
    if (folder.isEmpty() || resolved.isEmpty()) {
        return false;
    }
    // With the slash at the end, a sibling folder such as "user_avatars_old" does not pass as a
    // match.
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    // The size check turns away the avatars folder itself.
    return resolved.startsWith(folder) && resolved.size() > folder.size();
}

// False covers a path outside the folder, a missing file, a directory and a failed removal alike.
bool UserAvatarStorage::deleteIfManaged(const QString& storedPath) {
    if (!isManagedPath(storedPath)) {
        return false;
    }
    const QFileInfo target(resolveDisplayPath(storedPath));
    if (!target.isFile()) {
        return false;
    }
    return QFile::remove(target.absoluteFilePath());
}
