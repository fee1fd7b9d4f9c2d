#include "backup/backup_table_restorer.h"

#include "storage/schema/branch_product_count_schema.h"
#include "storage/schema/stock_figures_schema.h"
#include "storage/schema/branch_totals_schema.h"
#include "storage/schema/partner_totals_schema.h"
#include "storage/schema/payment_daily_totals_schema.h"
#include "storage/schema/customer_product_sales_schema.h"
#include "storage/schema/customer_sales_totals_schema.h"
#include "storage/schema/invoices_without_items_schema.h"
#include "storage/schema/product_sales_totals_schema.h"
#include "storage/schema/identity_schema.h"

#include "backup/backup_messages.h"
#include "backup/backup_row_pipeline.h"
#include "backup/backup_stream_reader.h"
#include "backup/backup_table_registry.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "storage/database_error_messages.h"
#include "storage/database_file_swap.h"
#include "storage/schema/catalog_schema.h"
#include "storage/sql.h"
#include "storage/write_behind_vfs.h"

#include <QDebug>
#include <QFile>
#include <QSet>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>
#include <map>
#include <sqlite3.h>
#include <memory>
#include <optional>

namespace {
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
        std::vector<std::string> columns; // in the order they are bound
    };

    static bool sameColumns(const Prepared& p, const OrderedJson& row) {
        if (p.columns.size() != row.size()) {
            return false;
        }
        auto c = row.begin();
        for (const std::string& name : p.columns) {
            if (c.key() != name) {
                return false;
            }
            ++c;
        }
        return true;
    }

    [[noreturn]] static void refuse(const QString& table, const QString& engine) {
        qWarning().noquote() << "restore: row of" << table << "refused:" << engine;
        throw ServiceException(AppLocalizations::backupRestoreRowRefused(BackupMessages::tableLabel(table),
                                                                         DatabaseErrorMessages::translateSqliteText(engine)));
    }

    // The statement of the table's previous row is nearly always the one:
    // it is checked first, sparing a look-up key per row.
    Prepared& statementFor(const QString& table, const OrderedJson& row) {
        if (_last && _lastTable == table && sameColumns(*_last, row)) {
            return *_last;
        }
        Prepared& p = lookUp(table, row);
        _last = &p;
        _lastTable = table;
        return p;
    }

    Prepared& lookUp(const QString& table, const OrderedJson& row) {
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
        for (auto c = row.begin(); c != row.end(); ++c) {
            p.columns.push_back(c.key());
        }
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
                // The row outlives the step, so its texts are bound in place.
                const std::string& text = v.get_ref<const std::string&>();
                sqlite3_bind_text(stmt, i, text.data(), int(text.size()), SQLITE_STATIC);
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
    Prepared* _last = nullptr;
    QString _lastTable;
};

// The schema of the working file as SQLite keeps it, in creation order.
struct SchemaObject {
    QString type;
    QString name;
    QString table;
    QString sql;
};

