#include "storage/sql_transaction.h"

#include "foundation/service_exception.h"
#include "foundation/swallowed_failure.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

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

// One of the guard's statements, prepared on first use and run again by
// every later guard of the connection.
class KeptControl {
public:
    explicit KeptControl(QString sql) : _sql(std::move(sql)) {}

    void run(QSqlDatabase& db) {
        if (!_query || !prepared()) {
            // First use, or the connection was closed (which finalizes its
            // statements) and opened again: prepared afresh.
            _query.emplace(db);
            _query->setForwardOnly(true);
            if (!_query->prepare(_sql)) {
                const QString error = _query->lastError().text();
                _query.reset();
                throw DatabaseException(error, _sql);
            }
        }
        // A refusal (a busy file, a commit with no transaction open) leaves
        // the statement reset and usable; it is reported, never run twice.
        const bool ran = _query->exec();
        const QString error = ran ? QString() : _query->lastError().text();
        _query->finish();
        if (!ran) {
            throw DatabaseException(error, _sql);
        }
    }

private:
    bool prepared() const {
        const QSqlResult* result = _query->result();
        const QVariant handle = result ? result->handle() : QVariant();
        return handle.isValid() && *static_cast<void* const*>(handle.constData()) != nullptr;
    }

    QString _sql;
    std::optional<QSqlQuery> _query;
};

// The savepoint of one nesting depth: opened, released, rolled back to.
struct SavepointControls {
    explicit SavepointControls(const QString& name)
        : open(QStringLiteral("SAVEPOINT ") + name), release(QStringLiteral("RELEASE ") + name),
          rollbackTo(QStringLiteral("ROLLBACK TO ") + name) {}
    KeptControl open;
    KeptControl release;
    KeptControl rollbackTo;
};

// The statements of one connection's guards. The driver is watched: when it
// is destroyed (the connection removed) its statements go with it, also
// when a new driver later takes the same address.
struct ConnectionControls {
    QPointer<QSqlDriver> driver;
    std::unique_ptr<KeptControl> begin;
    std::unique_ptr<KeptControl> commit;
    std::unique_ptr<KeptControl> rollback;
    std::vector<std::unique_ptr<SavepointControls>> savepoints; // [depth - 1]
};
thread_local std::unordered_map<const QSqlDriver*, ConnectionControls> t_controls;

ConnectionControls& controlsOf(QSqlDatabase& db) {
    QSqlDriver* driver = db.driver();
    ConnectionControls& controls = t_controls[driver];
    if (controls.driver.isNull()) {
        controls = ConnectionControls();
        controls.driver = driver;
        controls.begin = std::make_unique<KeptControl>(QStringLiteral("BEGIN IMMEDIATE"));
        controls.commit = std::make_unique<KeptControl>(QStringLiteral("COMMIT"));
        controls.rollback = std::make_unique<KeptControl>(QStringLiteral("ROLLBACK"));
    }
    return controls;
}

SavepointControls& savepointOf(QSqlDatabase& db, int depth) {
    auto& savepoints = controlsOf(db).savepoints;
    while (static_cast<int>(savepoints.size()) < depth) {
        savepoints.push_back(
            std::make_unique<SavepointControls>(QStringLiteral("sp_%1").arg(savepoints.size() + 1)));
    }
    return *savepoints[static_cast<std::size_t>(depth - 1)];
}
} // namespace

bool SqlTransaction::isOpenOn(const QString& connectionName) {
    QMutexLocker lock(&depthMutex());
    return depths().value(connectionName, 0) > 0;
}

SqlTransaction::SqlTransaction(QSqlDatabase& db) : _db(db) {
    const QString name = db.connectionName();
    int depth = 0;
    {
        QMutexLocker lock(&depthMutex());
        depth = depths().value(name, 0);
    }
    if (depth == 0) {
        controlsOf(_db).begin->run(_db);
    } else {
        _depth = depth;
        savepointOf(_db, depth).open.run(_db);
    }
    QMutexLocker lock(&depthMutex());
    depths()[name] = depth + 1;
}

SqlTransaction::~SqlTransaction() {
    if (!_done) {
        try {
            rollback();
        } catch (...) {
            // A destructor may not throw; SQLite rolls an open transaction
            // back when its connection closes.
            SwallowedFailure::log("rolling back an unfinished transaction");
        }
    }
}

void SqlTransaction::commit() {
    if (_done) {
        return;
    }
    if (isNested()) {
        savepointOf(_db, _depth).release.run(_db);
    } else {
        controlsOf(_db).commit->run(_db);
    }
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
    if (isNested()) {
        SavepointControls& savepoint = savepointOf(_db, _depth);
        savepoint.rollbackTo.run(_db);
        savepoint.release.run(_db);
    } else {
        controlsOf(_db).rollback->run(_db);
    }
}
