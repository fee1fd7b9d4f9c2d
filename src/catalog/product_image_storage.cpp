/*
 * Manages the folder of product pictures and the paths stored for them. Pictures enter through
 * importFromPicker, which copies, optimises and returns a relative path; resolveDisplayPath turns
 * a stored path back into a file to open. For backups, exportForBackup checks the target, builds a
 * marked copy under a temporary name and swaps it in, while importFromBackup merges such a folder
 * back. The folder on disk is the state these methods share, and the containment checks work on
 * cleaned absolute paths so that ".." parts are resolved before comparing.
 */
#include "catalog/product_image_storage.h"

#include "l10n/app_localizations.h"

#include "catalog/catalog_messages.h"
#include "platform/app_data_paths.h"
#include "foundation/service_exception.h"
#include "catalog/product_image_optimizer.h"
#include "foundation/uuid_text.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QString ProductImageStorage::imagesDirectoryPath() {
    return AppDataPaths::appDataFilePath(QStringLiteral("product_images"));
}

void ProductImageStorage::ensureDirectory() {
    const QString dir = imagesDirectoryPath();
    if (!QDir().mkpath(dir)) {
        throw ServiceException(CatalogMessages::imagesFolderCreateFailed(dir));
    }
}

// Both separators are looked for, whatever the platform. In "D:/a.b/store" the last dot (4) lies
// before the last slash (6), so nothing is cut and the result is "D:/a.b/store_images". Without a
// separator slash is -1 and the same test holds.
QString ProductImageStorage::siblingImagesFolderPath(const QString& backupFilePath) {
    const qsizetype slash = std::max(backupFilePath.lastIndexOf(QLatin1Char('/')),
                                     backupFilePath.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = backupFilePath.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the file name (".json") is no extension.
    const bool hasExtension = dot > slash + 1;
    const QString withoutExtension = hasExtension ? backupFilePath.left(dot) : backupFilePath;
    return withoutExtension + QStringLiteral("_images");
}

void ProductImageStorage::copyDirectory(const QString& source, const QString& destination) {
    if (!QDir().mkpath(destination)) {
        throw ServiceException(CatalogMessages::folderCreateFailed(destination));
    }
    const QDir sourceDir(source);
    const QDir destDir(destination);
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo info(file);
        if (info.isSymLink()) {
            continue;
        }
        const QString relative = sourceDir.relativeFilePath(file);
        if (relative == QLatin1String(kBackupFolderMarker)) {
            continue; // the backup's own mark stays with the backup
        }
        const QString target = destDir.filePath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite, so an existing target has to go first.
        if (QFileInfo::exists(target) && !QFile::remove(target)) {
            throw ServiceException(CatalogMessages::imageReplaceFailed(target));
        }
        if (!QFile::copy(file, target)) {
            throw ServiceException(CatalogMessages::imageCopyFailed(file, target));
        }
    }
}

namespace {
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Both paths must be clean and absolute. The added slash keeps "/data/photos2" from counting as
// inside "/data/photos".
bool sameOrInside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}
} // namespace

// A backup named "product.json" beside the live folder shows the need: its photo folder would be
// "product_images", the live folder itself. Containment is tested both ways because replacing a
// parent folder would take the live photos with it.
void ProductImageStorage::checkBackupTarget(const QString& backupFilePath) {
    const QString sibling = cleanAbsolute(siblingImagesFolderPath(backupFilePath));
    const QString images = cleanAbsolute(imagesDirectoryPath());
    // The photo copy must never land on, in or around the live photos.
    if (sameOrInside(sibling, images) || sameOrInside(images, sibling)) {
        throw ServiceException(AppLocalizations::backupBesidePhotosRefused());
    }
    // Asked only when there are photos to export, since exportForBackup otherwise leaves the
    // sibling alone. A plain file of that name is refused as well, because isBackupImagesFolder
    // needs a folder.
    if (QFileInfo(images).isDir() && QFileInfo::exists(sibling) && !isBackupImagesFolder(sibling)) {
        throw ServiceException(AppLocalizations::backupImagesFolderTaken(QDir::toNativeSeparators(sibling)));
    }
}

