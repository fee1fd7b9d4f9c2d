/*
 * Makes a compact copy of a SQLite store beside it before an upgrade, and finds and deletes such
 * copies by their file names. The copy is taken in a fixed order: measure the room, remove earlier
 * copies, let SQLite write under a temporary name, then rename. Nothing is deleted until the room
 * check has passed, and a file gets its final name only after the write succeeded. The only shared
 * state is the replaceable free-space reader, which a mutex guards.
 */
#include "storage/upgrade_safety_copy.h"

#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "storage/database_migrate_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

namespace {
const QString kUnfinished = QStringLiteral(".part");

QMutex& readerMutex() {
    static QMutex m;
    return m;
}
UpgradeSafetyCopy::FreeSpaceReader& readerOverride() {
    static UpgradeSafetyCopy::FreeSpaceReader reader;
    return reader;
}

qint64 freeBytes(const QString& folder) {
    {
        // The lock is held while the replacement reader runs, so that reader must not call
        // setFreeSpaceReaderForTesting itself: the mutex is not recursive.
        const QMutexLocker lock(&readerMutex());
        if (readerOverride()) {
            return readerOverride()(folder);
        }
    }
    const QStorageInfo volume(folder);
    if (!volume.isValid() || !volume.isReady()) {
        return -1;
    }
    return volume.bytesAvailable();
}

qint64 pragmaNumber(QSqlDatabase& db, const char* pragma) {
    QSqlQuery q(db);
    if (!q.exec(QString::fromLatin1(pragma)) || !q.next()) {
        return 0;
    }
    return q.value(0).toLongLong();
}

// What is needed is rounded up and what is free down: the figures never
// make the room look larger than it is.
int megabytesUp(qint64 bytes) { return int((std::max<qint64>(bytes, 0) + 1024 * 1024 - 1) / (1024 * 1024)); }
// 3,500,000 bytes give 3 here and 4 in megabytesUp; a negative number counts as 0 in both.
int megabytesDown(qint64 bytes) { return int(std::max<qint64>(bytes, 0) / (1024 * 1024)); }
} // namespace

void UpgradeSafetyCopy::setFreeSpaceReaderForTesting(FreeSpaceReader reader) {
    const QMutexLocker lock(&readerMutex());
    // An empty function brings back the reading of the real volume.
    readerOverride() = std::move(reader);
}

QStringList UpgradeSafetyCopy::copiesOf(const QString& path) {
    const QFileInfo store(path);
    const QDir folder = store.absoluteDir();
    const QString name = store.fileName();
    QStringList out;
    for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // The ".v" keeps the store and its side files out: for shop.db, shop.db-wal does not
        // match, while shop.db.v7-20250101_120000.bak does.
        if (!file.startsWith(name + QStringLiteral(".v"))) {
            continue;
        }
        if (file.endsWith(QStringLiteral(".bak")) || file.endsWith(QStringLiteral(".bak") + kUnfinished)) {
            out << folder.filePath(file);
        }
    }
    return out;
}

qint64 UpgradeSafetyCopy::bytesNeeded(QSqlDatabase& db) {
    const qint64 pageSize = pragmaNumber(db, "PRAGMA page_size");
    // VACUUM leaves free pages behind, so they are not counted: 1000 pages with 200 free at 4096
    // bytes need 3,276,800 bytes.
    return (pragmaNumber(db, "PRAGMA page_count") - pragmaNumber(db, "PRAGMA freelist_count")) * pageSize;
}

QString UpgradeSafetyCopy::take(QSqlDatabase& db, const QString& path, int version) {
    const QStringList earlier = copiesOf(path);
    qint64 earlierBytes = 0;
    for (const QString& file : earlier) {
        earlierBytes += QFileInfo(file).size();
    }
    const qint64 needed = bytesNeeded(db) + kMarginBytes;
    const qint64 free = freeBytes(QFileInfo(path).absolutePath());
    // With 30 MB free and 25 MB in earlier copies, a need of 50 MB passes. A negative figure means
    // unknown and skips the check, leaving a full volume to show up as a failed copy.
    if (free >= 0 && free + earlierBytes < needed) {
        DatabaseMigrateLog::write(QStringLiteral("upgrade from ") + QString::number(version) +
                                  QStringLiteral(" refused: the copy needs ") + QString::number(needed) +
                                  QStringLiteral(" bytes, ") + QString::number(free + earlierBytes) +
                                  QStringLiteral(" free"));
        throw ServiceException(AppLocalizations::dbUpgradeCopyNeedsSpace(megabytesUp(needed),
                                                                          megabytesDown(free + earlierBytes)));
    }
    // The store itself is still at the old version: an earlier copy of it
    // (a start broken off during its upgrade) is worth no more than the new.
    // One that cannot be removed is named in the log and only takes room.
    static_cast<void>(removeAll(path));
    const QString copy = path + QStringLiteral(".v") + QString::number(version) + QStringLiteral("-") +
                         LocalTimestamp::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                         QStringLiteral(".bak");
    const QString unfinished = copy + kUnfinished;
    // VACUUM INTO refuses a target that already has content, so a leftover of the same name must
    // go first.
    QFile::remove(unfinished);
    QSqlQuery q(db);
    // The target is an SQL expression, so the path can be bound and needs no quoting. VACUUM
    // cannot run inside a transaction, so db must have none open.
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(unfinished);
    if (!q.exec()) {
        // The error is read before the query is replaced, and the query is replaced before the
        // file is removed, so the statement is finished by then.
        const QString error = q.lastError().text();
        q = QSqlQuery();
        QFile::remove(unfinished);
        throw DatabaseException(QStringLiteral("safety copy failed: ") + error);
    }
    q = QSqlQuery();
    // QFile::rename does not overwrite, so a file already holding the final name would make it
    // fail.
    QFile::remove(copy);
    if (!QFile::rename(unfinished, copy)) {
        QFile::remove(unfinished);
        throw DatabaseException(QStringLiteral("safety copy could not be named ") + copy);
    }
    return copy;
}

// Goes on after a failure, so one file that stays does not keep the others; with no copies the
// result is true.
bool UpgradeSafetyCopy::removeAll(const QString& path) {
    bool all = true;
    for (const QString& file : copiesOf(path)) {
        if (!QFile::remove(file)) {
            all = false;
            DatabaseMigrateLog::write(QStringLiteral("safety copy not removed: ") + file);
        }
    }
    return all;
}
