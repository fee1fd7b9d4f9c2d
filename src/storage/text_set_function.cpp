/*
 * Registers a one-argument SQL function on the connection's SQLite handle, with the object's
 * address as user data through which the static callback reaches the set, until the destructor
 * takes the function off.
 */
#include "storage/text_set_function.h"

#include "foundation/service_exception.h"
#include "storage/sql.h"

#include <sqlite3.h>


TextSetFunction::TextSetFunction(QSqlDatabase& db, const QString& name)
    : _handle(Sql::sqliteHandle(db)), _name(name.toUtf8()) {
    if (_handle == nullptr) {
        throw DatabaseException(QStringLiteral("The connection is not an open SQLite connection."), name);
    }
    if (sqlite3_create_function_v2(_handle, _name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this, &ask,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw DatabaseException(QString::fromUtf8(sqlite3_errmsg(_handle)), name);
    }
}

TextSetFunction::~TextSetFunction() {
    // Null callbacks under the same name, argument count and encoding remove the function, which
    // otherwise keeps pointing at this object.
    sqlite3_create_function_v2(_handle, _name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               nullptr, nullptr, nullptr);
}

void TextSetFunction::ask(sqlite3_context* context, int count, sqlite3_value** values) {
    auto* set = static_cast<TextSetFunction*>(sqlite3_user_data(context));
    const int type = count == 1 ? sqlite3_value_type(values[0]) : SQLITE_NULL;
    // Numbers are not converted: the integer 5 gets 0 even when the text "5" is in the set.
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) {
        sqlite3_result_int(context, 0);
        return;
    }
    const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(values[0]))
                                           : sqlite3_value_blob(values[0]);
    // Asked after the text, because fetching it can convert the value to UTF-8 and change its byte
    // count.
    const int size = sqlite3_value_bytes(values[0]);
    const StoredTextSet::Kind kind = type == SQLITE_TEXT ? StoredTextSet::Kind::text : StoredTextSet::Kind::bytes;
    sqlite3_result_int(context, set->_set.contains(kind, QByteArrayView(static_cast<const char*>(data), size)) ? 1 : 0);
}
