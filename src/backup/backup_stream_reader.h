#pragma once

#include "foundation/ordered_json.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Reads a backup file as a stream, table by table and row by row, so that
// memory stays near one row whatever the size of the file, and refuses what
// is not this program's backup. The file must be one JSON object holding a
// "metadata" object with a supported "backupSchemaVersion" and at least one
// known table; every known table's value must be a list of objects whose
// values fit the local columns' types (texts in text columns, finite numbers
// of sane size in numeric ones). Keys that are not known tables, and row keys
// that are not local columns, are skipped. Refusals are ServiceExceptions
// with the program's texts in the interface language.
class BackupStreamReader {
public:
    enum class ColumnKind { Text, Integer, Real, Loose };
    struct Column {
        std::string name;
        ColumnKind kind = ColumnKind::Loose;
    };
    struct TableColumns {
        std::vector<Column> columns;
        std::unordered_map<std::string, int> index;
    };
    using Tables = QHash<QString, TableColumns>;

    // The local columns of each given table (PRAGMA table_info); a table
    // missing locally is left out of the result.
    static Tables localTables(QSqlDatabase& db, const QStringList& tables);
    // SQLite's column affinity for a declared type.
    static ColumnKind kindOfDeclaredType(const QString& declared);

    struct Callbacks {
        // A row of a known table, holding only local columns, in the file's
        // key order.
        std::function<void(const QString& table, OrderedJson& row)> row;
        // Called with the number of bytes read so far, now and then.
        std::function<void(qint64 bytesRead)> progress;
        // After the last row of a known table.
        std::function<void(const QString& table)> tableEnd;
        // Asked for a spent row object when the last one was taken away by
        // the row callback: one given back here keeps its storage, which the
        // next row of the same table fills in place. Left null, a new object
        // is made.
        std::function<void(OrderedJson& spare)> spareRow;
    };
    struct Summary {
        OrderedJson metadata;       // the validated metadata object
        QStringList tablesPresent;  // known tables found in the file, in file order
        QHash<QString, qint64> rows;
        qint64 bytes = 0;
    };

    // Reads the whole file once, calling back for every row. Throws on the
    // first fault; what the callbacks did before that is the caller's to undo.
    // A path ending in ".zip" is read from its "backup.json" entry, unpacked
    // as it is read (held to BackupZipExtractor's size cap); its faults are
    // refused with the same texts as unpacking.
    static Summary read(const QString& path, const Tables& tables, const Callbacks& callbacks = {});
    // The size of the text read: the file's, or the unpacked size a ZIP
    // declares for its backup.json. For progress only.
    static qint64 textBytes(const QString& path);

    // Numbers beyond this size are refused in numeric columns: no amount or
    // quantity of a shop comes near it, and doubles lose whole units past it.
    static constexpr double kMaxMagnitude = 1e15;
    static constexpr int kOldestSchemaVersion = 1;
    static constexpr int kNewestSchemaVersion = 2;
};
