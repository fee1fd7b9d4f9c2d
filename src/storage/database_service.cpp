#include "storage/database_service.h"

#include "storage/kept_read_connections.h"

#include "storage/storage_messages.h"
#include "l10n/app_localizations.h"
#include "storage/database_file_swap.h"
#include "platform/platform_environment.h"
#include "storage/database_location.h"
#include "storage/database_migrate_log.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "storage/upgrade_safety_copy.h"
#include "storage/schema/branch_totals_schema.h"
#include "storage/schema/customer_product_sales_schema.h"
#include "storage/schema/database_schema.h"
#include "foundation/local_timestamp.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <iterator>

namespace {
const QString kMain = QStringLiteral("ruzidov_main");

// The store opens from the path either way; a pointer that could not be
// written (its reason is in db_migrate.log) only means the next start
// chooses among the candidate files again.
void warnUnkeptPointer(bool kept, const QString& path) {
    if (!kept) {
        qWarning().noquote() << QStringLiteral(
                                    "[RUZIDOV_DB] the active database pointer could not be set to %1; "
                                    "the next start chooses among the candidates again")
                                    .arg(path);
    }
}

QString threadConnectionName() {
    return QStringLiteral("ruzidov_thread_%1").arg(reinterpret_cast<quintptr>(QThread::currentThread()));
}

void applyWriterCache(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(DatabaseService::kSharedCacheKiB));
}

void execOrThrow(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        throw DatabaseException(q.lastError().text(), sql);
    }
}

DatabaseService::CreateStep& createOverride() {
    static DatabaseService::CreateStep f;
    return f;
}
DatabaseService::UpgradeStep& upgradeOverride() {
    static DatabaseService::UpgradeStep f;
    return f;
}

// Statistics for the query planner. SQLite 3.40 (the system library) has no
// "optimize on open" mask, so on opening, a table that holds rows but whose
// indexes have no statistics yet (a new index, a file never analysed) is
// analysed with a bounded sample; while the connection lives, PRAGMA
// optimize runs at most once an hour outside a transaction, which
// re-analyses the tables it used whose size has changed a lot since. Not on
// closing: a file closed after a refused restore must be the file it was.
// Failures (a read-only file) leave the plans as they were.
constexpr int kDbStatsSampleRows = DatabaseSchema::kStatsSampleRows;
constexpr qint64 kDbStatsOptimizeEveryMs = 3600 * 1000;

bool dbStatsExec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    return q.exec(sql);
}

void dbStatsAnalyseMissing(QSqlDatabase& db) {
    if (!dbStatsExec(db, QStringLiteral("PRAGMA analysis_limit=%1").arg(kDbStatsSampleRows))) {
        return;
    }
    QSqlQuery has(db);
    const bool statTable = has.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                                                   "'sqlite_stat1'")) &&
                           has.next();
    QSqlQuery q(db);
    const QString missing =
        statTable ? QStringLiteral("SELECT DISTINCT m.tbl_name FROM sqlite_master m WHERE m.type = 'index' AND "
                                   "m.tbl_name NOT LIKE 'sqlite_%' AND NOT EXISTS (SELECT 1 FROM sqlite_stat1 s WHERE "
                                   "s.idx = m.name)")
                  : QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index' AND tbl_name NOT "
                                   "LIKE 'sqlite_%'");
    if (!q.exec(missing)) {
        return;
    }
    QStringList tables;
    while (q.next()) {
        tables << q.value(0).toString();
    }
    for (const QString& table : tables) {
        const QString quoted = Sql::quoteIdentifier(table);
        QSqlQuery any(db);
        if (any.exec(QStringLiteral("SELECT 1 FROM ") + quoted + QStringLiteral(" LIMIT 1")) && any.next()) {
            any.finish();
            dbStatsExec(db, QStringLiteral("ANALYZE ") + quoted);
        }
    }
}

void dbStatsOptimize(QSqlDatabase& db) {
    if (db.isOpen() && dbStatsExec(db, QStringLiteral("PRAGMA analysis_limit=%1").arg(kDbStatsSampleRows))) {
        dbStatsExec(db, QStringLiteral("PRAGMA optimize"));
    }
}

QElapsedTimer& dbStatsLastOptimize() {
    static QElapsedTimer t;
    return t;
}

