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
#include <limits>
#include <map>
#include <sqlite3.h>
#include <memory>
#include <optional>

namespace {
QString tableLabel(const QString& table) { return QStringLiteral("«") + table + QStringLiteral("»"); }

bool isProducts(const QString& table) { return table == QLatin1String("products"); }

// Prepared inserts per table and column list: a backup's rows of one table
// nearly always share their keys, so each statement is prepared once. On
// SQLite the values are bound straight from the parsed JSON (UTF-8 texts
// stay UTF-8), which spares each value two text conversions through Qt.
class RowInserter {
public:
    explicit RowInserter(QSqlDatabase& db) : _db(db), _handle(Sql::sqliteHandle(db)) {}
    ~RowInserter() {
        for (auto& entry : _statements) {
            if (entry.second.raw) {
                sqlite3_finalize(entry.second.raw);
            }
        }
    }
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // Inserts the row; a refusal of the database is thrown with the
    // program's words for it.
    void insert(const QString& table, const OrderedJson& row) {
        Prepared& p = statementFor(table, row);
        if (p.raw) {
            insertRaw(table, p.raw, row);
            return;
        }
        int i = 0;
        for (auto c = row.begin(); c != row.end(); ++c) {
            p.qt->bindValue(i++, BackupTableRestorer::jsonToBindValue(c.value()));
        }
        if (!p.qt->exec()) {
            refuse(table, p.qt->lastError().text());
        }
        p.qt->finish();
    }

private:
    struct Prepared {
        sqlite3_stmt* raw = nullptr;
        std::unique_ptr<QSqlQuery> qt;
    };

    [[noreturn]] static void refuse(const QString& table, const QString& engine) {
        qWarning().noquote() << "restore: row of" << table << "refused:" << engine;
        throw ServiceException(AppLocalizations::backupRestoreRowRefused(tableLabel(table),
                                                                         DatabaseErrorMessages::translateSqliteText(engine)));
    }

    Prepared& statementFor(const QString& table, const OrderedJson& row) {
        std::string key = table.toStdString();
        for (auto c = row.begin(); c != row.end(); ++c) {
            key += '\0';
            key += c.key();
        }
        auto it = _statements.find(key);
        if (it != _statements.end()) {
            return it->second;
        }
        QStringList quoted;
        QStringList marks;
        for (auto c = row.begin(); c != row.end(); ++c) {
            quoted << Sql::quoteIdentifier(QString::fromStdString(c.key()));
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO ") + Sql::quoteIdentifier(table) + QStringLiteral(" (") +
                            quoted.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                            marks.join(QLatin1Char(',')) + QLatin1Char(')');
        Prepared p;
        if (_handle) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(_handle, text.constData(), int(text.size()), &p.raw, nullptr) != SQLITE_OK) {
                throw DatabaseException(QString::fromUtf8(sqlite3_errmsg(_handle)), sql);
            }
        } else {
            p.qt = std::make_unique<QSqlQuery>(_db);
            if (!p.qt->prepare(sql)) {
                throw DatabaseException(p.qt->lastError().text(), sql);
            }
        }
        return _statements.emplace(std::move(key), std::move(p)).first->second;
    }

    void insertRaw(const QString& table, sqlite3_stmt* stmt, const OrderedJson& row) {
        int i = 1;
        for (auto c = row.begin(); c != row.end(); ++c, ++i) {
            const OrderedJson& v = c.value();
            switch (v.type()) {
            case OrderedJson::value_t::null:
                sqlite3_bind_null(stmt, i);
                break;
            case OrderedJson::value_t::boolean:
                sqlite3_bind_int64(stmt, i, v.get<bool>() ? 1 : 0);
                break;
            case OrderedJson::value_t::number_integer:
                sqlite3_bind_int64(stmt, i, v.get<std::int64_t>());
                break;
            case OrderedJson::value_t::number_unsigned: {
                const auto u = v.get<std::uint64_t>();
                if (u <= std::uint64_t(std::numeric_limits<sqlite3_int64>::max())) {
                    sqlite3_bind_int64(stmt, i, sqlite3_int64(u));
                } else {
                    sqlite3_bind_double(stmt, i, double(u));
                }
                break;
            }
            case OrderedJson::value_t::number_float:
                sqlite3_bind_double(stmt, i, v.get<double>());
                break;
            case OrderedJson::value_t::string: {
                const std::string& text = v.get_ref<const std::string&>();
                sqlite3_bind_text(stmt, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Nested values have no column type; they are kept as their JSON text.
                const QByteArray text = JsonText::dumpCompact(v);
                sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        const int step = sqlite3_step(stmt);
        const QString engine = step == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(_handle));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (step != SQLITE_DONE) {
            refuse(table, engine);
        }
    }

    QSqlDatabase& _db;
    sqlite3* _handle;
    std::map<std::string, Prepared> _statements;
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
    RowInserter statements(db);
    QString currentTable;
    qint64 bytesSoFar = 0;
    BackupStreamReader::Callbacks insert;
    insert.row = [&](const QString& table, OrderedJson& row) {
        if (progress && table != currentTable) {
            currentTable = table;
            progress(percentOf(bytesSoFar, size), 100, table);
        }
        // Only products are ever changed on the way in; other rows go in as
        // read, without a copy.
        OrderedJson renamed;
        const OrderedJson* prepared = &row;
        if (isProducts(table)) {
            renamed = BackupTableRegistry::prepareRowForRestore(row, seenProductNames, table);
            prepared = &renamed;
        }
        if (prepared->empty()) {
            throw ServiceException(BackupMessages::backupRowWithoutLocalColumns(tableLabel(table)));
        }
        statements.insert(table, *prepared);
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
