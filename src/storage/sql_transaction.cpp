#include "storage/sql_transaction.h"

#include "foundation/service_exception.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Depth of open guards per connection name.
QMutex& depthMutex() {
    static QMutex m;
    return m;
}
QHash<QString, int>& depths() {
    static QHash<QString, int> d;
    return d;
}

void run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        throw DatabaseException(q.lastError().text(), sql);
    }
}
} // namespace

bool SqlTransaction::isOpenOn(const QString& connectionName) {
    QMutexLocker lock(&depthMutex());
    return depths().value(connectionName, 0) > 0;
}

SqlTransaction::SqlTransaction(QSqlDatabase& db) : _db(db) {
    int depth = 0;
    {
        QMutexLocker lock(&depthMutex());
        depth = depths().value(db.connectionName(), 0);
    }
    if (depth == 0) {
        run(_db, QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        _savepoint = QStringLiteral("sp_%1").arg(depth);
        run(_db, QStringLiteral("SAVEPOINT ") + _savepoint);
    }
    QMutexLocker lock(&depthMutex());
    depths()[db.connectionName()] = depth + 1;
}

SqlTransaction::~SqlTransaction() {
    if (!_done) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void SqlTransaction::commit() {
    if (_done) {
        return;
    }
    run(_db, _savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + _savepoint);
    _done = true;
    QMutexLocker lock(&depthMutex());
    depths()[_db.connectionName()] -= 1;
}

void SqlTransaction::rollback() {
    if (_done) {
        return;
    }
    _done = true;
    {
        QMutexLocker lock(&depthMutex());
        depths()[_db.connectionName()] -= 1;
    }
    if (_savepoint.isEmpty()) {
        run(_db, QStringLiteral("ROLLBACK"));
    } else {
        run(_db, QStringLiteral("ROLLBACK TO ") + _savepoint);
        run(_db, QStringLiteral("RELEASE ") + _savepoint);
    }
}
