#include "storage/sql.h"

#include "foundation/service_exception.h"
#include "storage/sqlite_values.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace SqlKept {
// The statements kept for one connection's driver. The driver is watched:
// when it is destroyed (the connection removed) its statements are
// dropped, also when a new driver later takes the same address.
struct KeptStatement {
    explicit KeptStatement(QSqlQuery q) : query(std::move(q)) {}
    QSqlQuery query;
    bool inUse = false;
};
// A kept statement must not outlive a schema change: SQLite prepares it
// again by itself, but the driver keeps the column count of the first
// preparation, and a "SELECT *" that gained a column would be read past its
// end. The schema cookie is read before lending a statement with a "*"
// (the only kind whose shape a schema change alters; the cookie's own
// statement never changes shape) and every statement is dropped when it
// moved.
struct DriverStatements {
    QPointer<QSqlDriver> driver;
    std::unordered_map<QString, std::unique_ptr<KeptStatement>> byText;
    std::optional<QSqlQuery> schemaCookie;
    qint64 schemaVersion = -1;
};
} // namespace SqlKept

namespace {
using SqlKept::DriverStatements;
using SqlKept::KeptStatement;
constexpr std::size_t kMostKeptStatements = 256;

// Whether a statement's "*" stands for columns ("SELECT *", "t.*", ", *")
// rather than a count ("COUNT(*)") or a product ("qty * price"): only the
// first kind changes shape when the schema does.
bool starStandsForColumns(const QString& sql) {
    for (qsizetype i = sql.indexOf(QLatin1Char('*')); i >= 0; i = sql.indexOf(QLatin1Char('*'), i + 1)) {
        qsizetype j = i - 1;
        while (j >= 0 && sql.at(j).isSpace()) {
            --j;
        }
        if (j < 0) {
            return true;
        }
        const QChar before = sql.at(j);
        if (before == QLatin1Char('.') || before == QLatin1Char(',')) {
            return true;
        }
        if (before.isLetter()) {
            qsizetype k = j;
            while (k >= 0 && (sql.at(k).isLetterOrNumber() || sql.at(k) == QLatin1Char('_'))) {
                --k;
            }
            const QStringView word = QStringView(sql).mid(k + 1, j - k);
            if (word.compare(u"SELECT", Qt::CaseInsensitive) == 0 ||
                word.compare(u"DISTINCT", Qt::CaseInsensitive) == 0 ||
                word.compare(u"ALL", Qt::CaseInsensitive) == 0 ||
                word.compare(u"RETURNING", Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
    }
    return false;
}
thread_local std::unordered_map<const QSqlDriver*, DriverStatements> t_kept;

QSqlQuery prepared(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        throw DatabaseException(q.lastError().text(), sql);
    }
    return q;
}

void bindAll(QSqlQuery& q, const QVariantList& binds) {
    for (int i = 0; i < binds.size(); ++i) {
        q.bindValue(i, binds.at(i));
    }
}

// The statement QtSql prepared for q, on SQLite's own handle; none when the
// query holds none (closed with its connection, or a text of no statement).
sqlite3_stmt* statementOf(const QSqlQuery& q) {
    const QSqlResult* result = q.result();
    if (!result) {
        return nullptr;
    }
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// A kept statement lent to one helper call; given back when the call ends.
// A statement already lent (a helper reached again while one runs) gives
// way to a statement of this call alone. The helpers that read their whole
// answer bind and step it on SQLite's handle, values converted as QtSql
// converts them, without QtSql's per-value copies; a reader handed the
// query runs it through QtSql.
class Lease final : public Sql::LentStatement {
public:
    Lease(QSqlDatabase& db, const QString& sql) : _db(db), _sql(sql) {
        QSqlDriver* driver = db.driver();
        DriverStatements& kept = t_kept[driver];
        _statements = &kept;
        if (kept.driver.isNull()) {
            kept.byText.clear();
            kept.schemaCookie.reset();
            kept.driver = driver;
        }
        // Only a "*" that stands for columns can change how many a
        // statement gives.
        if (starStandsForColumns(sql) && !schemaUnchanged(db, kept)) {
            if (anyLent()) {
                _own.emplace(prepared(db, sql)); // cleared once the lent one is back
                return;
            }
            kept.byText.clear();
            kept.schemaVersion = _currentSchema;
        }
        auto found = kept.byText.find(sql);
        if (found != kept.byText.end()) {
            if (found->second->inUse) {
                _own.emplace(prepared(db, sql));
            } else {
                lend(found->second.get());
            }
            return;
        }
        keepNew();
    }
    ~Lease() override {
        if (_stepped) {
            sqlite3_reset(_stepped);
            sqlite3_clear_bindings(_stepped);
        }
        if (_kept) {
            _kept->query.finish();
            _kept->inUse = false;
        }
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // Binds and runs the statement through QtSql.
    QSqlQuery& execute(const QVariantList& binds) {
        QSqlQuery& q = query();
        bindAll(q, binds);
        if (q.exec()) {
            return q;
        }
        if (!_kept) {
            throw DatabaseException(q.lastError().text(), _sql);
        }
        // A statement the connection no longer runs (closed and opened
        // again): prepared afresh, where an error of the statement itself
        // is met again and reported.
        forgetLent();
        keepNew();
        QSqlQuery& again = query();
        bindAll(again, binds);
        if (!again.exec()) {
            throw DatabaseException(again.lastError().text(), _sql);
        }
        return again;
    }

    // Binds the values on SQLite's handle: the statement to step, or none
    // when QtSql must run it (its placeholders are not one per value).
    sqlite3_stmt* bind(const QVariantList& binds) {
        sqlite3_stmt* statement = statementOf(query());
        if (!statement && _kept) {
            forgetLent();
            keepNew();
            statement = statementOf(query());
        }
        if (!statement || sqlite3_bind_parameter_count(statement) != binds.size()) {
            return nullptr;
        }
        sqlite3_reset(statement);
        _stepped = statement;
        _held.reserve(std::size_t(binds.size()));
        for (int i = 0; i < binds.size(); ++i) {
            if (SqliteValues::bind(statement, i + 1, binds.at(i), _held) != SQLITE_OK) {
                fail(" Unable to bind parameters");
            }
        }
        return statement;
    }

    // The statement QtSql prepared, for a reader that binds and steps it
    // itself; prepared again when the connection closed and opened since.
    sqlite3_stmt* statement() override {
        sqlite3_stmt* statement = statementOf(query());
        if (!statement && _kept) {
            forgetLent();
            keepNew();
            statement = statementOf(query());
        }
        return statement;
    }

    // The next row of the stepped statement; false at its end.
    bool step() {
        const int rc = sqlite3_step(_stepped);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            fail(" Unable to fetch row");
        }
        return false;
    }

    // The rows the stepped statement's last change touched.
    int changes() const { return sqlite3_changes(sqlite3_db_handle(_stepped)); }

    QSqlQuery& query() { return _kept ? _kept->query : *_own; }

private:
    // SQLite's words and QtSql's, as QSqlError::text() gives them.
    [[noreturn]] void fail(const char* driverText) const {
        throw DatabaseException(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(_stepped))) +
                                    QLatin1String(driverText),
                                _sql);
    }
    bool anyLent() const {
        return std::any_of(_statements->byText.begin(), _statements->byText.end(),
                           [](const auto& e) { return e.second->inUse; });
    }
    // Prepares the text as a kept statement and lends it (or, with the
    // connection's statements full while one is lent, as this call's own).
    void keepNew() {
        DriverStatements& kept = *_statements;
        if (kept.byText.size() >= kMostKeptStatements) {
            if (anyLent()) {
                _own.emplace(prepared(_db, _sql));
                return;
            }
            kept.byText.clear();
        }
        auto statement = std::make_unique<KeptStatement>(prepared(_db, _sql));
        lend(kept.byText.insert_or_assign(_sql, std::move(statement)).first->second.get());
    }
    // Drops the lent statement from the kept ones.
    void forgetLent() {
        _kept->query.finish();
        _kept = nullptr;
        _statements->byText.erase(_sql);
    }
    // Reads the schema cookie into _currentSchema; true when it is the one
    // the kept statements were prepared under.
    bool schemaUnchanged(QSqlDatabase& db, DriverStatements& kept) {
        if (!kept.schemaCookie) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.prepare(QStringLiteral("PRAGMA schema_version"))) {
                _currentSchema = -2;
                return false;
            }
            kept.schemaCookie.emplace(std::move(q));
        }
        QSqlQuery& q = *kept.schemaCookie;
        if (!q.exec() || !q.next()) {
            q.finish();
            kept.schemaCookie.reset();
            _currentSchema = -2;
            return false;
        }
        _currentSchema = q.value(0).toLongLong();
        q.finish();
        return _currentSchema == kept.schemaVersion;
    }
    void lend(KeptStatement* statement) {
        _kept = statement;
        _kept->inUse = true;
    }

