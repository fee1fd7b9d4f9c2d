#include "backup/backup_json_writer.h"

#include "backup/background_file_writer.h"
#include "backup/backup_messages.h"
#include "backup/backup_table_registry.h"
#include "foundation/service_exception.h"
#include "foundation/whole_file_save.h"
#include "storage/sql.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace {
void writeOrThrow(QIODevice& sink, const char* data, qint64 size) {
    if (sink.write(data, size) != size) {
        throw ServiceException(BackupMessages::backupWriteFailed(sink.errorString()));
    }
}
void writeOrThrow(QIODevice& sink, const QByteArray& bytes) { writeOrThrow(sink, bytes.constData(), bytes.size()); }

// A read transaction on the connection, nested safely in one already open:
// SAVEPOINT starts a deferred transaction when none is open, and the first
// SELECT fixes the snapshot that every later page sees.
class ReadSnapshot {
public:
    explicit ReadSnapshot(QSqlDatabase& db) : _db(db) {
        QSqlQuery q(_db);
        if (!q.exec(QStringLiteral("SAVEPOINT backup_read"))) {
            throw DatabaseException(q.lastError().text(), QStringLiteral("SAVEPOINT backup_read"));
        }
    }
    ~ReadSnapshot() {
        QSqlQuery q(_db);
        q.exec(QStringLiteral("RELEASE backup_read"));
    }

private:
    QSqlDatabase& _db;
};
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() {
        if (stmt) {
            sqlite3_finalize(stmt);
        }
    }
};

// Text that can be written between quotes as it is: printable ASCII without
// quote or backslash. Anything else goes through the JSON library, so the
// escapes are exactly its own.
bool plainAscii(const unsigned char* text, int size) {
    for (int i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

// The text of the rows being written, built in place: QByteArray's own
// appends cost more per call than most values take to format.
class RowText {
public:
    explicit RowText(std::size_t capacity) : _bytes(capacity) {}
    // Room for at least `bytes` more, at the returned position.
    char* room(std::size_t bytes) {
        if (_bytes.size() - _used < bytes) {
            _bytes.resize(std::max(_bytes.size() * 2, _used + bytes));
        }
        return _bytes.data() + _used;
    }
    void advance(std::size_t bytes) { _used += bytes; }
    void add(const char* text, std::size_t bytes) {
        std::memcpy(room(bytes), text, bytes);
        _used += bytes;
    }
    void add(char c) { *room(1) = c; ++_used; }
    std::size_t size() const { return _used; }
    void writeTo(QIODevice& sink) {
        writeOrThrow(sink, _bytes.data(), qint64(_used));
        _used = 0;
    }

private:
    std::vector<char> _bytes;
    std::size_t _used = 0;
};

// Rows read straight from SQLite and written as the same compact JSON the
// library would write for them: the per-value round trips through Qt's
// variants and UTF-16 texts cost more than the rest of the backup.
qint64 writeTableArrayDirect(QIODevice& sink, sqlite3* handle, const QString& table) {
    const QByteArray sql = (QStringLiteral("SELECT rowid, * FROM ") + Sql::quoteIdentifier(table) +
                            QStringLiteral(" ORDER BY rowid"))
                               .toUtf8();
    Statement q;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &q.stmt, nullptr) != SQLITE_OK) {
        throw DatabaseException(QString::fromUtf8(sqlite3_errmsg(handle)), QString::fromUtf8(sql));
    }
    const int columns = sqlite3_column_count(q.stmt);
    // Each column's key with the separator before it: "{" for the first,
    // "," for the rest.
    std::vector<std::string> keys;
    for (int i = 1; i < columns; ++i) {
        const QByteArray key = JsonText::dumpCompact(OrderedJson(std::string(sqlite3_column_name(q.stmt, i))));
        keys.push_back((i == 1 ? "{" : ",") + key.toStdString() + ':');
    }
    constexpr std::size_t kFlushAt = std::size_t(1) << 20;
    // A number takes at most 24 characters; 64 leaves room for the formatter.
    constexpr std::size_t kNumberRoom = 64;
    RowText out(kFlushAt + 4096);
    out.add('[');
    qint64 count = 0;
    for (;;) {
        const int step = sqlite3_step(q.stmt);
        if (step == SQLITE_DONE) {
            break;
        }
        if (step != SQLITE_ROW) {
            throw DatabaseException(QString::fromUtf8(sqlite3_errmsg(handle)), QString::fromUtf8(sql));
        }
        if (count > 0) {
            out.add(',');
        }
        if (columns == 1) {
            out.add('{');
        }
        for (int i = 1; i < columns; ++i) {
            const std::string& key = keys[size_t(i - 1)];
            out.add(key.data(), key.size());
            const int type = sqlite3_column_type(q.stmt, i);
            switch (type) {
            case SQLITE_NULL:
                out.add("null", 4);
                break;
            case SQLITE_INTEGER: {
                char* at = out.room(kNumberRoom);
                const auto r = std::to_chars(at, at + kNumberRoom, sqlite3_column_int64(q.stmt, i));
                out.advance(std::size_t(r.ptr - at));
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(q.stmt, i);
                if (!std::isfinite(d)) {
                    out.add("null", 4); // JSON has no infinity or NaN
                } else {
                    // The library's own shortest form, "5.0" for whole values.
                    char* at = out.room(kNumberRoom);
                    const char* end = nlohmann::detail::to_chars(at, at + kNumberRoom, d);
                    out.advance(std::size_t(end - at));
                }
                break;
            }
            default: {
                // Text, and a stray blob kept as its bytes.
                const auto* text = type == SQLITE_BLOB ? static_cast<const unsigned char*>(sqlite3_column_blob(q.stmt, i))
                                                       : sqlite3_column_text(q.stmt, i);
                const int size = sqlite3_column_bytes(q.stmt, i);
                if (plainAscii(text, size)) {
                    char* at = out.room(std::size_t(size) + 2);
                    at[0] = '"';
                    if (size > 0) {
                        std::memcpy(at + 1, text, std::size_t(size));
                    }
                    at[size + 1] = '"';
                    out.advance(std::size_t(size) + 2);
                } else {
                    const QByteArray escaped = JsonText::dumpCompact(
                        OrderedJson(std::string(reinterpret_cast<const char*>(text), size_t(size))));
                    out.add(escaped.constData(), std::size_t(escaped.size()));
                }
            }
            }
        }
        out.add('}');
        ++count;
        if (out.size() >= kFlushAt) {
            out.writeTo(sink);
        }
    }
    out.add(']');
    out.writeTo(sink);
    return count;
}
} // namespace

