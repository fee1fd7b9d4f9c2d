/*
 * Reads a table's column list and adds a column that is absent, with an optional cache owned by
 * the caller. Every cached lookup goes through columns(), and addColumnIfMissing keeps the entry
 * in step with its own ALTER. A table changed by other means leaves its cached entry stale.
 */
#include "storage/schema/schema_columns.h"

#include "foundation/service_exception.h"
#include "storage/sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
QStringList readColumns(QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("PRAGMA table_info(") + Sql::quoteIdentifier(table) + QLatin1Char(')');
    if (!q.exec(sql)) {
        throw DatabaseException(q.lastError().text(), sql);
    }
    QStringList out;
    while (q.next()) {
        // Field 1 of a table_info row is the column name; field 0 is its position.
        out << q.value(1).toString();
    }
    return out;
}
} // namespace

QStringList SchemaColumns::columns(QSqlDatabase& db, const QString& table, Cache* cache) {
    if (cache) {
        auto it = cache->constFind(table);
        if (it != cache->constEnd()) {
            return *it;
        }
    }
    QStringList cols = readColumns(db, table);
    // A missing table is not remembered: it may be created a moment later.
    if (cache && !cols.isEmpty()) {
        cache->insert(table, cols);
    }
    return cols;
}

bool SchemaColumns::hasColumn(QSqlDatabase& db, const QString& table, const QString& column, Cache* cache) {
    return columns(db, table, cache).contains(column);
}

bool SchemaColumns::addColumnIfMissing(QSqlDatabase& db, const QString& table, const QString& column,
                                       const QString& declaration, Cache* cache) {
    try {
        const QStringList cols = columns(db, table, cache);
        // An empty list means the table does not exist, so there is nothing to alter.
        if (cols.isEmpty() || cols.contains(column)) {
            return false;
        }
        exec(db, QStringLiteral("ALTER TABLE ") + Sql::quoteIdentifier(table) + QStringLiteral(" ADD COLUMN ") +
                     Sql::quoteIdentifier(column) + QLatin1Char(' ') + declaration);
        if (cache) {
            (*cache)[table].append(column);
        }
        return true;
    } catch (const DatabaseException&) {
        // A stale entry may have caused the failed ALTER, so it is forgotten and the check below
        // reads the table itself, past the cache.
        if (cache) {
            cache->remove(table);
        }
        if (readColumns(db, table).contains(column)) {
            return false;
        }
        throw;
    }
}

void SchemaColumns::exec(QSqlDatabase& db, const QString& sql) { Sql::exec(db, sql); }

void SchemaColumns::exec(QSqlDatabase& db, const char* sql) { exec(db, QString::fromUtf8(sql)); }