    QSqlDatabase& _db;
    const QString& _sql;
    DriverStatements* _statements = nullptr;
    KeptStatement* _kept = nullptr;
    std::optional<QSqlQuery> _own;
    sqlite3_stmt* _stepped = nullptr;
    std::vector<QByteArray> _held;
    qint64 _currentSchema = -2;
};
} // namespace

void Sql::forgetKeptStatements(QSqlDatabase& db) {
    const auto found = t_kept.find(db.driver());
    if (found == t_kept.end()) {
        return;
    }
    const bool anyLent = std::any_of(found->second.byText.begin(), found->second.byText.end(),
                                     [](const auto& e) { return e.second->inUse; });
    if (!anyLent) {
        t_kept.erase(found);
    }
}

struct Sql::HeldStatements {
    DriverStatements statements;
};

std::shared_ptr<Sql::HeldStatements> Sql::takeKeptStatements(QSqlDatabase& db) {
    const auto found = t_kept.find(db.driver());
    if (found == t_kept.end() || found->second.driver.isNull() || found->second.driver != db.driver()) {
        return {};
    }
    const bool anyLent = std::any_of(found->second.byText.begin(), found->second.byText.end(),
                                     [](const auto& e) { return e.second->inUse; });
    if (anyLent) {
        return {};
    }
    auto held = std::make_shared<HeldStatements>();
    held->statements = std::move(found->second);
    t_kept.erase(found);
    return held;
}