OrderedJson BackupJsonWriter::valueToJson(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return nullptr;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
        return value.toULongLong();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // JSON has no infinity or NaN; nlohmann would write null for them.
        return std::isfinite(d) ? OrderedJson(d) : OrderedJson(nullptr);
    }
    case QMetaType::QByteArray:
        // The schema stores no blobs; a stray one is kept as its text.
        return value.toByteArray().toStdString();
    default:
        return value.toString().toStdString();
    }
}

qint64 BackupJsonWriter::writeTableArray(QIODevice& sink, QSqlDatabase& db, const QString& table) {
    if (sqlite3* handle = Sql::sqliteHandle(db)) {
        return writeTableArrayDirect(sink, handle, table);
    }
    writeOrThrow(sink, QByteArrayLiteral("["));
    qint64 count = 0;
    // Pages follow the rowid: each page starts after the last row of the one
    // before, so no page rescans what came earlier. A plain scan returns rows
    // in rowid order, so the file is the same as an unordered select gives.
    // The first column is the rowid itself and is not written.
    const QString sql = QStringLiteral("SELECT rowid, * FROM ") + Sql::quoteIdentifier(table) +
                        QStringLiteral(" WHERE rowid > ? ORDER BY rowid LIMIT ?");
    qint64 lastKey = std::numeric_limits<qint64>::min();
    for (;;) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            throw DatabaseException(q.lastError().text(), sql);
        }
        q.addBindValue(lastKey);
        q.addBindValue(kPageSize);
        if (!q.exec()) {
            throw DatabaseException(q.lastError().text(), sql);
        }
        int pageRows = 0;
        std::vector<std::string> names;
        while (q.next()) {
            if (names.empty()) {
                const QSqlRecord rec = q.record();
                for (int i = 0; i < rec.count(); ++i) {
                    names.push_back(rec.fieldName(i).toStdString());
                }
            }
            OrderedJson row = OrderedJson::object();
            for (size_t i = 1; i < names.size(); ++i) {
                row[names[i]] = valueToJson(q.value(int(i)));
            }
            lastKey = q.value(0).toLongLong();
            if (count > 0) {
                writeOrThrow(sink, QByteArrayLiteral(","));
            }
            writeOrThrow(sink, JsonText::dumpCompact(row));
            ++count;
            ++pageRows;
        }
        if (pageRows < kPageSize) {
            break;
        }
    }
    writeOrThrow(sink, QByteArrayLiteral("]"));
    return count;
}

void BackupJsonWriter::writeBackupFile(QSqlDatabase& db, const OrderedJson& metadata, const QString& path,
                                       const BackupProgressCallback& progress) {
    QSaveFile file(path);
    if (!WholeFileSave::open(file)) {
        throw ServiceException(BackupMessages::backupCreateFailed(path, file.errorString()));
    }
    const QStringList& regular = BackupTableRegistry::tables();
    QStringList written = regular;
    {
        // The text reaches the disk from a helper thread while the next rows
        // are read.
        BackgroundFileWriter sink(file);
        ReadSnapshot snapshot(db);
        // Tables beside the registry are written only where they exist, so a
        // backup of an older schema still reads back.
        for (const QString& table : BackupTableRegistry::trailingTables()) {
            if (Sql::tableExists(db, table)) {
                written << table;
            }
        }
        const int total = written.size();
        writeOrThrow(sink, QByteArrayLiteral("{\n  \"metadata\": "));
        writeOrThrow(sink, JsonText::dumpCompact(metadata));
        int done = 0;
        for (const QString& table : written) {
            if (progress) {
                progress(done, total, table);
            }
            writeOrThrow(sink, QByteArrayLiteral(",\n  ") + JsonText::dumpCompact(OrderedJson(table.toStdString())) +
                                   QByteArrayLiteral(": "));
            writeTableArray(sink, db, table);
            ++done;
        }
        writeOrThrow(sink, QByteArrayLiteral("\n}"));
        if (!sink.finish()) {
            throw ServiceException(BackupMessages::backupWriteFailed(sink.errorString()));
        }
        if (progress) {
            progress(total, total, QString());
        }
    }
    if (!WholeFileSave::finish(file)) {
        throw ServiceException(BackupMessages::backupSaveFailed(path, file.errorString()));
    }
}
