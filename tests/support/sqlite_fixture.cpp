/*
 * Builds small SQLite files for tests and reads them back through Qt's SQL classes. Each run() or
 * query() opens its own connection under a fresh name and removes it when done, so no connection
 * is shared between calls. SQL errors come out as std::runtime_error.
 */
#include "support/sqlite_fixture.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace {
// Gives fixture_0, fixture_1 and so on; the atomic counter keeps names distinct across threads.
QString nextName() {
    static QAtomicInt n;
    return QStringLiteral("fixture_%1").arg(n.fetchAndAddRelaxed(1));
}

// The inner block ends the QSqlDatabase handle before removeDatabase(), which Qt requires to have
// no handle or query left on the connection. `f` must therefore not keep either beyond its call.
template <typename F>
void withDb(const QString& path, F&& f) {
    const QString name = nextName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            throw std::runtime_error(db.lastError().text().toStdString());
        }
        f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

void SqliteFixture::run(const QString& path, const QStringList& statements) {
    // SQLite creates a missing file but not its missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    withDb(path, [&](QSqlDatabase& db) {
        for (const QString& s : statements) {
            QSqlQuery q(db);
            if (!q.exec(s)) {
                throw std::runtime_error((s + QStringLiteral(": ") + q.lastError().text()).toStdString());
            }
        }
    });
}

// Ids count from zero: two organizations give o0 and o1. They are fixed, so inserting them again
// into the same file throws on the primary key.
void SqliteFixture::makeScoredDatabase(const QString& path, int organizations, int users, int paddingBytes) {
    QStringList s = {QStringLiteral("CREATE TABLE IF NOT EXISTS organizations (id TEXT PRIMARY KEY, name TEXT)"),
                     QStringLiteral("CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, username TEXT)")};
    for (int i = 0; i < organizations; ++i) {
        s << QStringLiteral("INSERT INTO organizations VALUES ('o%1', 'Org %1')").arg(i);
    }
    for (int i = 0; i < users; ++i) {
        s << QStringLiteral("INSERT INTO users VALUES ('u%1', 'user%1')").arg(i);
    }
    if (paddingBytes > 0) {
        // zeroblob(n) is a blob of n zero bytes, which makes the file larger without adding users
        // or organizations.
        s << QStringLiteral("CREATE TABLE padding (data BLOB)")
          << QStringLiteral("INSERT INTO padding VALUES (zeroblob(%1))").arg(paddingBytes);
    }
    run(path, s);
}

QStringList SqliteFixture::query(const QString& path, const QString& sql) {
    QStringList out;
    withDb(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            throw std::runtime_error(q.lastError().text().toStdString());
        }
        // A row becomes one string, as in "o0|Org 0"; NULL reads the same as empty text.
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i) {
                cols << q.value(i).toString();
            }
            out << cols.join(QLatin1Char('|'));
        }
    });
    return out;
}

int SqliteFixture::userVersion(const QString& path) {
    const QStringList r = query(path, QStringLiteral("PRAGMA user_version"));
    return r.isEmpty() ? -1 : r.first().toInt();
}

QString SqliteFixture::journalMode(const QString& path) {
    const QStringList r = query(path, QStringLiteral("PRAGMA journal_mode"));
    return r.isEmpty() ? QString() : r.first();
}

void SqliteFixture::closeAllConnections() {
    for (const QString& name : QSqlDatabase::connectionNames()) {
        // Passing false fetches the connection without opening it. The temporary handle is gone by
        // the end of the statement, before the name is removed.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}