// The kept totals are compared with their rows at every open (a sum each)
// and rebuilt when they disagree, which the migrate log records. A failure
// here leaves the file as it was and is logged; it never stops the open.
void verifyKeptTotals(QSqlDatabase& db) {
    try {
        if (!db.transaction()) {
            return;
        }
        const QStringList found =
            BranchTotalsSchema::verifyAndRepair(db) + CustomerProductSalesSchema::verifyAndRepair(db);
        if (!db.commit()) {
            db.rollback();
            DatabaseMigrateLog::write(QStringLiteral("kept totals not rebuilt: ") + db.lastError().text());
            return;
        }
        if (!found.isEmpty()) {
            DatabaseMigrateLog::write(QStringLiteral("kept totals disagreed with their rows and were rebuilt: ") +
                                      found.join(QStringLiteral("; ")));
        }
    } catch (const std::exception& e) {
        db.rollback();
        DatabaseMigrateLog::write(QStringLiteral("kept totals not verified: ") + QString::fromUtf8(e.what()));
    }
}

// SQLite's words when another connection held the file past the wait.
bool lockedByAnother(const QString& failure) {
    return failure.contains(QLatin1String("database is locked")) || failure.contains(QLatin1String("database is busy"));
}

QString upgradeFailedMessage(const QString& error) {
    const QString log = DatabaseMigrateLog::path().value_or(QStringLiteral("db_migrate.log"));
    return StorageMessages::databasePrepareFailed(log, error);
}

bool openPlain(QSqlDatabase& db, const QString& path, QString* error) {
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // An unreadable or foreign file only shows when it is first read.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        *error = q.lastError().text();
        db.close();
        return false;
    }
    return true;
}
} // namespace

DatabaseService& DatabaseService::instance() {
    static DatabaseService service;
    return service;
}

QString DatabaseService::mainConnectionName() { return kMain; }

int DatabaseService::userVersion(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next()) {
        return q.value(0).toInt();
    }
    return 0;
}

void DatabaseService::applyPerformancePragmas(QSqlDatabase& db) {
    const char* pragmas[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA temp_store=MEMORY"};
    for (const char* p : pragmas) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromLatin1(p))) {
            return;
        }
    }
}

DatabaseOpenReport DatabaseService::openVersioned(QSqlDatabase& db, const QString& path,
                                                  const std::function<void()>& onUpgrade, TotalsCheck totals) {
    DatabaseOpenReport report;
    report.path = path;
    QString error;
    if (!openPlain(db, path, &error)) {
        throw ServiceException(StorageMessages::databaseOpenFailed(path, error));
    }
    const int found = userVersion(db);
    report.foundVersion = found;
    const int target = DatabaseSchema::kVersion;

    if (found == target) {
        report.outcome = DatabaseOpenReport::Outcome::Current;
    } else if (found > target) {
        // A file from a newer program keeps its version: relabelling it would
        // hide that its schema is not ours.
        report.outcome = DatabaseOpenReport::Outcome::NewerVersion;
        DatabaseMigrateLog::write(QStringLiteral("newer schema ") + QString::number(found) + QStringLiteral(" in ") +
                                  path + QStringLiteral(" — opened without changes"));
    } else {
        try {
            if (found > 0) {
                // Keep a consistent copy of the old file before touching it.
                if (onUpgrade) {
                    onUpgrade();
                }
                const QString copy = UpgradeSafetyCopy::take(db, path, found);
                report.safetyCopyPath = copy;
                DatabaseMigrateLog::write(QStringLiteral("upgrade ") + QString::number(found) + QStringLiteral("->") +
                                          QString::number(target) + QStringLiteral(" copy=") + copy);
            }
            if (!db.transaction()) {
                throw DatabaseException(db.lastError().text(), QStringLiteral("BEGIN"));
            }
            try {
                if (found == 0) {
                    if (createOverride()) {
                        createOverride()(db, target);
                    } else {
                        DatabaseSchema::onCreate(db, target);
                    }
                } else if (upgradeOverride()) {
                    upgradeOverride()(db, found, target);
                } else {
                    DatabaseSchema::onUpgrade(db, found, target);
                }
                execOrThrow(db, QStringLiteral("PRAGMA user_version = ") + QString::number(target));
                if (!db.commit()) {
                    throw DatabaseException(db.lastError().text(), QStringLiteral("COMMIT"));
                }
            } catch (...) {
                db.rollback();
                throw;
            }
            report.outcome = found == 0 ? DatabaseOpenReport::Outcome::Created : DatabaseOpenReport::Outcome::Upgraded;
        } catch (const std::exception& e) {
            report.outcome = DatabaseOpenReport::Outcome::UpgradeFailed;
            report.error = QString::fromUtf8(e.what());
            DatabaseMigrateLog::write(QStringLiteral("open v") + QString::number(target) + QStringLiteral(" failed ") + path + QStringLiteral(" err=") +
                                      report.error + QStringLiteral(" — opening as-is"));
        }
    }
    applyPerformancePragmas(db);
    if (report.outcome != DatabaseOpenReport::Outcome::NewerVersion &&
        report.outcome != DatabaseOpenReport::Outcome::UpgradeFailed) {
        dbStatsAnalyseMissing(db);
        if (totals == TotalsCheck::Now ||
            (totals == TotalsCheck::UnlessCurrent && report.outcome != DatabaseOpenReport::Outcome::Current)) {
            verifyKeptTotals(db);
        }
        // Opened and verified at the current schema: the copy kept for the
        // upgrade (and any an earlier start left) has done its work.
        if (UpgradeSafetyCopy::removeAll(path) && !report.safetyCopyPath.isEmpty()) {
            report.safetyCopyRemoved = true;
        }
    }
    return report;
}

