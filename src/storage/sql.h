#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

struct sqlite3;

// Small helpers for bound statements. Every value is bound, never pasted into
// the text; a failing statement throws DatabaseException.
class Sql {
public:
    static QSqlQuery exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    // First column of the first row, or none when there is no row.
    static std::optional<QVariant> scalar(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    static qint64 count(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    // Every row as a column-name → value map, in column order.
    static std::vector<QVariantMap> rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    static std::optional<QVariantMap> row(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});

    // Names of the columns of a table, in table order; empty when missing.
    static QStringList columnNames(QSqlDatabase& db, const QString& table);
    static bool tableExists(QSqlDatabase& db, const QString& table);
    // A double-quoted identifier, with embedded quotes doubled.
    static QString quoteIdentifier(const QString& name);
    // The connection's own SQLite handle, for the bulk readers and writers
    // of backups that bypass the per-value work of QtSql; none when the
    // driver is not SQLite or the connection is closed.
    static sqlite3* sqliteHandle(QSqlDatabase& db);
};