bool ProductImageStorage::isBackupImagesFolder(const QString& folder) {
    return QFileInfo(folder).isDir() && QFileInfo(QDir(folder).filePath(QLatin1String(kBackupFolderMarker))).isFile();
}

void ProductImageStorage::exportForBackup(const QString& backupFilePath) {
    // Must come before any writing: with a target inside the live folder, the copy would be
    // walking through its own output.
    checkBackupTarget(backupFilePath);
    const QString images = imagesDirectoryPath();
    if (!QFileInfo(images).isDir()) {
        return;
    }
    const QString sibling = cleanAbsolute(siblingImagesFolderPath(backupFilePath));
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    // The copy is made under a temporary name and takes the folder's name
    // only once complete, so an interrupted backup never leaves a previous
    // backup's photos half deleted.
    const QString partial = sibling + QStringLiteral(".partial-") + stamp;
    try {
        copyDirectory(images, partial);
        // Written after the copy, so a folder carries the mark only once all its photos are in.
        // copyDirectory leaves a mark out, so it has to be made anew here; a later backup needs it
        // to be allowed to replace this folder.
        QFile mark(QDir(partial).filePath(QLatin1String(kBackupFolderMarker)));
        if (!mark.open(QIODevice::WriteOnly) || mark.write("RuziDov backup photos\n") < 0) {
            throw ServiceException(CatalogMessages::folderCreateFailed(partial));
        }
    } catch (...) {
        QDir(partial).removeRecursively();
        throw;
    }
    // The swap takes two renames: the old folder steps aside, then the finished copy takes its
    // name. If the second fails, the old folder is renamed back; it is deleted only after the new
    // one is in place. Both temporary names lie beside the sibling, so the renames stay within one
    // parent folder.
    const QString previous = sibling + QStringLiteral(".old-") + stamp;
    const bool hadPrevious = QFileInfo::exists(sibling);
    if (hadPrevious && !QDir().rename(sibling, previous)) {
        QDir(partial).removeRecursively();
        throw ServiceException(CatalogMessages::previousImagesFolderDeleteFailed(sibling));
    }
    if (!QDir().rename(partial, sibling)) {
        if (hadPrevious) {
            QDir().rename(previous, sibling);
        }
        QDir(partial).removeRecursively();
        throw ServiceException(CatalogMessages::folderCreateFailed(sibling));
    }
    if (hadPrevious) {
        QDir(previous).removeRecursively();
    }
}

void ProductImageStorage::importFolder(const QString& sourceFolder) {
    ensureDirectory();
    copyDirectory(sourceFolder, imagesDirectoryPath());
}

// Only the folder's presence counts here; the mark file is not asked for.
bool ProductImageStorage::importFromBackup(const QString& backupFilePath) {
    const QString sibling = siblingImagesFolderPath(backupFilePath);
    if (!QFileInfo(sibling).isDir()) {
        return false;
    }
    importFolder(sibling);
    return true;
}

// ---- Stored paths and picker import ----

