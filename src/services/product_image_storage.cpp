/*
 * Manages the product picture folder and carries it along with backups. Export copies the folder
 * to a sibling whose name is derived from the backup file's path, and import derives the same name
 * to find it again, so the two must stay together under matching names. Both directions share one
 * recursive copy, which reports failure by throwing ServiceException.
 */
#include "services/product_image_storage.h"

#include "config/app_data_paths.h"
#include "services/service_exception.h"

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
        throw ServiceException(QStringLiteral("تعذّر إنشاء مجلد صور المنتجات: ") + dir);
    }
}

QString ProductImageStorage::siblingImagesFolderPath(const QString& backupFilePath) {
    // Both separators count. "b.v1/store" has its dot before the slash, so nothing is cut and the
    // result is "b.v1/store_images"; "b/store.json" gives "b/store_images". Without a separator
    // slash is -1, so a dot at index 0 still counts as the start of the name.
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
        throw ServiceException(QStringLiteral("تعذّر إنشاء المجلد: ") + destination);
    }
    const QDir sourceDir(source);
    const QDir destDir(destination);
    // The iterator yields files at any depth, so a subfolder without files is not recreated.
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo info(file);
        if (info.isSymLink()) {
            continue;
        }
        // The path below the source is kept: "a/b.png" lands in subfolder "a" of the destination.
        const QString relative = sourceDir.relativeFilePath(file);
        const QString target = destDir.filePath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy refuses to overwrite, so an existing target has to be removed first.
        if (QFileInfo::exists(target) && !QFile::remove(target)) {
            throw ServiceException(QStringLiteral("تعذّر استبدال الصورة: ") + target);
        }
        if (!QFile::copy(file, target)) {
            throw ServiceException(QStringLiteral("تعذّر نسخ الصورة: ") + file + QStringLiteral(" → ") + target);
        }
    }
}

void ProductImageStorage::exportForBackup(const QString& backupFilePath) {
    const QString images = imagesDirectoryPath();
    if (!QFileInfo(images).isDir()) {
        return;
    }
    const QString sibling = siblingImagesFolderPath(backupFilePath);
    QDir siblingDir(sibling);
    // Clears the earlier export, so pictures since deleted from the store don't linger beside the
    // new backup.
    if (siblingDir.exists() && !siblingDir.removeRecursively()) {
        throw ServiceException(QStringLiteral("تعذّر حذف مجلد الصور السابق: ") + sibling);
    }
    copyDirectory(images, sibling);
}

void ProductImageStorage::importFolder(const QString& sourceFolder) {
    ensureDirectory();
    // This merges: pictures of the same name are replaced and others already in the folder stay.
    copyDirectory(sourceFolder, imagesDirectoryPath());
}

bool ProductImageStorage::importFromBackup(const QString& backupFilePath) {
    const QString sibling = siblingImagesFolderPath(backupFilePath);
    if (!QFileInfo(sibling).isDir()) {
        // False means that no picture folder lies beside the backup; a failed copy throws instead.
        return false;
    }
    importFolder(sibling);
    return true;
}