QString DatabaseService::resolvedPathLocked() {
    if (_preparedPath) {
        return *_preparedPath;
    }
    const QString path = DatabaseLocation::resolveDatabasePath();
    warnUnkeptPointer(DatabaseLocation::persistDatabasePath(path), path);
    return path;
}

DatabaseOpenReport DatabaseService::prepareOnCurrentThread(const std::function<void()>& onUpgrade) {
    QMutexLocker lock(&_mutex);
    const QString path = DatabaseLocation::resolveDatabasePath();
    warnUnkeptPointer(DatabaseLocation::persistDatabasePath(path), path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    DatabaseOpenReport report;
    const QString name = QStringLiteral("ruzidov_prepare_%1").arg(reinterpret_cast<quintptr>(QThread::currentThread()));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        try {
            // A store already at the current schema has its kept totals
            // checked on a worker once home is shown; a new or upgraded one
            // now, before its safety copy goes.
            report = openVersioned(db, path, onUpgrade, TotalsCheck::UnlessCurrent);
        } catch (const std::exception& e) {
            report.path = path;
            report.outcome = DatabaseOpenReport::Outcome::UpgradeFailed;
            report.error = QString::fromUtf8(e.what());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    _preparedPath = path;
    _report = report;
    _totalsDeferred = report.outcome == DatabaseOpenReport::Outcome::Current;
    return report;
}

QSqlDatabase DatabaseService::database() {
    QMutexLocker lock(&_mutex);
    if (_open && QThread::currentThread() != _ownerThread) {
        // A worker reads through a connection of its own (openThreadConnection,
        // ReadOnlyConnection); the shared one stays on its thread.
        throw DatabaseException(AppLocalizations::dbErrorOtherThread());
    }
    if (!_open) {
        const QString path = resolvedPathLocked();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (QSqlDatabase::contains(kMain)) {
            QSqlDatabase::removeDatabase(kMain);
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kMain);
        DatabaseOpenReport report;
        // The file the worker just prepared was verified there, or is
        // verified on a worker once home is shown: not a second time here.
        const TotalsCheck totals = _preparedPath == path ? TotalsCheck::AlreadyDone : TotalsCheck::Now;
        try {
            report = openVersioned(db, path, {}, totals);
        } catch (...) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kMain);
            throw;
        }
        applyWriterCache(db);
        _checkpointer.install(Sql::sqliteHandle(db), path);
        // A failure met while preparing on the worker is the one to report:
        // the second attempt here found the same file unchanged.
        if (_report && _report->blocksWork() && _preparedPath == path) {
            report = *_report;
        }
        _report = report;
        _open = true;
        _ownerThread = QThread::currentThread();
        _openPath = path;
        _preparedPath.reset();
    }
    if (_report && _report->blocksWork()) {
        throw DatabaseUpgradeFailedException(upgradeFailedMessage(_report->error));
    }
    QSqlDatabase db = QSqlDatabase::database(kMain, false);
    if (!dbStatsLastOptimize().isValid()) {
        dbStatsLastOptimize().start();
    } else if (dbStatsLastOptimize().elapsed() > kDbStatsOptimizeEveryMs && !SqlTransaction::isOpenOn(kMain)) {
        dbStatsOptimize(db);
        dbStatsLastOptimize().start();
    }
    if (_runtime.runtimeOnceDone && _runtime.patchedSchemaVersion >= 0 && SqlTransaction::isOpenOn(kMain)) {
        // Inside a transaction of this connection the schema is the one the
        // transaction began with: patched when the transaction was opened.
        ++_runtime.fastRuns;
    } else {
        DatabaseSchema::applyRuntimePatches(db, _runtime);
    }
    return db;
}

