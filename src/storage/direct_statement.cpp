/*
 * Runs one SQL text straight on SQLite's C interface, over the handle of an open QSqlDatabase
 * connection. The constructor obtains a statement, a bind call resets it and sets its parameters,
 * next() steps through the rows, and the column readers look at the row next() last reached. A
 * statement is either lent by the connection or prepared here, and the destructor gives back the
 * first kind and finalizes the second. Failures of preparing, binding or stepping go through
 * fail(), which throws a DatabaseException carrying the SQL.
 */
#include "storage/direct_statement.h"

#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sqlite_values.h"

#include <sqlite3.h>

DirectStatement::DirectStatement(QSqlDatabase& db, const QString& sql) : _handle(Sql::sqliteHandle(db)), _sql(sql) {
    if (_handle == nullptr) {
        throw DatabaseException(QStringLiteral("The connection is not an open SQLite connection."), sql);
    }
    // The connection's kept statement for the text, prepared once; one of
    // its own where that is lent already.
    _lent = Sql::lendStatement(db, _sql);
    if (_lent) {
        _statement = _lent->statement();
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
        return;
    }
    const QByteArray text = sql.toUtf8();
    // Text with no SQL in it, such as a lone comment, prepares with SQLITE_OK but yields no
    // statement, hence the second test.
    if (sqlite3_prepare_v2(_handle, text.constData(), int(text.size()), &_statement, nullptr) != SQLITE_OK ||
        _statement == nullptr) {
        fail();
    }
}

DirectStatement::~DirectStatement() {
    if (_lent) {
        // Given back as it was lent: no row open, no value bound (the bound
        // bytes go with this statement).
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
        // The lend ends last: the reset and clearing above must happen while the statement is
        // still this object's.
        _lent.reset();
        return;
    }
    sqlite3_finalize(_statement);
}

// Parameters count from 1 in SQLite, so values.at(0) goes to parameter 1. Clearing first means
// that parameters beyond a shorter list are null, not left over from the run before.
void DirectStatement::bind(const QVariantList& values) {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
    _held.clear();
    _held.reserve(std::size_t(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        if (SqliteValues::bind(_statement, i + 1, values.at(i), _held) != SQLITE_OK) {
            fail();
        }
    }
}

// Sets parameter 1 only and leaves other bindings as they were. SQLITE_STATIC makes SQLite keep
// the pointer without copying, so the caller's bytes must stay alive and unchanged while they are
// bound and the statement may run.
void DirectStatement::bindText(QByteArrayView utf8) {
    sqlite3_reset(_statement);
    // A text of no bytes is still a text, not a null.
    static const char kEmpty = 0;
    if (sqlite3_bind_text64(_statement, 1, utf8.data() ? utf8.data() : &kEmpty, sqlite3_uint64(utf8.size()),
                            SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
        fail();
    }
}

void DirectStatement::exec(QSqlDatabase& db, const QString& sql) {
    DirectStatement q(db, sql);
    q.bind({});
    while (q.next()) {
    }
}

bool DirectStatement::next() {
    const int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail();
}

// The length is asked for after the UTF-16 conversion and comes in bytes: "abc" gives 6, so 3
// characters. The view points into SQLite's memory and ends with the next step, reset or
// conversion of that column. NULL gives a null view.
QStringView DirectStatement::text(int column) const {
    const void* data = sqlite3_column_text16(_statement, column);
    const int bytes = sqlite3_column_bytes16(_statement, column);
    return data ? QStringView(static_cast<const char16_t*>(data), qsizetype(bytes) / 2) : QStringView();
}

QString DirectStatement::string(int column) const { return SqliteValues::text(_statement, column); }

QByteArrayView DirectStatement::utf8(int column) const {
    const unsigned char* data = sqlite3_column_text(_statement, column);
    const int bytes = sqlite3_column_bytes(_statement, column);
    return data ? QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(bytes)) : QByteArrayView();
}

// A blob of zero length also has a null pointer, so the empty view does not tell it from NULL;
// isNull() does.
QByteArrayView DirectStatement::bytes(int column) const {
    const void* data = sqlite3_column_blob(_statement, column);
    const int size = sqlite3_column_bytes(_statement, column);
    return QByteArrayView(static_cast<const char*>(data), data ? qsizetype(size) : 0);
}

DirectStatement::Kind DirectStatement::kind(int column) const {
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_INTEGER:
        return Kind::whole;
    case SQLITE_FLOAT:
        return Kind::real;
    case SQLITE_BLOB:
        return Kind::bytes;
    case SQLITE_NULL:
        return Kind::null;
    default:
        return Kind::text;
    }
}

double DirectStatement::real(int column) const { return sqlite3_column_double(_statement, column); }

qint64 DirectStatement::whole(int column) const { return sqlite3_column_int64(_statement, column); }

bool DirectStatement::isNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

QVariant DirectStatement::value(int column) const { return SqliteValues::column(_statement, column); }

// Returns previous itself when the column holds the same text, so that an unchanged string is
// shared instead of built again. Other types and a null previous take the plain reading.
QVariant DirectStatement::value(int column, const QVariant& previous) const {
    if (sqlite3_column_type(_statement, column) == SQLITE_TEXT && previous.typeId() == QMetaType::QString &&
        !previous.isNull()) {
        const QString& held = *static_cast<const QString*>(previous.constData());
        const QByteArrayView stored = utf8(column);
        if (stored.data() != nullptr) {
            if (const std::optional<bool> same = SqliteValues::sameText(stored, held)) {
                return *same ? previous : value(column);
            }
        }
        // Reached when the UTF-8 comparison gave no answer. This call may convert the column in
        // place, so stored must not be used after it.
        const void* data = sqlite3_column_text16(_statement, column);
        const int bytes = sqlite3_column_bytes16(_statement, column);
        const QStringView text(static_cast<const char16_t*>(data), qsizetype(bytes) / qsizetype(sizeof(char16_t)));
        if (data != nullptr && text == QStringView(held)) {
            return previous;
        }
    }
    return value(column);
}

int DirectStatement::columnCount() const { return sqlite3_column_count(_statement); }

QString DirectStatement::columnName(int column) const { return SqliteValues::columnName(_statement, column); }

void DirectStatement::fail() const {
    // The message belongs to the connection's latest call, so fail() has to run before another
    // call on the same handle.
    const QString message = QString::fromUtf8(sqlite3_errmsg(_handle));
    throw DatabaseException(message, _sql);
}
