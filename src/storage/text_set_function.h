#pragma once

#include "storage/stored_text_set.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// A set of stored values that the statements of one connection ask about
// through a function of their own: `name(x)` is 1 when x is a text (or
// bytes) in the set, byte for byte, as `x IN (SELECT ...)` finds a text
// under BINARY, and 0 otherwise (null included). Unlike an IN list the set
// is made once, in C++, not as a temporary index per statement, and SQLite
// asks the function with what an index holds, before it reads the row.
//
// The function stays on the connection while the set lives; it is for a
// connection of one's own (a part's read-only one): taking a function off a
// connection fails while one of its statements runs.
class TextSetFunction {
public:
    TextSetFunction(QSqlDatabase& db, const QString& name);
    ~TextSetFunction();
    TextSetFunction(const TextSetFunction&) = delete;
    TextSetFunction& operator=(const TextSetFunction&) = delete;

    // A stored text's bytes (UTF-8), or bytes stored as such; size() counts
    // what was put in, a value put in twice twice.
    void insertText(QByteArrayView utf8) { _set.insert(StoredTextSet::Kind::text, utf8); }
    void insertBytes(QByteArrayView bytes) { _set.insert(StoredTextSet::Kind::bytes, bytes); }
    qsizetype size() const { return qsizetype(_set.size()); }

private:
    static void ask(sqlite3_context* context, int count, sqlite3_value** values);

    sqlite3* _handle = nullptr;
    QByteArray _name;
    StoredTextSet _set;
};
