#include "backup/backup_table_restorer.h"

#include "backup/backup_messages.h"
#include "backup/backup_table_registry.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <memory>

namespace {
QString tableLabel(const QString& table) { return QStringLiteral("«") + table + QStringLiteral("»"); }

// Prepared inserts per table and column list: a backup's rows of one table
// nearly always share their keys, so each statement is prepared once.
class InsertCache {
public:
    explicit InsertCache(QSqlDatabase& db) : _db(db) {}

    QSqlQuery& statementFor(const QString& table, const QStringList& columns) {
        const QString key = table + QChar(0) + columns.join(QChar(0));
        auto it = _statements.find(key);
        if (it != _statements.end()) {
            return *it->second;
        }
        QStringList quoted;
        QStringList marks;
        for (const QString& c : columns) {
            quoted << Sql::quoteIdentifier(c);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO ") + Sql::quoteIdentifier(table) + QStringLiteral(" (") +
                            quoted.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                            marks.join(QLatin1Char(',')) + QLatin1Char(')');
        auto q = std::make_unique<QSqlQuery>(_db);
        if (!q->prepare(sql)) {
            throw DatabaseException(q->lastError().text(), sql);
        }
        auto& ref = *q;
        _statements.emplace(key, std::move(q));
        return ref;
    }

private:
    QSqlDatabase& _db;
    std::map<QString, std::unique_ptr<QSqlQuery>> _statements;
};

const OrderedJson* tableValue(const OrderedJson& backup, const QString& table) {
    const auto it = backup.find(table.toStdString());
    if (it == backup.end()) {
        return nullptr;
    }
    return &*it;
}
} // namespace

OrderedJson BackupTableRestorer::readBackupFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        throw ServiceException(BackupMessages::backupFileNotFound());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ServiceException(BackupMessages::backupReadFailed(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    QString error;
    auto value = JsonText::parse(bytes, &error);
    if (!value) {
        throw ServiceException(BackupMessages::backupNotJson(error));
    }
    if (!value->is_object()) {
        throw ServiceException(BackupMessages::backupNotJsonObject());
    }
    return std::move(*value);
}

QVariant BackupTableRestorer::jsonToBindValue(const OrderedJson& value) {
    switch (value.type()) {
    case OrderedJson::value_t::null:
        return QVariant(QMetaType::fromType<QString>());
    case OrderedJson::value_t::boolean:
        return value.get<bool>() ? qlonglong(1) : qlonglong(0);
    case OrderedJson::value_t::number_integer:
        return qlonglong(value.get<std::int64_t>());
    case OrderedJson::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        if (u <= std::uint64_t(std::numeric_limits<qlonglong>::max())) {
            return qlonglong(u);
        }
        return double(u);
    }
    case OrderedJson::value_t::number_float:
        return value.get<double>();
    case OrderedJson::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    default:
        // Nested values have no column type; they are kept as their JSON text.
        return QString::fromUtf8(JsonText::dumpCompact(value));
    }
}

QHash<QString, qint64> BackupTableRestorer::restoreTables(QSqlDatabase& db, const OrderedJson& backup,
                                                          const BackupProgressCallback& progress) {
    if (!backup.is_object()) {
        throw ServiceException(BackupMessages::backupNotJsonObject());
    }
    const auto columns = BackupTableRegistry::loadLocalTableColumns(db);
    for (const QString& table : BackupTableRegistry::tables()) {
        if (columns.value(table).isEmpty()) {
            throw ServiceException(BackupMessages::restoreTableMissing(tableLabel(table)));
        }
    }
    // Trailing tables are replaced only when the backup holds them and the
    // local schema has them.
    QStringList trailing;
    for (const QString& table : BackupTableRegistry::trailingTables()) {
        if (tableValue(backup, table) && !columns.value(table).isEmpty()) {
            trailing << table;
        }
    }
    const QStringList inserted = BackupTableRegistry::tables() + trailing;

    QHash<QString, qint64> counts;
    SqlTransaction tx(db);
    for (auto it = inserted.crbegin(); it != inserted.crend(); ++it) {
        Sql::exec(db, QStringLiteral("DELETE FROM ") + Sql::quoteIdentifier(*it));
    }
    QSet<QString> seenProductNames;
    InsertCache cache(db);
    int done = 0;
    for (const QString& table : inserted) {
        if (progress) {
            progress(done, int(inserted.size()), table);
        }
        qint64 rowCount = 0;
        const OrderedJson* value = tableValue(backup, table);
        if (value && !value->is_null()) {
            if (!value->is_array()) {
                throw ServiceException(BackupMessages::backupTableNotList(tableLabel(table)));
            }
            const QSet<QString>& local = columns[table];
            for (const OrderedJson& row : *value) {
                if (!row.is_object()) {
                    throw ServiceException(BackupMessages::backupRowNotObject(tableLabel(table)));
                }
                const OrderedJson prepared = BackupTableRegistry::prepareRowForRestore(row, seenProductNames, table);
                const OrderedJson filtered = BackupTableRegistry::filterRowToLocalColumns(prepared, local);
                if (filtered.empty()) {
                    throw ServiceException(BackupMessages::backupRowWithoutLocalColumns(tableLabel(table)));
                }
                QStringList names;
                for (auto c = filtered.begin(); c != filtered.end(); ++c) {
                    names << QString::fromStdString(c.key());
                }
                QSqlQuery& q = cache.statementFor(table, names);
                int i = 0;
                for (auto c = filtered.begin(); c != filtered.end(); ++c) {
                    q.bindValue(i++, jsonToBindValue(c.value()));
                }
                if (!q.exec()) {
                    throw DatabaseException(q.lastError().text(), q.lastQuery());
                }
                q.finish();
                ++rowCount;
            }
        }
        counts.insert(table, rowCount);
        ++done;
    }
    tx.commit();
    if (progress) {
        progress(done, int(inserted.size()), QString());
    }
    return counts;
}
