#include "storage/sql.h"

#include "foundation/service_exception.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {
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

// A kept statement lent to one helper call, bound and executed; reset when
// the call ends. A statement already lent (a helper reached again while
// one runs) gives way to a statement of this call alone.
class Lease {
public:
    Lease(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
        QSqlDriver* driver = db.driver();
        DriverStatements& kept = t_kept[driver];
        if (kept.driver.isNull()) {
            kept.byText.clear();
            kept.schemaCookie.reset();
            kept.driver = driver;
        }
        // Only a "*" that stands for columns can change how many a
        // statement gives.
        if (starStandsForColumns(sql) && !schemaUnchanged(db, kept)) {
            const bool anyLent = std::any_of(kept.byText.begin(), kept.byText.end(),
                                             [](const auto& e) { return e.second->inUse; });
            if (anyLent) {
                runOwn(db, sql, binds); // cleared once the lent one is back
                return;
            }
            kept.byText.clear();
            kept.schemaVersion = _currentSchema;
        }
        auto found = kept.byText.find(sql);
        if (found != kept.byText.end()) {
            if (found->second->inUse) {
                runOwn(db, sql, binds);
                return;
            }
            KeptStatement* statement = found->second.get();
            bindAll(statement->query, binds);
            if (statement->query.exec()) {
                lend(statement);
                return;
            }
            // A statement the connection no longer runs (closed and opened
            // again): prepared afresh below, where an error of the statement
            // itself is met again and reported.
            statement->query.finish();
            kept.byText.erase(found);
        }
        if (kept.byText.size() >= kMostKeptStatements) {
            const bool anyLent = std::any_of(kept.byText.begin(), kept.byText.end(),
                                             [](const auto& e) { return e.second->inUse; });
            if (anyLent) {
                runOwn(db, sql, binds);
                return;
            }
            kept.byText.clear();
        }
        auto statement = std::make_unique<KeptStatement>(prepared(db, sql));
        bindAll(statement->query, binds);
        if (!statement->query.exec()) {
            throw DatabaseException(statement->query.lastError().text(), sql);
        }
        lend(kept.byText.emplace(sql, std::move(statement)).first->second.get());
    }
    ~Lease() {
        if (_kept) {
            _kept->query.finish();
            _kept->inUse = false;
        }
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    QSqlQuery& query() { return _kept ? _kept->query : *_own; }

private:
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
    void runOwn(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
        _own.emplace(prepared(db, sql));
        bindAll(*_own, binds);
        if (!_own->exec()) {
            throw DatabaseException(_own->lastError().text(), sql);
        }
    }

    KeptStatement* _kept = nullptr;
    std::optional<QSqlQuery> _own;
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
    Lease lease(db, sql, binds);
    return lease.query().numRowsAffected();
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
    Lease lease(db, sql, binds);
    QSqlQuery& q = lease.query();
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
} // namespace

std::vector<QVariantMap> Sql::rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    Lease lease(db, sql, binds);
    return readRows(lease.query(), std::numeric_limits<std::size_t>::max());
}

void Sql::read(QSqlDatabase& db, const QString& sql, const QVariantList& binds,
               const std::function<void(QSqlQuery&)>& reader) {
    Lease lease(db, sql, binds);
    reader(lease.query());
}

std::optional<QVariantMap> Sql::row(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    Lease lease(db, sql, binds);
    auto first = readRows(lease.query(), 1);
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