void Sql::giveKeptStatements(QSqlDatabase& db, std::shared_ptr<HeldStatements> held) {
    if (!held) {
        return;
    }
    QSqlDriver* driver = db.driver();
    if (!driver || held->statements.driver.isNull() || held->statements.driver != driver) {
        return; // dropped here, with the shared pointer
    }
    const auto found = t_kept.find(driver);
    if (found != t_kept.end() &&
        std::any_of(found->second.byText.begin(), found->second.byText.end(),
                    [](const auto& e) { return e.second->inUse; })) {
        return; // a call of this thread runs one of its own: those stay
    }
    t_kept.insert_or_assign(driver, std::move(held->statements));
}

std::unique_ptr<Sql::LentStatement> Sql::lendStatement(QSqlDatabase& db, const QString& sql) {
    if (!db.isOpen() || !db.driver()) {
        return {};
    }
    auto lease = std::make_unique<Lease>(db, sql);
    if (!lease->statement()) {
        return {};
    }
    return lease;
}

QSqlQuery Sql::exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q = prepared(db, sql);
    for (const QVariant& v : binds) {
        q.addBindValue(v);
    }
    if (!q.exec()) {
        throw DatabaseException(q.lastError().text(), sql);
    }
    return q;
}

int Sql::run(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    Lease lease(db, sql);
    if (!lease.bind(binds)) {
        return lease.execute(binds).numRowsAffected();
    }
    while (lease.step()) {
    }
    return lease.changes();
}

void Sql::insertRows(QSqlDatabase& db, const QString& head, int perRow, const QVariantList& values) {
    if (perRow <= 0) {
        return;
    }
    QStringList marks;
    for (int i = 0; i < perRow; ++i) {
        marks << QStringLiteral("?");
    }
    const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    const qsizetype rows = values.size() / perRow;
    for (qsizetype from = 0; from < rows; from += kRowsPerInsert) {
        const qsizetype to = std::min<qsizetype>(rows, from + kRowsPerInsert);
        QString sql = head;
        for (qsizetype r = from; r < to; ++r) {
            if (r > from) {
                sql += QStringLiteral(", ");
            }
            sql += row;
        }
        run(db, sql, values.mid(from * perRow, (to - from) * perRow));
    }
}

