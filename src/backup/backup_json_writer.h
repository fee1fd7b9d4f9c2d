#pragma once

#include "backup/backup_progress.h"
#include "foundation/ordered_json.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QIODevice;

// Writes the backup file: "{\n  \"metadata\": " and the metadata as compact
// JSON, then for every table ",\n  \"name\": " and its rows as one compact
// array, then "\n}". Rows are read one by one in rowid order (straight from
// SQLite when the connection is SQLite, else in pages of 500 by rowid) and
// written as they come, so memory stays flat and time linear whatever the
// size of the database.
class BackupJsonWriter {
public:
    static constexpr int kPageSize = 500;

    // Writes the whole file. All pages are read inside one read transaction,
    // so the file is one consistent snapshot even while other connections
    // write; the text goes to a temporary file beside the target that
    // replaces it only once complete, so a failed backup never leaves a
    // truncated file (an earlier backup at that path stays intact).
    static void writeBackupFile(QSqlDatabase& db, const OrderedJson& metadata, const QString& path,
                                const BackupProgressCallback& progress = {});

    // Writes one table's array to the sink; returns the number of rows.
    static qint64 writeTableArray(QIODevice& sink, QSqlDatabase& db, const QString& table);

    // One column value in the JSON form of a backup: integers stay integers,
    // reals are numbers with a fraction or exponent (12.0), texts strings,
    // NULL null.
    static OrderedJson valueToJson(const QVariant& value);
};