std::vector<SchemaObject> schemaOf(QSqlDatabase& db) {
    std::vector<SchemaObject> out;
    for (const auto& r : Sql::rows(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                      "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                                                      "ORDER BY rowid"))) {
        out.push_back({r.value(QStringLiteral("type")).toString(), r.value(QStringLiteral("name")).toString(),
                       r.value(QStringLiteral("tbl_name")).toString(), r.value(QStringLiteral("sql")).toString()});
    }
    return out;
}

bool isVirtual(const SchemaObject& o) {
    return o.type == QLatin1String("table") && o.sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
}

QVariant pragmaValue(QSqlDatabase& db, const QString& pragma) {
    return Sql::scalar(db, QStringLiteral("PRAGMA ") + pragma).value_or(QVariant());
}

// The new file beside the working one: its own connection on this thread,
// set for one bulk load (no journal, no syncing until the end, a page cache
// of 64 MiB, which holds the growing key indexes of the largest tables, and
// sorting helpers for the indexes). Unless kept, the file is deleted when
// this ends, so a refused restore leaves nothing behind.
class RestoredFile {
public:
    RestoredFile(const QString& path, QSqlDatabase& live) : _path(path) {
        removeFiles();
        _name = QStringLiteral("ruzidov_restore_%1").arg(reinterpret_cast<quintptr>(this));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _name);
        // Its pages go to the disk from a helper thread while rows go on
        // being loaded.
        db.setDatabaseName(WriteBehindVfs::uri(path));
        db.setConnectOptions(WriteBehindVfs::connectOptions());
        if (!db.open()) {
            const QString error = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(_name);
            _name.clear();
            throw DatabaseException(error, QStringLiteral("open ") + path);
        }
        // The file keeps the working file's page layout and text encoding.
        for (const char* p : {"page_size", "auto_vacuum", "encoding"}) {
            const QString name = QString::fromLatin1(p);
            const QVariant v = pragmaValue(live, name);
            if (v.isValid()) {
                Sql::exec(db, QStringLiteral("PRAGMA %1 = '%2'").arg(name, v.toString().remove(QLatin1Char('\''))));
            }
        }
        for (const char* p : {"PRAGMA main.journal_mode = OFF", "PRAGMA main.synchronous = OFF", "PRAGMA main.locking_mode = EXCLUSIVE",
                              "PRAGMA main.cache_size = -65536", "PRAGMA temp_store = MEMORY", "PRAGMA threads = 4"}) {
            Sql::exec(db, QString::fromLatin1(p));
        }
    }
    ~RestoredFile() {
        close();
        if (!_kept) {
            removeFiles();
        }
    }
    RestoredFile(const RestoredFile&) = delete;
    RestoredFile& operator=(const RestoredFile&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(_name, false); }

    // Written through to the disk and closed; the file stays.
    void finish(int userVersion, int applicationId) {
        {
            QSqlDatabase d = db();
            Sql::exec(d, QStringLiteral("PRAGMA application_id = ") + QString::number(applicationId));
            // With full syncing on, this last small write flushes the whole file.
            Sql::exec(d, QStringLiteral("PRAGMA main.synchronous = FULL"));
            Sql::exec(d, QStringLiteral("PRAGMA user_version = ") + QString::number(userVersion));
        }
        close();
        _kept = true;
    }

private:
    void close() {
        if (_name.isEmpty()) {
            return;
        }
        {
            QSqlDatabase d = db();
            d.close();
        }
        QSqlDatabase::removeDatabase(_name);
        _name.clear();
    }
    void removeFiles() {
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(_path + suffix);
        }
    }

    QString _path;
    QString _name;
    bool _kept = false;
};

// The working file attached to the new file's connection for reading the
// tables a restore keeps.
class AttachedSource {
public:
    AttachedSource(QSqlDatabase& db, const QString& path) : _db(db) {
        QSqlQuery q(_db);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS restore_source"));
        q.addBindValue(path);
        if (!q.exec()) {
            throw DatabaseException(q.lastError().text(), QStringLiteral("ATTACH"));
        }
    }
    ~AttachedSource() {
        QSqlQuery q(_db);
        if (!q.exec(QStringLiteral("DETACH DATABASE restore_source"))) {
            qWarning().noquote() << "restore: working file not detached:" << q.lastError().text();
        }
    }
    AttachedSource(const AttachedSource&) = delete;
    AttachedSource& operator=(const AttachedSource&) = delete;

private:
    QSqlDatabase& _db;
};

