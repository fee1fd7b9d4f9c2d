#pragma once

#include "backup/backup_progress.h"
#include "foundation/ordered_json.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The data half of a restore: checking the backup file and replacing the
// backed-up tables with its rows in one transaction.
class BackupTableRestorer {
public:
    struct Outcome {
        OrderedJson metadata; // the backup's metadata object
        QHash<QString, qint64> rowCounts;
    };

    // Reads the file once as a stream (BackupStreamReader), so memory stays
    // near one row whatever its size, inside one transaction: it empties
    // every table of the registry and every trailing table that exists
    // locally (in reverse order; tables the file lacks end empty) and inserts
    // the file's rows as they are read. The triggers and the written-out
    // indexes of those tables are set aside meanwhile, so clearing and
    // inserting cost no per-row trigger or index work; the indexes are built
    // once at the end and the products' full-text index is rebuilt once. A
    // file that is not this program's backup, a value that does not fit its
    // local column, a registry table missing locally, a row that keeps no
    // local column, an insert or a unique index the database refuses rolls
    // everything back and throws: nothing changes.
    static Outcome restoreFile(QSqlDatabase& db, const QString& path, const BackupProgressCallback& progress = {});

    // The value bound for one JSON value of a row.
    static QVariant jsonToBindValue(const OrderedJson& value);
};