namespace {
const QString kPrefix = QStringLiteral("product_images/");

QString slashes(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString normalized(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
} // namespace

// Needs an absolute path. cleanPath resolves ".." by text alone, so the file need not exist; the
// folder itself counts as inside.
bool ProductImageStorage::insideImagesFolder(const QString& absolutePath) {
    const QString folder = normalized(imagesDirectoryPath());
    const QString target = QDir::cleanPath(absolutePath);
    return target == folder || target.startsWith(folder + QLatin1Char('/'));
}

QString ProductImageStorage::resolveDisplayPath(const std::optional<QString>& storedPath) {
    const QString trimmed = storedPath ? storedPath->trimmed() : QString();
    if (trimmed.isEmpty()) {
        return QString();
    }
    const QString forward = slashes(trimmed);
    if (forward.startsWith(kPrefix)) {
        // "product_images/../store.db" starts with the prefix but cleans to a file outside the
        // folder, so it gives an empty path.
        const QString joined = QDir(AppDataPaths::appDataDirectoryPath()).filePath(forward);
        return insideImagesFolder(normalized(joined)) ? joined : QString();
    }
    // Qt does not see "C:\x" as absolute on other platforms, so a drive letter is also recognised
    // by hand; the size test comes first because at(2) needs a third character. Such paths are
    // returned without the folder check.
    if (QDir::isAbsolutePath(trimmed) || QDir::isAbsolutePath(forward) ||
        (trimmed.size() > 2 && trimmed.at(1) == QLatin1Char(':') &&
         (trimmed.at(2) == QLatin1Char('\\') || trimmed.at(2) == QLatin1Char('/')))) {
        return trimmed;
    }
    return QDir(AppDataPaths::appDataDirectoryPath()).filePath(trimmed);
}

QString ProductImageStorage::relativeStoragePath(const QString& fileName) {
    // The slashes are turned first because QFileInfo splits at a backslash only on Windows:
    // "C:\pics\cup.png" becomes "product_images/cup.png" everywhere.
    return kPrefix + QFileInfo(slashes(fileName)).fileName();
}

bool ProductImageStorage::isManagedPath(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    try {
        const QString forward = slashes(trimmed);
        // For a prefixed path resolveDisplayPath has already made the folder check, so a non-empty
        // answer is enough. Other paths, such as an absolute one into the folder, are checked
        // below. Whether the file exists plays no part.
        if (forward.startsWith(kPrefix)) {
            return !resolveDisplayPath(trimmed).isEmpty();
        }
        const QString display = resolveDisplayPath(trimmed);
        return !display.isEmpty() && insideImagesFolder(normalized(display));
    } catch (...) {
        return false;
    }
}

std::optional<QString> ProductImageStorage::resolveExistingManagedRelative(const QString& path) {
    if (!isManagedPath(path)) {
        return std::nullopt;
    }
    const QString forward = slashes(path.trimmed());
    // An absolute path into the folder is returned absolute, with forward slashes; only the
    // candidates below always carry the prefix.
    if (QFileInfo::exists(resolveDisplayPath(forward))) {
        return forward;
    }
    // The optimiser may change a picture's ending, so the same base name is tried with others: for
    // a missing "product_images/cup.webp", an existing "product_images/cup.jpg" is found first.
    // Any subfolder in the path is dropped.
    const QString base = QFileInfo(forward).completeBaseName();
    if (base.isEmpty()) {
        return std::nullopt;
    }
    for (const char* ending : {".jpg", ".jpeg", ".png", ".webp"}) {
        const QString candidate = kPrefix + base + QString::fromLatin1(ending);
        if (QFileInfo::exists(resolveDisplayPath(candidate))) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<QString> ProductImageStorage::importFromPicker(const QString& pickedPath) {
    if (!QFileInfo::exists(pickedPath) || !QFileInfo(pickedPath).isFile()) {
        return std::nullopt;
    }
    ensureDirectory();
    const QDir folder(imagesDirectoryPath());
    // optimizeFile deletes its input when the ending changes, so it works on a copy and the picked
    // file stays. The fresh UUID keeps two pictures of the same name apart.
    const QString copy = folder.filePath(UuidText::v4() + QStringLiteral(".import"));
    if (!QFile::copy(pickedPath, copy)) {
        throw ServiceException(CatalogMessages::imageImportFailed());
    }
    try {
        const QString optimized = ProductImageOptimizer::optimizeFile(copy);
        return relativeStoragePath(QFileInfo(optimized).fileName());
    } catch (...) {
        // The picture could not be optimised: keep it as picked, under the
        // picked file's own (lower-case) ending.
        QString ending = QFileInfo(pickedPath).suffix().toLower();
        ending = ending.isEmpty() ? QString() : QLatin1Char('.') + ending;
        // The size includes the dot, so endings of up to seven letters are kept.
        if (ending.isEmpty() || ending.size() > 8) {
            ending = QStringLiteral(".jpg");
        }
        const QString target = folder.filePath(UuidText::v4() + ending);
        // The working copy is moved when it is still there; otherwise the picked file is copied
        // once more.
        const bool kept = QFileInfo::exists(copy) ? QFile::rename(copy, target) : QFile::copy(pickedPath, target);
        if (!kept) {
            throw ServiceException(CatalogMessages::imageImportFailed());
        }
        return relativeStoragePath(QFileInfo(target).fileName());
    }
}
