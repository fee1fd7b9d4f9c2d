#pragma once

#include "foundation/ordered_json.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The tables a backup holds, in the order they are written and inserted (the
// restore clears them in reverse), and the row preparations of a restore.
class BackupTableRegistry {
public:
    // The 40 tables of every backup, in file order.
    static const QStringList& tables();
    // Tables written after the 40 registry tables. Older backups lack them;
    // a restore then empties them, like every table it knows.
    static const QStringList& trailingTables();
    // tables() followed by trailingTables().
    static const QStringList& allTables();

    // Column names of every table of allTables(), read with PRAGMA
    // table_info; a missing table (or a failing PRAGMA) gives an empty set.
    static QHash<QString, QSet<QString>> loadLocalTableColumns(QSqlDatabase& db);

    // Only the keys that are local columns, in the row's own order. An empty
    // column set keeps nothing: rows are never inserted with columns that
    // were not checked against the local table.
    static OrderedJson filterRowToLocalColumns(const OrderedJson& row, const QSet<QString>& columns);

    // Products only: gives a restored product a name that is unique, ignoring
    // case and surrounding blanks, within its organization and branch. The
    // first row keeps its name; later ones get the suffixes (ب) … (ك), then
    // (ب — إضافي) … (ك — إضافي), then a number from (22) on. seenProductNames
    // is one set per restore, shared by every call. The given row is not
    // changed.
    static OrderedJson prepareRowForRestore(const OrderedJson& row, QSet<QString>& seenProductNames,
                                            const QString& table);

    // The name tried for a duplicate at attempt i (0, 1, 2, …).
    static QString duplicateNameCandidate(const QString& trimmedName, int attempt);
};
