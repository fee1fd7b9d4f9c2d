#include "backup/backup_json_writer.h"

#include "backup/background_file_writer.h"
#include "backup/backup_messages.h"
#include "backup/backup_table_registry.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <charconv>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace {
void writeOrThrow(QIODevice& sink, const QByteArray& bytes) {
    if (sink.write(bytes) != bytes.size()) {
        throw ServiceException(BackupMessages::backupWriteFailed(sink.errorString()));
    }
}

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
    std::vector<QByteArray> keys;
    for (int i = 1; i < columns; ++i) {
        keys.push_back(JsonText::dumpCompact(OrderedJson(std::string(sqlite3_column_name(q.stmt, i)))) + ':');
    }
    QByteArray out;
    constexpr qsizetype kFlushAt = 1 << 20;
    out.reserve(kFlushAt + 4096);
    out += '[';
    qint64 count = 0;
    char number[64];
    for (;;) {
        const int step = sqlite3_step(q.stmt);
        if (step == SQLITE_DONE) {
            break;
        }
        if (step != SQLITE_ROW) {
            throw DatabaseException(QString::fromUtf8(sqlite3_errmsg(handle)), QString::fromUtf8(sql));
        }
        if (count > 0) {
            out += ',';
        }
        out += '{';
        for (int i = 1; i < columns; ++i) {
            if (i > 1) {
                out += ',';
            }
            out += keys[size_t(i - 1)];
            switch (sqlite3_column_type(q.stmt, i)) {
            case SQLITE_NULL:
                out += "null";
                break;
            case SQLITE_INTEGER: {
                const auto r = std::to_chars(number, number + sizeof number, sqlite3_column_int64(q.stmt, i));
                out.append(number, r.ptr - number);
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(q.stmt, i);
                if (!std::isfinite(d)) {
                    out += "null"; // JSON has no infinity or NaN
                } else {
                    // The library's own shortest form, "5.0" for whole values.
                    const char* end = nlohmann::detail::to_chars(number, number + sizeof number, d);
                    out.append(number, end - number);
                }
                break;
            }
            default: {
                // Text, and a stray blob kept as its bytes.
                const bool blob = sqlite3_column_type(q.stmt, i) == SQLITE_BLOB;
                const auto* text = blob ? static_cast<const unsigned char*>(sqlite3_column_blob(q.stmt, i))
                                        : sqlite3_column_text(q.stmt, i);
                const int size = sqlite3_column_bytes(q.stmt, i);
                if (plainAscii(text, size)) {
                    out += '"';
                    out.append(reinterpret_cast<const char*>(text), size);
                    out += '"';
                } else {
                    out += JsonText::dumpCompact(OrderedJson(std::string(reinterpret_cast<const char*>(text), size_t(size))));
                }
            }
            }
        }
        out += '}';
        ++count;
        if (out.size() >= kFlushAt) {
            writeOrThrow(sink, out);
            out.clear();
        }
    }
    out += ']';
    writeOrThrow(sink, out);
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
    if (!file.open(QIODevice::WriteOnly)) {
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
    if (!file.commit()) {
        throw ServiceException(BackupMessages::backupSaveFailed(path, file.errorString()));
    }
}
