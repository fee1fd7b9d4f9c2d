#include "storage/storage_messages.h"

#include "l10n/app_localizations.h"
#include "storage/database_error_messages.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
// The engine's or the system's own words go to the log; the screen gets the
// program's sentence for a failure the engine names (a full disk, say).
QString storageReasonFor(const char* what, const QString& error) {
    if (error.trimmed().isEmpty()) {
        return {};
    }
    qWarning().noquote() << "database:" << what << error;
    if (!DatabaseErrorMessages::looksLikeSqliteErrorText(error)) {
        // The program's own refusal (a read-only file, say) reads as it is.
        return QStringLiteral("\n") + error;
    }
    const QString reason = DatabaseErrorMessages::translateSqliteText(error);
    return reason == StorageMessages::saveFailed() ? QString() : QStringLiteral("\n") + reason;
}
} // namespace

namespace {
// Under this much free space SQLite cannot make the files an open needs
// (the write-ahead log and its index), whatever the engine then says.
constexpr qint64 kOpenNeedsBytes = 1024 * 1024;

bool folderIsFull(const QString& path) {
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    return volume.isValid() && volume.isReady() && volume.bytesAvailable() >= 0 &&
           volume.bytesAvailable() < kOpenNeedsBytes;
}
} // namespace

QString StorageMessages::databaseOpenFailed(const QString& path, const QString& error) {
    const QString reason = storageReasonFor("opening failed:", error);
    if (folderIsFull(path) || reason.contains(diskFull())) {
        return AppLocalizations::dbOpenDiskFull(QDir::toNativeSeparators(path));
    }
    return AppLocalizations::storageMsgOpenFailed(QDir::toNativeSeparators(path));
}

QString StorageMessages::databasePrepareFailed(const QString& logPath, const QString& error) {
    return AppLocalizations::storageMsgPrepareFailed(QDir::toNativeSeparators(logPath)) +
           storageReasonFor("preparing failed:", error);
}

QString StorageMessages::databaseDeleteFailed(const QString& file, const QString& error) {
    storageReasonFor("deleting failed:", error);
    return AppLocalizations::storageMsgDeleteFailed(QDir::toNativeSeparators(file));
}

QString StorageMessages::databaseReadOnly(const QString& file) {
    return AppLocalizations::storageMsgReadOnly(QDir::toNativeSeparators(file));
}

// The texts of refused saves come from the text table, so the English
// interface reads them in English.
QString StorageMessages::branchCodeTaken() { return AppLocalizations::dbErrorBranchCodeTaken(); }

QString StorageMessages::usernameTaken() { return AppLocalizations::dbErrorUsernameTaken(); }

QString StorageMessages::productNameTaken() { return AppLocalizations::dbErrorProductNameTaken(); }

QString StorageMessages::categoryNameTaken() { return AppLocalizations::dbErrorCategoryNameTaken(); }

QString StorageMessages::unitNameTaken() { return AppLocalizations::dbErrorUnitNameTaken(); }

QString StorageMessages::barcodeTaken() { return AppLocalizations::dbErrorBarcodeTaken(); }

QString StorageMessages::duplicateValue() { return AppLocalizations::dbErrorDuplicate(); }

QString StorageMessages::saveFailed() { return AppLocalizations::dbErrorSaveFailed(); }

QString StorageMessages::unexpectedSaveError() { return AppLocalizations::dbErrorUnexpected(); }

QString StorageMessages::databaseLocked() { return AppLocalizations::dbErrorLocked(); }

QString StorageMessages::diskFull() { return AppLocalizations::dbErrorDiskFull(); }

QString StorageMessages::databaseFileReadOnly() { return AppLocalizations::dbErrorReadOnly(); }

QString StorageMessages::databaseCorrupt() { return AppLocalizations::dbErrorCorrupt(); }

QString StorageMessages::diskIoFailed() { return AppLocalizations::dbErrorDiskIo(); }

QString StorageMessages::constraintFailed() { return AppLocalizations::dbErrorConstraint(); }

QString StorageMessages::searchTooLong() { return AppLocalizations::dbErrorSearchTooLong(); }

QString StorageMessages::unexpectedError() { return AppLocalizations::errorUnexpected(); }
