#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3_stmt;

// Values moved between QVariants and a statement on SQLite's own handle in
// the forms QtSql's SQLite driver uses, so that a statement stepped here
// reads and writes the same values as one run through QSqlQuery.
namespace SqliteValues {

// Binds value at 1-based index as QtSql binds it: null (an invalid value, a
// null text, bytes, date or time) as null; whole numbers and booleans as
// integers; a double as a real; bytes as a blob; a date and time or a time
// as its text; a Utf8Text as its text; anything else as its text. Texts (as UTF-8) and bytes are
// held in `held`, which must outlive the step. SQLite's result code.
int bind(sqlite3_stmt* statement, int index, const QVariant& value, std::vector<QByteArray>& held);

// The column of the current row as QtSql hands it out: a whole number as
// qlonglong, a real as double, text as QString, bytes as QByteArray, and
// null as a null QVariant of type QString.
QVariant column(sqlite3_stmt* statement, int column);

// A column's name as QtSql's record names it (double quotes taken out).
QString columnName(sqlite3_stmt* statement, int column);

} // namespace SqliteValues
