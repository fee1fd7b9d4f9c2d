#include "storage/database_file_swap.h"

#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

void DatabaseFileSwap::replace(const QString& working, const QString& restored) {
    // When the last connection closes, SQLite folds the write-ahead log into
    // the file and deletes it with the shared-memory file. Either one left
    // means another program still has the file open: renaming under it
    // would pair the new file with that program's log.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(working + suffix)) {
            qWarning().noquote() << "restore: not put in place," << working + suffix << "is still there";
            QFile::remove(restored);
            throw ServiceException(AppLocalizations::backupRestoreDatabaseInUse());
        }
    }
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(restored.toStdWString()),
                            std::filesystem::path(working.toStdWString()), error);
    if (error) {
        const QString reason = QString::fromLocal8Bit(error.message().c_str());
        qWarning().noquote() << "restore: rename failed:" << reason;
        QFile::remove(restored);
        throw ServiceException(AppLocalizations::backupRestoreNotInstalled(reason));
    }
}
