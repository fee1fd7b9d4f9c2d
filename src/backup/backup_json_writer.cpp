#include "backup/backup_json_writer.h"

#include "backup/backup_messages.h"
#include "backup/backup_table_registry.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>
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
        ReadSnapshot snapshot(db);
        // Tables beside the registry are written only where they exist, so a
        // backup of an older schema still reads back.
        for (const QString& table : BackupTableRegistry::trailingTables()) {
            if (Sql::tableExists(db, table)) {
                written << table;
            }
        }
        const int total = written.size();
        writeOrThrow(file, QByteArrayLiteral("{\n  \"metadata\": "));
        writeOrThrow(file, JsonText::dumpCompact(metadata));
        int done = 0;
        for (const QString& table : written) {
            if (progress) {
                progress(done, total, table);
            }
            writeOrThrow(file, QByteArrayLiteral(",\n  ") + JsonText::dumpCompact(OrderedJson(table.toStdString())) +
                                   QByteArrayLiteral(": "));
            writeTableArray(file, db, table);
            ++done;
        }
        writeOrThrow(file, QByteArrayLiteral("\n}"));
        if (progress) {
            progress(total, total, QString());
        }
    }
    if (!file.commit()) {
        throw ServiceException(BackupMessages::backupSaveFailed(path, file.errorString()));
    }
}
