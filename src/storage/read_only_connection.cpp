/*
 * Runs a piece of work on a newly named SQLite connection opened read-only, then takes the
 * connection down again. run draws a name from the process-wide counter, open registers and opens
 * it, and the release guard drops the registration last, on return and on a throw alike.
 */
#include "storage/read_only_connection.h"

#include "storage/sql.h"

#include <QAtomicInteger>
#include <QSqlError>

namespace {
// Relaxed increments are enough: the name needs a number not handed out before, not any ordering
// with other memory.
QAtomicInteger<quint64> connectionCounter;

// Closes and removes the named connection however the work ends.
struct ConnectionRelease {
    QString name;
    ~ConnectionRelease() { QSqlDatabase::removeDatabase(name); }
};
} // namespace

bool ReadOnlyConnection::readableElsewhere(const QString& path) {
    return !path.isEmpty() && path != QStringLiteral(":memory:") && !path.startsWith(QStringLiteral("file::memory:"));
}

QString ReadOnlyConnection::uniqueName(const QString& namePrefix) {
    return namePrefix + QLatin1Char('_') + QString::number(connectionCounter.fetchAndAddRelaxed(1));
}

QSqlDatabase ReadOnlyConnection::open(const QString& name, const QString& path, QString& failure) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        failure = db.lastError().text();
        // The handle is let go first, since removeDatabase expects no live copy of the connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    return db;
}

QString ReadOnlyConnection::run(const QString& path, const QString& namePrefix,
                                const std::function<void(QSqlDatabase&)>& work) {
    const ConnectionRelease release{uniqueName(namePrefix)};
    QString failure;
    {
        // The inner block destroys this handle before release runs its destructor, as
        // removeDatabase must not meet a connection still in use.
        QSqlDatabase db = open(release.name, path, failure);
        if (db.isValid()) {
            try {
                work(db);
            } catch (...) {
                Sql::forgetKeptStatements(db);
                db.close();
                throw;
            }
            // The statements this thread kept for the connection go with it.
            Sql::forgetKeptStatements(db);
            db.close();
        }
    }
    return failure;
}
