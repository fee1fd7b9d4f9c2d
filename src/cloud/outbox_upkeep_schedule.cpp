/*
 * Runs outbox upkeep on a worker thread, once at start and then on a repeating timer, with a
 * shorter one-shot retry while the linked state is unknown. Both timers lead to runNow, which
 * allows one run at a time, and the watcher passes each result on through the finished signal.
 */
#include "cloud/outbox_upkeep_schedule.h"

#include "cloud/outbox/outbox_upkeep.h"
#include "foundation/local_timestamp.h"
#include "storage/database_service.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

OutboxUpkeepSchedule::OutboxUpkeepSchedule(DatabaseService& database, LinkedReader linked, QObject* parent)
    : QObject(parent), _database(database), _linked(std::move(linked)) {
    _daily.setInterval(kIntervalMs);
    _retry.setSingleShot(true);
    _retry.setInterval(kRetryMs);
    connect(&_daily, &QTimer::timeout, this, &OutboxUpkeepSchedule::runNow);
    connect(&_retry, &QTimer::timeout, this, &OutboxUpkeepSchedule::runNow);
    connect(&_watcher, &QFutureWatcher<int>::finished, this, [this]() { Q_EMIT finished(_watcher.result()); });
}

OutboxUpkeepSchedule::~OutboxUpkeepSchedule() {
    // The order matters: the flag lets the run end early, disconnecting keeps its result from
    // reaching a half-destroyed object, and the wait protects the database pointer the worker
    // still uses.
    _stop->store(true);
    _watcher.disconnect(this);
    _watcher.waitForFinished();
}

void OutboxUpkeepSchedule::start() {
    _daily.start();
    runNow();
}

void OutboxUpkeepSchedule::runNow() {
    // A tick during a run is dropped, not queued.
    if (_watcher.isRunning()) {
        return;
    }
    // With no reader the answer counts as linked; an empty answer means not known yet and leads to
    // the retry.
    const std::optional<bool> linked = _linked ? _linked() : std::optional<bool>(true);
    if (!linked) {
        _retry.start();
        return;
    }
    const QDateTime now = LocalTimestamp::currentDateTime();
    DatabaseService* database = &_database;
    const std::shared_ptr<std::atomic<bool>> stop = _stop;
    const bool isLinked = *linked;
    _watcher.setFuture(QtConcurrent::run([database, stop, isLinked, now]() -> int {
        struct Release {
            ~Release() { DatabaseService::releaseThreadConnection(); }
        };
        try {
            if (isLinked) {
                return 0;
            }
            // Declared before db so that it is destroyed after it: the handle is gone before the
            // thread's connection is released, also when an exception is thrown.
            Release release;
            QSqlDatabase db = database->openThreadConnection();
            return OutboxUpkeep::run(db, false, now, [stop]() { return !stop->load(); });
        } catch (const std::exception& e) {
            qWarning().noquote() << "outbox upkeep stopped: " + QString::fromUtf8(e.what());
        }
        return -1;
    }));
}
