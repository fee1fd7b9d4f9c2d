#pragma once

#include "backup/backup_progress.h"
#include "foundation/ordered_json.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The data half of a restore: checking the backup file and building the
// restored database from its rows.
class BackupTableRestorer {
public:
    struct Outcome {
        OrderedJson metadata; // the backup's metadata object
        QHash<QString, qint64> rowCounts;
    };

    // Builds the restored database as a new file at targetFile, leaving the
    // working file (db) untouched: the new file gets db's schema, the rows
    // of every table the restore does not replace, and the backup's rows,
    // read once as a stream (BackupStreamReader) so memory stays near one
    // row whatever the file's size. Every table of the registry and every
    // trailing table that exists locally is replaced (tables the file lacks
    // end empty). The rows go in with no journal, no index and no trigger;
    // each index is built once afterwards, the products' full-text index is
    // filled once, and the file is flushed to disk before this returns.
    // db's write lock is held meanwhile. A file that is not this program's
    // backup, a value that does not fit its local column, a registry table
    // missing locally, a row that keeps no local column, an insert or a
    // unique index the database refuses throws, and the new file is
    // deleted. Putting the file in place is the caller's.
    static Outcome buildRestoredFile(QSqlDatabase& db, const QString& path, const QString& targetFile,
                                     const BackupProgressCallback& progress = {});
    // The whole restore on a connection of its own file: builds the restored
    // file beside it, then closes db, renames the new file over the old one
    // (DatabaseFileSwap) and opens db again. db must be the only connection
    // to its file. On any refusal db's file is unchanged and open again.
    static Outcome restoreFile(QSqlDatabase& db, const QString& path, const BackupProgressCallback& progress = {});
    // Where the restored file of a working file is built (beside it, so it
    // can be renamed over it).
    static QString restoredFilePath(const QString& workingFile);

    // The value bound for one JSON value of a row.
    static QVariant jsonToBindValue(const OrderedJson& value);
};
