#include "storage/sql.h"

#include "foundation/service_exception.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

QSqlQuery Sql::exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        throw DatabaseException(q.lastError().text(), sql);
    }
    for (const QVariant& v : binds) {
        q.addBindValue(v);
    }
    if (!q.exec()) {
        throw DatabaseException(q.lastError().text(), sql);
    }
    return q;
}

std::optional<QVariant> Sql::scalar(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(db, sql, binds);
    if (!q.next()) {
        return std::nullopt;
    }
    return q.value(0);
}

qint64 Sql::count(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    auto v = scalar(db, sql, binds);
    return v ? v->toLongLong() : 0;
}

std::vector<QVariantMap> Sql::rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(db, sql, binds);
    std::vector<QVariantMap> out;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QVariantMap m;
        for (int i = 0; i < rec.count(); ++i) {
            m.insert(rec.fieldName(i), q.value(i));
        }
        out.push_back(std::move(m));
    }
    return out;
}

std::optional<QVariantMap> Sql::row(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    auto all = rows(db, sql, binds);
    if (all.empty()) {
        return std::nullopt;
    }
    return all.front();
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
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?"));
    q.addBindValue(table);
    return q.exec() && q.next();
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