bool DatabaseService::isOpen() const {
    QMutexLocker lock(&_mutex);
    return _open;
}

QSqlDatabase DatabaseService::openThreadConnection() { return openThreadConnection(nullptr); }

QSqlDatabase DatabaseService::openThreadConnection(QString* engineError) {
    const QString name = threadConnectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase existing = QSqlDatabase::database(name, false);
        if (existing.isOpen()) {
            return existing;
        }
        QSqlDatabase::removeDatabase(name);
    }
    const QString path = databasePath();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QString error;
    if (path.isEmpty() || !openPlain(db, path, &error)) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        if (engineError) {
            *engineError = error;
        }
        throw ServiceException(StorageMessages::databaseOpenFailed(path, error));
    }
    applyPerformancePragmas(db);
    return db;
}

void DatabaseService::releaseThreadConnection() {
    const QString name = threadConnectionName();
    if (!QSqlDatabase::contains(name)) {
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QFuture<QStringList> DatabaseService::checkDeferredKeptTotals() {
    {
        QMutexLocker lock(&_mutex);
        if (!_totalsDeferred || !_open) {
            return {};
        }
        _totalsDeferred = false;
        _totalsStop = false;
    }
    DatabaseService* service = this;
    _totalsCheck = QtConcurrent::run([service]() -> QStringList {
        // A start right after another program closed the file can find it
        // held longer than the busy timeout (that program copying its log
        // back): the check is tried again a little later, not skipped.
        constexpr int kWaitsMs[] = {1000, 3000, 10000, 30000};
        for (std::size_t attempt = 0;; ++attempt) {
            QString failure;
            bool locked = false;
            try {
                return service->compareKeptTotalsOnThisThread();
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
                locked = lockedByAnother(failure);
            }
            if (!locked || attempt >= std::size(kWaitsMs)) {
                DatabaseMigrateLog::write(QStringLiteral("kept totals not verified: ") + failure);
                return {};
            }
            DatabaseMigrateLog::write(QStringLiteral("kept totals not verified yet, tried again in %1 s: ")
                                          .arg(kWaitsMs[attempt] / 1000) +
                                      failure);
            QMutexLocker lock(&service->_mutex);
            if (!service->_totalsStop) {
                service->_totalsWake.wait(&service->_mutex, kWaitsMs[attempt]);
            }
            if (service->_totalsStop || !service->_open) {
                return {};
            }
        }
    });
    return _totalsCheck;
}

QStringList DatabaseService::compareKeptTotalsOnThisThread() {
    struct Release {
        ~Release() { DatabaseService::releaseThreadConnection(); }
    };
    Release release;
    QString openError;
    QSqlDatabase db;
    try {
        db = openThreadConnection(&openError);
    } catch (const ServiceException&) {
        if (lockedByAnother(openError)) {
            throw DatabaseException(openError, QStringLiteral("PRAGMA user_version"));
        }
        throw;
    }
    // Read in one snapshot, holding no lock a sale needs; only when a total
    // is wrong is it rebuilt, under the writer's lock.
    QStringList found;
    if (!db.transaction()) { // deferred: a read snapshot
        throw DatabaseException(db.lastError().text(), QStringLiteral("BEGIN"));
    }
    try {
        found = BranchTotalsSchema::disagreements(db);
    } catch (...) {
        db.rollback();
        throw;
    }
    db.commit();
    if (!found.isEmpty()) {
        verifyKeptTotals(db);
    }
    return found;
}

void DatabaseService::closeDatabase() {
    // A check of the kept totals still reading ends first (it reads through
    // a connection of its own, which takes the lock below to find the file).
    {
        QMutexLocker stop(&_mutex);
        _totalsStop = true;
        _totalsWake.wakeAll();
    }
    _totalsCheck.waitForFinished();
    QMutexLocker lock(&_mutex);
    _totalsDeferred = false;
    if (!_open) {
        return;
    }
    _open = false;
    _runtime.clear();
    // The kept read-only connections first: the shared one, closed last,
    // folds the write-ahead log into the file and deletes it.
    KeptReadConnections::closeFile(_openPath);
    _openPath.clear();
    _checkpointer.uninstall();
    {
        QSqlDatabase db = QSqlDatabase::database(kMain, false);
        dbStatsLastOptimize().invalidate();
        db.close();
    }
    QSqlDatabase::removeDatabase(kMain);
}

void DatabaseService::wipeAndRecreateDatabase() {
    const QString working = databasePath();
    closeDatabase();
    {
        QMutexLocker lock(&_mutex);
        _preparedPath.reset();
        _report.reset();
    }
    // The fresh file goes to the first-start place directly: resolving again
    // would score the remaining candidate files and could pick up an old
    // database the user meant to leave behind.
    const QString fresh = DatabaseLocation::fallbackPath();
    QStringList targets;
    for (const QString& p : {working, fresh}) {
        if (!p.isEmpty() && !targets.contains(p)) {
            targets << p;
        }
    }
    for (const QString& path : targets) {
        // The write-ahead log and shared-memory files belong to the file: a
        // stale log beside the new file would be replayed into it.
        for (const QString& suffix :
             {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            QFile f(path + suffix);
            if (f.exists() && !f.remove()) {
                throw ServiceException(StorageMessages::databaseDeleteFailed(path + suffix, f.errorString()));
            }
        }
    }
    DatabaseMigrateLog::write(QStringLiteral("factory reset: new database ") + fresh);
    warnUnkeptPointer(DatabaseLocation::persistDatabasePath(fresh), fresh);
    {
        QMutexLocker lock(&_mutex);
        _preparedPath = fresh;
    }
    database();
}

void DatabaseService::replaceWorkingFile(const QString& restored) {
    _totalsCheck.waitForFinished();
    database();
    const QString working = databasePath();
    // The shared connection is closed and opened again under its own name,
    // so every handle of it held elsewhere goes on working with the new
    // file. The restored file has the working file's schema, patches
    // included, so what this connection knows of it still holds; start-up
    // back-fills are left for the next start.
    QSqlDatabase db = QSqlDatabase::database(kMain, false);
    // A kept read-only connection would go on reading the replaced file (and
    // keep its write-ahead log, which refuses the swap).
    KeptReadConnections::closeFile(working);
    _checkpointer.uninstall();
    db.close();
    std::exception_ptr refused;
    try {
        DatabaseFileSwap::replace(working, restored);
        DatabaseMigrateLog::write(QStringLiteral("restore: restored database put in place at ") + working);
    } catch (...) {
        refused = std::current_exception();
    }
    if (!db.open()) {
        throw ServiceException(StorageMessages::databaseOpenFailed(working, db.lastError().text()));
    }
    applyPerformancePragmas(db);
    applyWriterCache(db);
    _checkpointer.install(Sql::sqliteHandle(db), working);
    if (refused) {
        std::rethrow_exception(refused);
    }
}

void DatabaseService::prepareSchemaForBackupRestore() {
    QSqlDatabase db = database();
    QMutexLocker lock(&_mutex);
    DatabaseSchema::addRestoreUserColumns(db, _runtime);
}

std::optional<DatabaseOpenReport> DatabaseService::lastOpenReport() const {
    QMutexLocker lock(&_mutex);
    return _report;
}

QString DatabaseService::databasePath() const {
    QMutexLocker lock(&_mutex);
    if (_open) {
        return _openPath;
    }
    return _preparedPath.value_or(QString());
}

void DatabaseService::setSchemaStepsForTesting(CreateStep create, UpgradeStep upgrade) {
    createOverride() = std::move(create);
    upgradeOverride() = std::move(upgrade);
}

void DatabaseService::resetForTesting() {
    closeDatabase();
    QMutexLocker lock(&_mutex);
    _preparedPath.reset();
    _report.reset();
    _runtime.clear();
}
