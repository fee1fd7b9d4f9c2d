#pragma once

#include "storage/database_open_report.h"
#include "storage/database_runtime_state.h"
#include "storage/wal_checkpointer.h"
#include "foundation/service_exception.h"

#include <QFuture>
#include <QMutex>
#include <QWaitCondition>
#include <QStringList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// Raised by database() after creating or upgrading the schema failed: the
// program must not go on with a file it could not bring to the current
// schema. The message names db_migrate.log.
class DatabaseUpgradeFailedException : public ServiceException {
public:
    using ServiceException::ServiceException;
};

// Owner of the program's one SQLite connection (on the thread that first
// calls database(), the UI thread in the program). Finds the file, opens it
// at the current schema version in WAL mode, and re-applies the runtime
// schema patches on every database() call.
class QThread;

class DatabaseService {
public:
    static DatabaseService& instance();
    static QString mainConnectionName();

    // The shared connection, opened on first use. Throws ServiceException
    // when the file cannot be opened, DatabaseUpgradeFailedException when its
    // schema could not be created or upgraded.
    QSqlDatabase database();
    bool isOpen() const;

    // Resolves the location and brings the file to the current schema on a
    // private connection of the calling thread, then closes it. Start-up runs
    // this on a worker so migrations never block the window; the following
    // database() call then opens at once. Never throws: failures are in the
    // report (and a plain open failure in report.error with Outcome
    // UpgradeFailed). onUpgrade is called, on this thread, when a schema
    // upgrade (with its safety copy) is about to start.
    DatabaseOpenReport prepareOnCurrentThread(const std::function<void()>& onUpgrade = {});

    // A connection for the calling (worker) thread on the working file, with
    // the performance options set. Release it on the same thread.
    QSqlDatabase openThreadConnection();
    static void releaseThreadConnection();

    void closeDatabase();
    // A store opened at the current schema after prepareOnCurrentThread has
    // its kept totals compared with their rows here, once, on a pool thread
    // with a connection of its own (the start shows home without waiting
    // for sums over the whole history); totals that disagree are rebuilt and
    // the migrate log says so. The future gives what disagreed; nothing to
    // check gives a finished, empty one.
    QFuture<QStringList> checkDeferredKeptTotals();
    // Factory reset: closes the connection, deletes the working file and the
    // file at the first-start path (each with its -wal, -shm and -journal
    // files) and opens a new database at the first-start path, which the
    // pointer file then names. Throws when a file cannot be deleted.
    void wipeAndRecreateDatabase();
    // After a restore: puts the finished file restored (built beside the
    // working file) in the working file's place and opens it. Closes the
    // shared connection first (call it on that connection's thread, with no
    // other connection of this program open). When another program still
    // has the working file open, or the rename fails, the working file is
    // opened again unchanged, restored is deleted, and this throws.
    void replaceWorkingFile(const QString& restored);
    // Before a restore: opens the database and adds the users columns that
    // rows of newer backups carry (jobTitle, teamSubscriptionEmail,
    // avatarPath) when they are missing.
    void prepareSchemaForBackupRestore();

    std::optional<DatabaseOpenReport> lastOpenReport() const;
    // The file of the open connection, else the last resolved one (may be
    // empty before the first open).
    QString databasePath() const;
    DatabaseRuntimeState& runtimeState() { return _runtime; }
    // The shared connection's checkpoints, run off its commits.
    const WalCheckpointer& checkpointer() const { return _checkpointer; }

    // Closes and forgets everything, as at process start.
    void resetForTesting();

    // The page cache of the shared connection, in KiB. It writes every
    // sale, payment and import: a sale of twenty lines walks some thirty
    // indexes whose inner pages it finds again here at the next sale
    // (SQLite's default of 2 MB dropped them in between and read them back
    // from the file). Pages are held only once read, so an idle program
    // holds no more than before.
    static constexpr int kSharedCacheKiB = 16384;

    static void applyPerformancePragmas(QSqlDatabase& db);
    // Whether an open compares the kept totals with their rows.
    enum class TotalsCheck { Now, UnlessCurrent, AlreadyDone };
    // Opens db (already named) at the current version: creates, upgrades or
    // leaves a newer file alone, all inside one transaction.
    static DatabaseOpenReport openVersioned(QSqlDatabase& db, const QString& path,
                                            const std::function<void()>& onUpgrade = {},
                                            TotalsCheck totals = TotalsCheck::Now);
    static int userVersion(QSqlDatabase& db);

    // Replaces the schema's create and upgrade steps (tests of the open
    // logic only); empty functions restore the real ones.
    using CreateStep = std::function<void(QSqlDatabase&, int)>;
    using UpgradeStep = std::function<void(QSqlDatabase&, int, int)>;
    static void setSchemaStepsForTesting(CreateStep create, UpgradeStep upgrade);

private:
    DatabaseService() = default;
    QString resolvedPathLocked();
    // One comparison of the kept totals with their rows on this thread's
    // own connection; a failure is thrown.
    QStringList compareKeptTotalsOnThisThread();
    // As the public one; a refused open leaves SQLite's words in engineError.
    QSqlDatabase openThreadConnection(QString* engineError);

    mutable QMutex _mutex;
    bool _open = false;
    // The thread the shared connection was opened on; QtSql connections may
    // not be used from any other.
    QThread* _ownerThread = nullptr;
    QString _openPath;
    std::optional<QString> _preparedPath;
    std::optional<DatabaseOpenReport> _report;
    DatabaseRuntimeState _runtime;
    WalCheckpointer _checkpointer;
    bool _totalsDeferred = false;
    QFuture<QStringList> _totalsCheck;
    // The check waits here between tries while another program holds the
    // file; a close wakes it and it gives up.
    QWaitCondition _totalsWake;
    bool _totalsStop = false;
};
