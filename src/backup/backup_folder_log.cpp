/*
 * Keeps a newest-first list of folders in a small text file. remember() reads the list, moves its
 * folder to the front and writes the file back; folders() only reads. Both hold one mutex, so
 * threads of this process cannot interleave a read with a rewrite.
 */
#include "backup/backup_folder_log.h"

#include "platform/app_data_paths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

namespace {
QMutex& backupFolderLogMutex() {
    static QMutex m;
    return m;
}

QString backupFolderLogPath() { return AppDataPaths::appDataFilePath(QStringLiteral("backup_folders.txt")); }

QStringList readBackupFolderLog() {
    QFile file(backupFolderLogPath());
    QStringList out;
    if (!file.open(QIODevice::ReadOnly)) {
        return out;
    }
    // A hand-edited or damaged note is read as far as it goes; it is never
    // large.
    const QByteArray bytes = file.read(64 * 1024);
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString folder = line.trimmed();
        // A duplicate keeps its first, newest place.
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && !out.contains(folder)) {
            out << folder;
        }
    }
    return out.mid(0, BackupFolderLog::kMaxFolders);
}
} // namespace

void BackupFolderLog::remember(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // Tests the raw argument because QDir takes an empty path as the current folder, so clean
    // would not be empty.
    if (folder.trimmed().isEmpty()) {
        return;
    }
    QMutexLocker lock(&backupFolderLogMutex());
    QStringList list = readBackupFolderLog();
    if (!list.isEmpty() && list.first() == clean) {
        return;
    }
    // Removing first makes this a move: with A, B, C stored, remembering C gives C, A, B.
    list.removeAll(clean);
    list.prepend(clean);
    // The old list stays in place until commit() succeeds, so a failed write does not lose it.
    QSaveFile file(backupFolderLogPath());
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    // With 20 folders stored, a new one pushes out the oldest.
    file.write(list.mid(0, kMaxFolders).join(QLatin1Char('\n')).toUtf8() + '\n');
    file.commit();
}

QStringList BackupFolderLog::folders() {
    QMutexLocker lock(&backupFolderLogMutex());
    return readBackupFolderLog();
}
