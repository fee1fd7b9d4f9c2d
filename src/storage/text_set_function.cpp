/*
 * Puts a one-argument function on a SQLite connection and answers it from texts and bytes held in
 * memory. Inserting only appends to a shared buffer and a list of positions; the hash table over
 * them is built at the next question once the count has changed, so filling the set first and
 * asking afterwards costs one build. SQLite calls ask with the object's own address, so the object
 * must outlive the statements that use the function.
 */
#include "storage/text_set_function.h"

#include "foundation/service_exception.h"
#include "storage/sql.h"

#include <sqlite3.h>

#include <QHashFunctions>
#include <cstring>

TextSetFunction::TextSetFunction(QSqlDatabase& db, const QString& name)
    : _handle(Sql::sqliteHandle(db)), _name(name.toUtf8()) {
    if (_handle == nullptr) {
        throw DatabaseException(QStringLiteral("The connection is not an open SQLite connection."), name);
    }
    // Deterministic lets SQLite reuse an answer for the same argument within a statement, so
    // values belong in the set before a statement that asks about them starts.
    if (sqlite3_create_function_v2(_handle, _name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this, &ask,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw DatabaseException(QString::fromUtf8(sqlite3_errmsg(_handle)), name);
    }
}

TextSetFunction::~TextSetFunction() {
    // Null callbacks take the function off; name, argument count and encoding must match the
    // registration.
    sqlite3_create_function_v2(_handle, _name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               nullptr, nullptr, nullptr);
}

void TextSetFunction::insertText(QByteArrayView utf8) { insert('t', utf8); }

void TextSetFunction::insertBytes(QByteArrayView bytes) { insert('b', bytes); }

void TextSetFunction::insert(char kind, QByteArrayView bytes) {
    // The position is read before the mark is appended, and the size counts the mark: the text
    // "ab" put into an empty set is stored as "tab" with {0, 3}.
    _values.push_back({_bytes.size(), std::size_t(bytes.size()) + 1});
    _bytes.push_back(kind);
    _bytes.append(bytes.data(), std::size_t(bytes.size()));
}

std::size_t TextSetFunction::slotOf(char kind, const char* data, std::size_t size) const {
    // The mask stands for a modulo because the slot count is a power of two; index() must have
    // run, since an empty table has no slot to give.
    return std::size_t(qHash(QByteArrayView(data, qsizetype(size)), size_t(kind))) & (_slots.size() - 1);
}

void TextSetFunction::index() {
    std::size_t count = 16;
    // At least half the slots stay empty, so a probe always ends: 9 values ask for 18 and get 32.
    while (count < _values.size() * 2) {
        count *= 2;
    }
    _slots.assign(count, 0);
    for (std::size_t i = 0; i < _values.size(); ++i) {
        const Value& v = _values[i];
        std::size_t slot = slotOf(_bytes[v.at], _bytes.data() + v.at + 1, v.size - 1);
        while (_slots[slot] != 0) {
            slot = (slot + 1) & (_slots.size() - 1);
        }
        // Stored one up, since 0 marks an empty slot.
        _slots[slot] = quint32(i + 1);
    }
    _indexed = _values.size();
}

bool TextSetFunction::contains(char kind, const char* data, std::size_t size) {
    if (_values.empty()) {
        return false;
    }
    // Values are never taken out, so comparing counts is enough to notice new ones.
    if (_indexed != _values.size()) {
        index();
    }
    for (std::size_t slot = slotOf(kind, data, size); _slots[slot] != 0; slot = (slot + 1) & (_slots.size() - 1)) {
        const Value& v = _values[_slots[slot] - 1];
        // The size check guards memcmp from the null pointer SQLite gives for an empty blob.
        if (v.size == size + 1 && _bytes[v.at] == kind &&
            (size == 0 || std::memcmp(_bytes.data() + v.at + 1, data, size) == 0)) {
            return true;
        }
    }
    return false;
}

void TextSetFunction::ask(sqlite3_context* context, int count, sqlite3_value** values) {
    auto* set = static_cast<TextSetFunction*>(sqlite3_user_data(context));
    const int type = count == 1 ? sqlite3_value_type(values[0]) : SQLITE_NULL;
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) {
        sqlite3_result_int(context, 0);
        return;
    }
    const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(values[0]))
                                           : sqlite3_value_blob(values[0]);
    // Asked after the text or blob call, because fetching the text may convert it and change its
    // length.
    const int size = sqlite3_value_bytes(values[0]);
    sqlite3_result_int(context, set->contains(type == SQLITE_TEXT ? 't' : 'b', static_cast<const char*>(data),
                                              std::size_t(size))
                                    ? 1
                                    : 0);
}
