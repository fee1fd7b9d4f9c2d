#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>

#include <string>
#include <vector>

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
    void insertText(QByteArrayView utf8);
    void insertBytes(QByteArrayView bytes);
    qsizetype size() const { return qsizetype(_values.size()); }

private:
    struct Value {
        std::size_t at = 0;
        std::size_t size = 0;
    };

    static void ask(sqlite3_context* context, int count, sqlite3_value** values);
    void insert(char kind, QByteArrayView bytes);
    bool contains(char kind, const char* data, std::size_t size);
    std::size_t slotOf(char kind, const char* data, std::size_t size) const;
    void index();

    sqlite3* _handle = nullptr;
    QByteArray _name;
    // Every value end to end in one buffer, each behind a mark of its kind
    // ('t' text, 'b' bytes) so a text never matches bytes of the same
    // content; found through an open table of their positions (made again
    // at a question after values came), without an allocation per value: a
    // partner's invoices run to tens of thousands.
    std::string _bytes;
    std::vector<Value> _values;
    std::vector<quint32> _slots;
    std::size_t _indexed = 0;
};
