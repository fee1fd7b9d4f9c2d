#include "storage/direct_statement.h"

#include "foundation/service_exception.h"
#include "storage/sql.h"

#include <sqlite3.h>

DirectStatement::DirectStatement(QSqlDatabase& db, const QString& sql) : _handle(Sql::sqliteHandle(db)), _sql(sql) {
    if (_handle == nullptr) {
        throw DatabaseException(QStringLiteral("The connection is not an open SQLite connection."), sql);
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(_handle, text.constData(), int(text.size()), &_statement, nullptr) != SQLITE_OK ||
        _statement == nullptr) {
        fail();
    }
}

DirectStatement::~DirectStatement() { sqlite3_finalize(_statement); }

void DirectStatement::bind(const QVariantList& values) {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        int rc = SQLITE_OK;
        // QtSql binds a null QString (a QVariant that is not null in Qt 6)
        // as null too.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull())) {
            rc = sqlite3_bind_null(_statement, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(_statement, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(_statement, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(_statement, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString s = v.toString();
                rc = sqlite3_bind_text16(_statement, i + 1, s.utf16(), int(s.size() * sizeof(char16_t)),
                                         SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            fail();
        }
    }
}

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

QStringView DirectStatement::text(int column) const {
    const void* data = sqlite3_column_text16(_statement, column);
    const int bytes = sqlite3_column_bytes16(_statement, column);
    return data ? QStringView(static_cast<const char16_t*>(data), qsizetype(bytes) / 2) : QStringView();
}

QByteArrayView DirectStatement::utf8(int column) const {
    const unsigned char* data = sqlite3_column_text(_statement, column);
    const int bytes = sqlite3_column_bytes(_statement, column);
    return data ? QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(bytes)) : QByteArrayView();
}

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

QVariant DirectStatement::value(int column) const {
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(_statement, column));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(_statement, column);
        const int bytes = sqlite3_column_bytes(_statement, column);
        return QVariant(QByteArray(static_cast<const char*>(data), bytes));
    }
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        // Read as UTF-16, as QtSql reads it, so even bytes that are not
        // valid UTF-8 give the same QString.
        const void* data = sqlite3_column_text16(_statement, column);
        const int bytes = sqlite3_column_bytes16(_statement, column);
        return QVariant(QString(static_cast<const QChar*>(data), qsizetype(bytes) / qsizetype(sizeof(QChar))));
    }
    }
}

QVariant DirectStatement::value(int column, const QVariant& previous) const {
    if (sqlite3_column_type(_statement, column) == SQLITE_TEXT && previous.typeId() == QMetaType::QString &&
        !previous.isNull()) {
        const void* data = sqlite3_column_text16(_statement, column);
        const int bytes = sqlite3_column_bytes16(_statement, column);
        const QStringView text(static_cast<const char16_t*>(data), qsizetype(bytes) / qsizetype(sizeof(char16_t)));
        const QString& held = *static_cast<const QString*>(previous.constData());
        if (data != nullptr && text == QStringView(held)) {
            return previous;
        }
    }
    return value(column);
}

int DirectStatement::columnCount() const { return sqlite3_column_count(_statement); }

QString DirectStatement::columnName(int column) const {
    const void* name = sqlite3_column_name16(_statement, column);
    return name ? QString::fromUtf16(static_cast<const char16_t*>(name)).remove(QLatin1Char('"')) : QString();
}

void DirectStatement::fail() const {
    const QString message = QString::fromUtf8(sqlite3_errmsg(_handle));
    throw DatabaseException(message, _sql);
}
