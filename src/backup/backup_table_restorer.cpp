#include "backup/backup_table_restorer.h"

#include "backup/backup_messages.h"
#include "backup/backup_stream_reader.h"
#include "backup/backup_table_registry.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "storage/database_error_messages.h"
#include "storage/schema/catalog_schema.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QDebug>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <memory>
#include <optional>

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

// A trigger or index of a restored table, dropped for the restore and
// created again from its own stored definition afterwards. Triggers are set
// aside so no row pays for their work; the indexes written out in the schema
// (not those SQLite makes for a primary key or a UNIQUE column) so each is
// built once from the restored rows, far quicker than growing it row by row.
struct SavedSchemaObject {
    QString name;
    QString table;
    QString sql;
};

std::vector<SavedSchemaObject> setAside(QSqlDatabase& db, const QStringList& tables, const QString& type) {
    std::vector<SavedSchemaObject> saved;
    for (const QString& table : tables) {
        for (const auto& r : Sql::rows(db,
                                       QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = ? "
                                                      "AND tbl_name = ? AND sql IS NOT NULL"),
                                       {type, table})) {
            saved.push_back({r.value(QStringLiteral("name")).toString(), table, r.value(QStringLiteral("sql")).toString()});
        }
    }
    const QString drop = QStringLiteral("DROP ") + type.toUpper() + QStringLiteral(" IF EXISTS ");
    for (const SavedSchemaObject& object : saved) {
        Sql::exec(db, drop + Sql::quoteIdentifier(object.name));
    }
    return saved;
}

// A larger page cache for the length of the restore, so the new pages are
// not spilled and read back again and again; the setting of the connection
// comes back afterwards.
class RestoreCache {
public:
    explicit RestoreCache(QSqlDatabase& db) : _db(db) {
        if (const auto v = Sql::scalar(_db, QStringLiteral("PRAGMA cache_size"))) {
            _previous = v->toLongLong();
            Sql::exec(_db, QStringLiteral("PRAGMA cache_size = -131072")); // 128 MiB
        }
    }
    ~RestoreCache() {
        if (_previous) {
            QSqlQuery q(_db);
            q.exec(QStringLiteral("PRAGMA cache_size = ") + QString::number(*_previous));
        }
    }

private:
    QSqlDatabase& _db;
    std::optional<qint64> _previous;
};

int percentOf(qint64 part, qint64 whole) {
    if (whole <= 0) {
        return 0;
    }
    return int(std::min<qint64>(100, part * 100 / whole));
}
} // namespace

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

BackupTableRestorer::Outcome BackupTableRestorer::restoreFile(QSqlDatabase& db, const QString& path,
                                                              const BackupProgressCallback& progress) {
    const BackupStreamReader::Tables tables = BackupStreamReader::localTables(db, BackupTableRegistry::allTables());
    for (const QString& table : BackupTableRegistry::tables()) {
        if (!tables.contains(table)) {
            throw ServiceException(BackupMessages::restoreTableMissing(tableLabel(table)));
        }
    }
    // Every table the program backs up and has locally is replaced, also
    // when the file lacks it (an older backup): it then ends empty.
    QStringList replaced;
    for (const QString& table : BackupTableRegistry::allTables()) {
        if (tables.contains(table)) {
            replaced << table;
        }
    }
    const qint64 size = QFileInfo(path).size();

    // One pass inside one transaction: the file is checked as its rows go
    // in, and any refusal (not a backup, a value that does not fit, a row
    // the table refuses) rolls everything back, so nothing changes unless
    // the whole file is a sound backup. Reading the file once, not twice,
    // keeps a large restore short.
    if (progress) {
        progress(0, 100, QString());
    }
    Outcome outcome;
    RestoreCache cache(db);
    SqlTransaction tx(db);
    const std::vector<SavedSchemaObject> triggers = setAside(db, replaced, QStringLiteral("trigger"));
    const std::vector<SavedSchemaObject> indexes = setAside(db, replaced, QStringLiteral("index"));
    for (auto it = replaced.crbegin(); it != replaced.crend(); ++it) {
        Sql::exec(db, QStringLiteral("DELETE FROM ") + Sql::quoteIdentifier(*it));
    }
    const bool fullText = Sql::tableExists(db, QStringLiteral("products_fts"));
    if (fullText) {
        Sql::exec(db, QStringLiteral("DELETE FROM products_fts"));
    }
    QSet<QString> seenProductNames;
    InsertCache statements(db);
    QString currentTable;
    qint64 bytesSoFar = 0;
    BackupStreamReader::Callbacks insert;
    insert.row = [&](const QString& table, OrderedJson& row) {
        if (progress && table != currentTable) {
            currentTable = table;
            progress(percentOf(bytesSoFar, size), 100, table);
        }
        const OrderedJson prepared = BackupTableRegistry::prepareRowForRestore(row, seenProductNames, table);
        if (prepared.empty()) {
            throw ServiceException(BackupMessages::backupRowWithoutLocalColumns(tableLabel(table)));
        }
        QStringList names;
        for (auto c = prepared.begin(); c != prepared.end(); ++c) {
            names << QString::fromStdString(c.key());
        }
        QSqlQuery& q = statements.statementFor(table, names);
        int i = 0;
        for (auto c = prepared.begin(); c != prepared.end(); ++c) {
            q.bindValue(i++, jsonToBindValue(c.value()));
        }
        if (!q.exec()) {
            const QString engine = q.lastError().text();
            qWarning().noquote() << "restore: row of" << table << "refused:" << engine;
            throw ServiceException(AppLocalizations::backupRestoreRowRefused(
                tableLabel(table), DatabaseErrorMessages::translateSqliteText(engine)));
        }
        q.finish();
    };
    if (progress) {
        insert.progress = [&](qint64 bytes) {
            bytesSoFar = bytes;
            progress(percentOf(bytes, size), 100, currentTable);
        };
    }
    const BackupStreamReader::Summary summary = BackupStreamReader::read(path, tables, insert);

    for (const SavedSchemaObject& index : indexes) {
        QSqlQuery q(db);
        if (!q.exec(index.sql)) {
            // A unique index the restored rows break: refused like the row
            // that breaks it, and nothing is changed.
            const QString engine = q.lastError().text();
            qWarning().noquote() << "restore: index" << index.name << "refused:" << engine;
            throw ServiceException(AppLocalizations::backupRestoreRowRefused(
                tableLabel(index.table), DatabaseErrorMessages::translateSqliteText(engine)));
        }
    }
    for (const SavedSchemaObject& t : triggers) {
        Sql::exec(db, t.sql);
    }
    if (fullText && !CatalogSchema::ensureProductsFts(db)) {
        throw ServiceException(AppLocalizations::backupRestoreRowRefused(tableLabel(QStringLiteral("products")),
                                                                         DatabaseErrorMessages::unexpectedSaveError()));
    }
    tx.commit();
    outcome.metadata = summary.metadata;
    for (const QString& table : replaced) {
        outcome.rowCounts.insert(table, summary.rows.value(table, 0));
    }
    if (progress) {
        progress(100, 100, QString());
    }
    return outcome;
}
