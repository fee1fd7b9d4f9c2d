#include "storage/sqlite_values.h"

#include "storage/utf8_text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUuid>

#include <sqlite3.h>

namespace {
bool boundAsNull(const QVariant& v) {
    if (v.isNull()) {
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(v.constData())->isNull();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(v.constData())->isNull();
    default:
        return false;
    }
}

int bindText(sqlite3_stmt* statement, int index, const QString& text, std::vector<QByteArray>& held) {
    held.push_back(text.toUtf8());
    const QByteArray& utf8 = held.back();
    return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC,
                               SQLITE_UTF8);
}
} // namespace

int SqliteValues::bind(sqlite3_stmt* statement, int index, const QVariant& value,
                       std::vector<QByteArray>& held) {
    if (boundAsNull(value)) {
        return sqlite3_bind_null(statement, index);
    }
    if (value.metaType() == QMetaType::fromType<Utf8Text>()) {
        held.push_back(static_cast<const Utf8Text*>(value.constData())->bytes);
        const QByteArray& utf8 = held.back();
        return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        held.push_back(*static_cast<const QByteArray*>(value.constData()));
        const QByteArray& bytes = held.back();
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QDateTime:
        return bindText(statement, index, value.toDateTime().toString(Qt::ISODateWithMs), held);
    case QMetaType::QTime:
        return bindText(statement, index, value.toTime().toString(u"hh:mm:ss.zzz"), held);
    case QMetaType::QString:
        return bindText(statement, index, *static_cast<const QString*>(value.constData()), held);
    default:
        return bindText(statement, index, value.toString(), held);
    }
}

QVariant SqliteValues::column(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(statement, column);
        const int bytes = sqlite3_column_bytes(statement, column);
        return QVariant(QByteArray(static_cast<const char*>(data), bytes));
    }
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        // Read as UTF-16, as QtSql reads it, so even bytes that are not
        // valid UTF-8 give the same QString.
        const void* data = sqlite3_column_text16(statement, column);
        const int bytes = sqlite3_column_bytes16(statement, column);
        return QVariant(
            QString(static_cast<const QChar*>(data), qsizetype(bytes) / qsizetype(sizeof(QChar))));
    }
    }
}

QString SqliteValues::columnName(sqlite3_stmt* statement, int column) {
    const void* name = sqlite3_column_name16(statement, column);
    return name ? QString::fromUtf16(static_cast<const char16_t*>(name)).remove(QLatin1Char('"')) : QString();
}
