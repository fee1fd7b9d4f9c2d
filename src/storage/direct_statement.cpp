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
        if (v.isNull()) {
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

double DirectStatement::real(int column) const { return sqlite3_column_double(_statement, column); }

qint64 DirectStatement::whole(int column) const { return sqlite3_column_int64(_statement, column); }

bool DirectStatement::isNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

void DirectStatement::fail() const {
    const QString message = QString::fromUtf8(sqlite3_errmsg(_handle));
    throw DatabaseException(message, _sql);
}
