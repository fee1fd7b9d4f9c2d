#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Small helpers for bound statements. Every value is bound, never pasted into
// the text; a failing statement throws DatabaseException.
//
// scalar, count, rows, row and run keep their statement prepared on the
// connection (per thread, at most a few hundred texts) and bind it again on
// the next call: they read the whole answer before returning, so a kept
// statement is never left running. exec hands its statement to the caller
// and prepares a new one every time.
class Sql {
public:
    static QSqlQuery exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    // A statement that returns no rows (or whose rows are not wanted); the
    // number of rows it changed.
    static int run(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    // Inserts many rows: `head` ("INSERT INTO t (a, b) VALUES "), then the
    // rows of `perRow` values each, taken in order from `values`, up to
    // kRowsPerInsert rows to a statement (whole groups share one text, so a
    // long document keeps few statements prepared).
    static constexpr int kRowsPerInsert = 32;
    static void insertRows(QSqlDatabase& db, const QString& head, int perRow, const QVariantList& values);
    // First column of the first row, or none when there is no row.
    static std::optional<QVariant> scalar(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    static qint64 count(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    // Every row as a column-name → value map, in column order.
    static std::vector<QVariantMap> rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    static std::optional<QVariantMap> row(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    // Runs the kept statement and hands it to the reader, which steps
    // through its rows before it returns (the statement is finished after
    // it, whatever the reader read).
    static void read(QSqlDatabase& db, const QString& sql, const QVariantList& binds,
                     const std::function<void(QSqlQuery&)>& reader);

    // Drops this thread's statements kept for the connection, with what
    // they still hold (their bound values, their prepared programs): for a
    // connection about to close. A worker's connection would otherwise
    // leave them behind on a thread that lives on for the next work.
    static void forgetKeptStatements(QSqlDatabase& db);

    // This thread's statements kept for the connection, taken away with it
    // for the thread that uses the connection next (a connection kept open
    // between reads that may each run on another worker), which gets them
    // back with giveKeptStatements and finds them prepared. None while one
    // of them is lent (a call still runs it) or when there are none.
    // Dropped with what they hold when let go; let go before the
    // connection closes.
    struct HeldStatements;
    static std::shared_ptr<HeldStatements> takeKeptStatements(QSqlDatabase& db);
    // Makes held the calling thread's statements for db, in place of any
    // it kept; held statements of another connection (or of this one
    // closed and opened since) are dropped.
    static void giveKeptStatements(QSqlDatabase& db, std::shared_ptr<HeldStatements> held);

    // A kept statement lent for the life of the returned object to a reader
    // that steps it on SQLite's own handle (DirectStatement): prepared once
    // per connection and thread, as the helpers above keep theirs. The
    // reader resets it and clears its values before letting it go; it must
    // not outlive the connection. One already lent gives way to a statement
    // of the new reader alone. Throws DatabaseException for a text the
    // database refuses; none when the connection is not SQLite's.
    class LentStatement {
    public:
        virtual ~LentStatement() = default;
        virtual sqlite3_stmt* statement() = 0;
    };
    static std::unique_ptr<LentStatement> lendStatement(QSqlDatabase& db, const QString& sql);

    // Names of the columns of a table, in table order; empty when missing.
    static QStringList columnNames(QSqlDatabase& db, const QString& table);
    static bool tableExists(QSqlDatabase& db, const QString& table);
    // A double-quoted identifier, with embedded quotes doubled.
    static QString quoteIdentifier(const QString& name);
    // The connection's own SQLite handle, for the bulk readers and writers
    // of backups that bypass the per-value work of QtSql; none when the
    // driver is not SQLite or the connection is closed.
    static sqlite3* sqliteHandle(QSqlDatabase& db);
    // Throws std::logic_error naming the writer when the SQLite connection
    // holds no open transaction: the books' writers only ever add to their
    // caller's transaction, so their rows commit or roll back with it.
    static void requireOpenTransaction(QSqlDatabase& db, const char* writer);
    // Inserts the row map's columns that the table has (known: the table's
    // column names, read when not given); other keys are left out.
    static void insertKnownColumns(QSqlDatabase& db, const QString& table, const QVariantMap& row,
                                   const QStringList& known = {});
};
