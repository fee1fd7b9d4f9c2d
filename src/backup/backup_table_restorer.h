#pragma once

#include "backup/backup_progress.h"
#include "foundation/ordered_json.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The data half of a restore: reading and decoding the backup file, and
// replacing the backed-up tables with its rows in one transaction.
class BackupTableRestorer {
public:
    // Reads and decodes the file; the top level must be a JSON object.
    // Throws ServiceException ("Backup file not found", or the decoder's
    // error) before anything is changed.
    static OrderedJson readBackupFile(const QString& path);

    // In one transaction: deletes every row of the registry tables (in
    // reverse order) and inserts the backup's rows (in registry order), then
    // does the same for the trailing tables the backup holds (a backup
    // without them leaves those tables alone). Only columns that exist in
    // the local table are inserted, quoted. A registry table missing
    // locally, a table value that is not a list, a row that is not an object
    // or keeps no column, or a refused insert rolls everything back and
    // throws. Returns the rows inserted per table.
    static QHash<QString, qint64> restoreTables(QSqlDatabase& db, const OrderedJson& backup,
                                                const BackupProgressCallback& progress = {});

    // The value bound for one JSON value of a row.
    static QVariant jsonToBindValue(const OrderedJson& value);
};
