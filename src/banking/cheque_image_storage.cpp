/*
 * Brings picked pictures into the application's own folder and turns stored paths back into files
 * to open. An import copies the source under a fresh name, hands that copy to the product image
 * optimizer and returns a relative path; if the optimizer throws a ServiceException, the picture
 * is kept unprepared under another new name. Display goes the other way and joins the relative
 * path to the current application-data folder.
 */
#include "banking/cheque_image_storage.h"

#include "catalog/product_image_optimizer.h"
#include "catalog/product_image_storage.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Must stay equal to kFolderName plus a slash: files are written under one and found again through
// the other.
const QString kPrefix = QStringLiteral("cheque_images/");

QString slashes(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}
} // namespace

QString ChequeImageStorage::imagesDirectoryPath() {
    return QDir(AppDataPaths::appDataDirectoryPath()).filePath(QString::fromLatin1(kFolderName));
}

void ChequeImageStorage::ensureDirectory() {
    // mkpath also succeeds when the folder exists, so this can run before each import.
    if (!QDir().mkpath(imagesDirectoryPath())) {
        throw ServiceException(AppLocalizations::chequeImageFolderFailed(imagesDirectoryPath()));
    }
}

QString ChequeImageStorage::relativeStoragePath(const QString& fileName) { return kPrefix + slashes(fileName); }

std::optional<QString> ChequeImageStorage::importFromPicker(const QString& source) {
    if (source.trimmed().isEmpty() || !QFileInfo(source).isFile()) {
        return std::nullopt;
    }
    ensureDirectory();
    const QDir folder(imagesDirectoryPath());
    // The optimizer works on this copy, not on the user's own file, and the UUID keeps two picks
    // of the same file apart.
    const QString copy = folder.filePath(UuidText::v4() + QStringLiteral(".import"));
    if (!QFile::copy(source, copy)) {
        throw ServiceException(AppLocalizations::chequeImageCopyFailed());
    }
    try {
        const QString prepared = ProductImageOptimizer::optimizeFile(copy);
        return relativeStoragePath(QFileInfo(prepared).fileName());
    } catch (const ServiceException&) {
        QString ext = QFileInfo(source).suffix().toLower();
        // The length counts the dot: "jpeg" gives 5 and is kept, while an eight-letter suffix
        // gives 9 and becomes ".jpg", as a missing one does.
        ext = ext.isEmpty() || ext.size() + 1 > 8 ? QStringLiteral(".jpg") : QStringLiteral(".") + ext;
        const QString target = folder.filePath(UuidText::v4() + ext);
        // If the copy is gone by now, the picked file is copied afresh.
        const bool moved = QFile::exists(copy) ? QFile::rename(copy, target) : QFile::copy(source, target);
        if (!moved) {
            throw ServiceException(AppLocalizations::chequeImageCopyFailed());
        }
        return relativeStoragePath(QFileInfo(target).fileName());
    }
}

QString ChequeImageStorage::resolveDisplayPath(const std::optional<QString>& storedPath) {
    const QString trimmed = storedPath ? storedPath->trimmed() : QString();
    if (trimmed.isEmpty()) {
        return QString();
    }
    const QString forward = slashes(trimmed);
    if (forward.startsWith(kPrefix)) {
        // Whole segments are compared, so "cheque_images/a..b.jpg" passes and "cheque_images/../x"
        // gives an empty path.
        if (forward.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            return QString();
        }
        return QDir(AppDataPaths::appDataDirectoryPath()).filePath(forward);
    }
    return ProductImageStorage::resolveDisplayPath(trimmed);
}
