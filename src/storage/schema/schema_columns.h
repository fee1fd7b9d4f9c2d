#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The column primitive of the schema code: reads a table's columns and adds
// one when it is missing. Optionally remembers what PRAGMA table_info said
// so that repeated checks of one table cost a single query.
class SchemaColumns {
public:
    using Cache = QHash<QString, QStringList>;

    // Column names of table in table order; empty when the table is missing.
    static QStringList columns(QSqlDatabase& db, const QString& table, Cache* cache = nullptr);
    static bool hasColumn(QSqlDatabase& db, const QString& table, const QString& column, Cache* cache = nullptr);

    // Adds column with declaration when the table exists and lacks it.
    // Returns true when the column was added. When the ALTER fails but the
    // column exists afterwards (another run added it), that counts as done;
    // otherwise the DatabaseException reaches the caller.
    static bool addColumnIfMissing(QSqlDatabase& db, const QString& table, const QString& column,
                                   const QString& declaration, Cache* cache = nullptr);

    // Runs one statement; throws DatabaseException on failure.
    static void exec(QSqlDatabase& db, const QString& sql);
    // The same for a statement written out in the source (UTF-8).
    static void exec(QSqlDatabase& db, const char* sql);
};