// Holds the working file's write lock while the new file is built, so no
// change made meanwhile is silently left behind by the swap.
class WriteLock {
public:
    explicit WriteLock(QSqlDatabase& db) : _db(db) { Sql::exec(_db, QStringLiteral("BEGIN IMMEDIATE")); }
    ~WriteLock() {
        QSqlQuery q(_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    QSqlDatabase& _db;
};

// The written-out indexes of the restored file, each built once, table by
// table, after the table's rows are in.
class TableIndexes {
public:
    TableIndexes(QSqlDatabase& db, const std::vector<SchemaObject>& schema) : _db(db), _schema(schema) {}

    void build(const QString& table) {
        if (_built.contains(table)) {
            return;
        }
        _built.insert(table);
        for (const SchemaObject& o : _schema) {
            if (o.type != QLatin1String("index") || o.table != table) {
                continue;
            }
            QSqlQuery q(_db);
            if (!q.exec(o.sql)) {
                // A unique index the restored rows break: refused like the row
                // that breaks it.
                const QString engine = q.lastError().text();
                qWarning().noquote() << "restore: index" << o.name << "refused:" << engine;
                throw ServiceException(AppLocalizations::backupRestoreRowRefused(
                    BackupMessages::tableLabel(o.table), DatabaseErrorMessages::translateSqliteText(engine)));
            }
        }
    }

private:
    QSqlDatabase& _db;
    const std::vector<SchemaObject>& _schema;
    QSet<QString> _built;
};

// A transaction of the new file. A deferred one: an immediate one would
// also take the write lock of the attached working file, which the
// restore's own connection holds.
class LoadTransaction {
public:
    explicit LoadTransaction(QSqlDatabase& db) : _db(db) { Sql::exec(_db, QStringLiteral("BEGIN")); }
    ~LoadTransaction() {
        if (!_done) {
            QSqlQuery q(_db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
    }
    void commit() {
        Sql::exec(_db, QStringLiteral("COMMIT"));
        _done = true;
    }
    LoadTransaction(const LoadTransaction&) = delete;
    LoadTransaction& operator=(const LoadTransaction&) = delete;

private:
    QSqlDatabase& _db;
    bool _done = false;
};

// The working file's AUTOINCREMENT counters, read through the attachment.
std::vector<std::pair<QString, qint64>> sequencesOf(QSqlDatabase& fresh) {
    std::vector<std::pair<QString, qint64>> out;
    if (!Sql::scalar(fresh, QStringLiteral("SELECT 1 FROM restore_source.sqlite_master WHERE name = 'sqlite_sequence'"))) {
        return out;
    }
    for (const auto& r : Sql::rows(fresh, QStringLiteral("SELECT name, seq FROM restore_source.sqlite_sequence"))) {
        out.emplace_back(r.value(QStringLiteral("name")).toString(), r.value(QStringLiteral("seq")).toLongLong());
    }
    return out;
}

// AUTOINCREMENT counters never go back: each is the larger of the working
// file's and the restored rows'.
void carryOverSequences(QSqlDatabase& fresh, const std::vector<std::pair<QString, qint64>>& sequences) {
    if (!Sql::scalar(fresh, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name = 'sqlite_sequence'"))) {
        return;
    }
    for (const auto& [name, seq] : sequences) {
        if (!Sql::scalar(fresh, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?"),
                         {name})) {
            continue;
        }
        if (Sql::scalar(fresh, QStringLiteral("SELECT 1 FROM main.sqlite_sequence WHERE name = ?"), {name})) {
            Sql::exec(fresh, QStringLiteral("UPDATE main.sqlite_sequence SET seq = MAX(seq, ?) WHERE name = ?"),
                      {seq, name});
        } else {
            Sql::exec(fresh, QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)"), {name, seq});
        }
    }
}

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

QString BackupTableRestorer::restoredFilePath(const QString& workingFile) {
    return workingFile + QStringLiteral(".restoring");
}

BackupTableRestorer::Outcome BackupTableRestorer::restoreFile(QSqlDatabase& db, const QString& path,
                                                              const BackupProgressCallback& progress) {
    const QString working = db.databaseName();
    const QString restored = restoredFilePath(working);
    Outcome outcome = buildRestoredFile(db, path, restored, progress);
    db.close();
    std::exception_ptr refused;
    try {
        DatabaseFileSwap::replace(working, restored);
    } catch (...) {
        refused = std::current_exception();
    }
    if (!db.open()) {
        throw DatabaseException(db.lastError().text(), QStringLiteral("open ") + working);
    }
    if (refused) {
        std::rethrow_exception(refused);
    }
    return outcome;
}

namespace {
// A backup of an older version holds no inventory adjustments, yet its stock
// movements name them. The working file's adjustments those movements name
// are kept, so no restored movement lacks its document; the rest of the
// table stays empty, as the backup had it.
void keepDocumentsOfRestoredMovements(QSqlDatabase& fresh, const QString& workingFile,
                                      const BackupStreamReader::Tables& local, const QStringList& inFile) {
    const QString adjustments = QStringLiteral("inventoryAdjustments");
    const auto movements = local.constFind(QStringLiteral("stockMovements"));
    if (!local.contains(adjustments) || inFile.contains(adjustments) || movements == local.constEnd() ||
        !movements->index.count("referenceType") || !movements->index.count("referenceId")) {
        return;
    }
    AttachedSource source(fresh, workingFile);
    Sql::exec(fresh, QStringLiteral("INSERT OR IGNORE INTO main.inventoryAdjustments "
                                    "SELECT * FROM restore_source.inventoryAdjustments WHERE id IN "
                                    "(SELECT referenceId FROM main.stockMovements "
                                    "WHERE referenceType = 'inventory_adjustment')"));
}
} // namespace

BackupTableRestorer::Outcome BackupTableRestorer::buildRestoredFile(QSqlDatabase& db, const QString& path,
                                                                    const QString& targetFile,
                                                                    const BackupProgressCallback& progress) {
    if (!QFileInfo(path).isFile()) {
        throw ServiceException(BackupMessages::backupFileNotFound());
    }
    const BackupStreamReader::Tables tables = BackupStreamReader::localTables(db, BackupTableRegistry::allTables());
    for (const QString& table : BackupTableRegistry::tables()) {
        if (!tables.contains(table)) {
            throw ServiceException(BackupMessages::restoreTableMissing(BackupMessages::tableLabel(table)));
        }
    }
    // Every table the program backs up and has locally is replaced, also
    // when the file lacks it (an older backup): it then ends empty.
    QSet<QString> replaced;
    QStringList replacedInOrder;
    for (const QString& table : BackupTableRegistry::allTables()) {
        if (tables.contains(table)) {
            replaced.insert(table);
            replacedInOrder << table;
        }
    }
    const qint64 size = BackupStreamReader::textBytes(path);
    if (progress) {
        progress(0, 100, QString());
    }

    WriteLock lock(db);
    const std::vector<SchemaObject> schema = schemaOf(db);
    const int userVersion = pragmaValue(db, QStringLiteral("user_version")).toInt();
    const int applicationId = pragmaValue(db, QStringLiteral("application_id")).toInt();
    RestoredFile file(targetFile, db);
    Outcome outcome;
    QSet<QString> virtualTables;
    QSqlDatabase fresh = file.db();
    std::vector<std::pair<QString, qint64>> sequences;
    TableIndexes indexes(fresh, schema);
    QStringList tablesInFile;
    {
        // The working file is attached only while its kept rows are copied,
        // and nothing else runs meanwhile: a statement that names no schema
        // (a DROP TRIGGER IF EXISTS, say) could otherwise reach it.
        AttachedSource source(fresh, db.databaseName());
        LoadTransaction tx(fresh);
        // The tables first, as the working file has them; a virtual table
        // makes its own storage tables, which are then not made again.
        QStringList kept;
        for (const SchemaObject& o : schema) {
            if (o.type != QLatin1String("table")) {
                continue;
            }
            if (Sql::scalar(fresh, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name = ?"), {o.name})) {
                continue;
            }
            Sql::exec(fresh, o.sql);
            if (isVirtual(o)) {
                virtualTables.insert(o.name);
            } else if (!replaced.contains(o.name)) {
                kept << o.name;
            }
        }
        // Tables the backup does not hold keep their rows. The new table is
        // made from the same statement as the working one and its indexes
        // come first, so SQLite copies the stored rows and index entries as
        // they are, in order, rather than inserting row by row.
        for (const QString& table : kept) {
            indexes.build(table);
            Sql::exec(fresh, QStringLiteral("INSERT INTO main.") + Sql::quoteIdentifier(table) +
                                 QStringLiteral(" SELECT * FROM restore_source.") + Sql::quoteIdentifier(table));
        }
        sequences = sequencesOf(fresh);
        tx.commit();
    }
    {
        LoadTransaction tx(fresh);
        // The file is checked as its rows go in; any refusal (not a backup,
        // a value that does not fit, a row the table refuses) ends the
        // restore with the working file untouched.
        QSet<QString> seenProductNames;
        RowInserter statements(fresh);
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
                throw ServiceException(BackupMessages::backupRowWithoutLocalColumns(BackupMessages::tableLabel(table)));
            }
            statements.insert(table, *prepared);
        };
        if (progress) {
            insert.progress = [&](qint64 bytes) {
                bytesSoFar = bytes;
                progress(percentOf(bytes, size), 100, currentTable);
            };
        }
        // Each table's indexes are built once from its finished rows, far
        // quicker than growing them row by row, while the file goes on being
        // read.
        insert.tableEnd = [&](const QString& table) { indexes.build(table); };
        const BackupStreamReader::Summary summary = BackupRowPipeline::read(path, tables, insert);
        outcome.metadata = summary.metadata;
        tablesInFile = summary.tablesPresent;
        for (const QString& table : replacedInOrder) {
            outcome.rowCounts.insert(table, summary.rows.value(table, 0));
        }

        // The indexes of tables the file lacks, and of the kept ones.
        for (const SchemaObject& o : schema) {
            if (o.type == QLatin1String("index")) {
                indexes.build(o.table);
            }
        }
        if (virtualTables.contains(QStringLiteral("products_fts")) && !CatalogSchema::ensureProductsFts(fresh)) {
            throw ServiceException(AppLocalizations::backupRestoreRowRefused(
                BackupMessages::tableLabel(QStringLiteral("products")), DatabaseErrorMessages::unexpectedSaveError()));
        }
        // A backup of an older version may hold plain passwords; none
        // reaches the working file.
        IdentitySchema::hashPlainPasswords(fresh);
        // The kept totals, partner figures, product counts, stock figures, product and customer sales, customer product sales,
        // payment totals and the list of invoices without items
        // were copied from the working file; they are summed again from the
        // restored rows, which went in without their triggers.
        BranchTotalsSchema::rebuild(fresh);
        PartnerTotalsSchema::rebuild(fresh);
        BranchProductCountSchema::rebuild(fresh);
        StockFiguresSchema::rebuild(fresh);
        ProductSalesTotalsSchema::rebuild(fresh);
        CustomerSalesTotalsSchema::rebuild(fresh);
        CustomerProductSalesSchema::rebuild(fresh);
        PaymentDailyTotalsSchema::rebuild(fresh);
        InvoicesWithoutItemsSchema::rebuild(fresh);
        // The triggers last, so no restored row paid for their work.
        for (const SchemaObject& o : schema) {
            if ((o.type == QLatin1String("trigger") || o.type == QLatin1String("view")) &&
                !Sql::scalar(fresh, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name = ?"), {o.name})) {
                Sql::exec(fresh, o.sql);
            }
        }
        carryOverSequences(fresh, sequences);
        tx.commit();
    }
    keepDocumentsOfRestoredMovements(fresh, db.databaseName(), tables, tablesInFile);
    fresh = QSqlDatabase();
    file.finish(userVersion, applicationId);
    if (progress) {
        progress(100, 100, QString());
    }
    return outcome;
}
