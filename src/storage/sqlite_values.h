#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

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

// A text column of the current row as QtSql hands it out (what SQLite gives
// as UTF-16): made straight from the stored UTF-8 where that is well formed,
// through SQLite's own UTF-16 otherwise, so odd bytes read as QtSql reads
// them. A null column is a null QString.
QString text(sqlite3_stmt* statement, int column);

// The UTF-16 length of stored UTF-8 bytes that are well formed and that
// SQLite turns into UTF-16 character by character (whether they are plain
// ASCII in `ascii`); -1 for any other bytes (a stray or missing
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF, and
// U+FFFE and U+FFFF, which SQLite writes as U+FFFD): those are left to
// SQLite's own turning.
qsizetype utf16Length(QByteArrayView utf8, bool& ascii);
// Writes bytes utf16Length accepted as UTF-16 from out, its length long.
void writeUtf16(QByteArrayView utf8, char16_t* out);
// Whether such bytes read as the text; none for bytes utf16Length refuses.
std::optional<bool> sameText(QByteArrayView utf8, QStringView text);

// A column's name as QtSql's record names it (double quotes taken out).
QString columnName(sqlite3_stmt* statement, int column);

} // namespace SqliteValues