std::optional<QVariant> Sql::scalar(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    Lease lease(db, sql);
    if (sqlite3_stmt* statement = lease.bind(binds)) {
        if (!lease.step()) {
            return std::nullopt;
        }
        return SqliteValues::column(statement, 0);
    }
    QSqlQuery& q = lease.execute(binds);
    if (!q.next()) {
        return std::nullopt;
    }
    return q.value(0);
}

qint64 Sql::count(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    auto v = scalar(db, sql, binds);
    return v ? v->toLongLong() : 0;
}

namespace {
std::vector<QVariantMap> readRows(QSqlQuery& q, std::size_t most) {
    std::vector<QVariantMap> out;
    // The columns in name order, so that each row's map is filled from its
    // end without a search per column.
    QStringList names;
    std::vector<int> byName;
    while (out.size() < most && q.next()) {
        if (names.isEmpty()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                names << rec.fieldName(i);
                byName.push_back(i);
            }
            std::stable_sort(byName.begin(), byName.end(), [&](int a, int b) { return names.at(a) < names.at(b); });
        }
        QVariantMap m;
        for (const int i : byName) {
            m.insert(m.cend(), names.at(i), q.value(i));
        }
        out.push_back(std::move(m));
    }
    return out;
}

// The same, stepped on SQLite's handle.
std::vector<QVariantMap> readRows(Lease& lease, sqlite3_stmt* statement, std::size_t most) {
    std::vector<QVariantMap> out;
    QStringList names;
    std::vector<int> byName;
    while (out.size() < most && lease.step()) {
        if (byName.empty()) {
            const int columns = sqlite3_column_count(statement);
            for (int i = 0; i < columns; ++i) {
                names << SqliteValues::columnName(statement, i);
                byName.push_back(i);
            }
            std::stable_sort(byName.begin(), byName.end(), [&](int a, int b) { return names.at(a) < names.at(b); });
        }
        QVariantMap m;
        for (const int i : byName) {
            m.insert(m.cend(), names.at(i), SqliteValues::column(statement, i));
        }
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<QVariantMap> readRows(QSqlDatabase& db, const QString& sql, const QVariantList& binds, std::size_t most) {
    Lease lease(db, sql);
    if (sqlite3_stmt* statement = lease.bind(binds)) {
        return readRows(lease, statement, most);
    }
    return readRows(lease.execute(binds), most);
}
} // namespace

std::vector<QVariantMap> Sql::rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    return readRows(db, sql, binds, std::numeric_limits<std::size_t>::max());
}

void Sql::read(QSqlDatabase& db, const QString& sql, const QVariantList& binds,
               const std::function<void(QSqlQuery&)>& reader) {
    Lease lease(db, sql);
    reader(lease.execute(binds));
}

std::optional<QVariantMap> Sql::row(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    auto first = readRows(db, sql, binds, 1);
    if (first.empty()) {
        return std::nullopt;
    }
    return std::move(first.front());
}

QStringList Sql::columnNames(QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    QStringList out;
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) + QLatin1Char(')'))) {
        return out;
    }
    while (q.next()) {
        out << q.value(1).toString();
    }
    return out;
}

bool Sql::tableExists(QSqlDatabase& db, const QString& table) {
    try {
        return scalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?"),
                      {table})
            .has_value();
    } catch (const DatabaseException&) {
        return false;
    }
}

QString Sql::quoteIdentifier(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void Sql::requireOpenTransaction(QSqlDatabase& db, const char* writer) {
    sqlite3* handle = sqliteHandle(db);
    if (handle == nullptr || sqlite3_get_autocommit(handle) != 0) {
        throw std::logic_error(std::string(writer) + " writes only inside an open transaction");
    }
}

sqlite3* Sql::sqliteHandle(QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver()) {
        return nullptr;
    }
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}

void Sql::insertKnownColumns(QSqlDatabase& db, const QString& table, const QVariantMap& row, const QStringList& known) {
    const QStringList columns = known.isEmpty() ? columnNames(db, table) : known;
    QStringList names;
    QStringList marks;
    QVariantList binds;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (!columns.contains(it.key())) {
            continue;
        }
        names << quoteIdentifier(it.key());
        marks << QStringLiteral("?");
        binds << it.value();
    }
    exec(db,
         QStringLiteral("INSERT INTO ") + quoteIdentifier(table) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
             QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
         binds);
}
