#pragma once

#include "storage/sql.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One bound statement stepped on the connection's own SQLite handle, its
// values read in place without a QVariant each: for readers that go
// through tens of thousands of rows, where QtSql's per-value work costs
// more than SQLite's. Values are bound, never pasted into the text; a
// statement the database refuses throws DatabaseException, as Sql's do.
// Its statement is the connection's kept one for the text (Sql's), so a
// text read again on the same connection and thread is not prepared again.
// Lives on the connection's thread, and not past the connection.
class DirectStatement {
public:
    DirectStatement(QSqlDatabase& db, const QString& sql);
    ~DirectStatement();
    DirectStatement(const DirectStatement&) = delete;
    DirectStatement& operator=(const DirectStatement&) = delete;

    // Binds the values in order (after a reset: the statement runs again
    // from its first row), as QtSql binds them (a null QString as null).
    void bind(const QVariantList& values);
    // Runs again from its first row with one text (UTF-8) bound as its only
    // value, not copied: the bytes must stay as they are while it steps.
    void bindText(QByteArrayView utf8);
    // Runs a statement of no rows (BEGIN, COMMIT) on the connection.
    static void exec(QSqlDatabase& db, const QString& sql);
    // The next row; false once there is none.
    bool next();

    // The column of the current row: text (valid until the next step),
    // number, and whether it is null.
    QStringView text(int column) const;
    // The same text made as a QString (null for a null column), from the
    // stored UTF-8 where it is well formed (SqliteValues::text).
    QString string(int column) const;
    // The text's bytes as stored (UTF-8), valid until the next step:
    // compared byte by byte they keep SQLite's BINARY order.
    QByteArrayView utf8(int column) const;
    // The bytes of a column that holds bytes, valid until the next step.
    QByteArrayView bytes(int column) const;
    double real(int column) const;
    qint64 whole(int column) const;
    bool isNull(int column) const;
    // The storage class of the column's value in the current row.
    enum class Kind { whole, real, text, bytes, null };
    Kind kind(int column) const;
    // The column of the current row as QtSql's SQLite driver hands it out,
    // by the value's storage class: a whole number as qlonglong, a real as
    // double, text as QString, bytes as QByteArray, and null as a null
    // QVariant of type QString.
    QVariant value(int column) const;
    // The same, but a text equal to the one `previous` holds is handed back
    // as that value, shared rather than copied: a list of many rows whose
    // column repeats a few texts (a unit, a category, a warehouse) then
    // allocates each text once.
    QVariant value(int column, const QVariant& previous) const;

    // How many columns a row has, and a column's name as QtSql's record
    // names it (the statement's name for it, double quotes taken out).
    int columnCount() const;
    QString columnName(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* _handle = nullptr;
    sqlite3_stmt* _statement = nullptr;
    QString _sql;
    // The connection's kept statement while this one steps it; none for a
    // statement of its own (finalized with it).
    std::unique_ptr<Sql::LentStatement> _lent;
    // The bound texts and bytes, until the next bind.
    std::vector<QByteArray> _held;
};
