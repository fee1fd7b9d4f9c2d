/*
 * Runs background jobs from two timers, a connectivity signal and the start call through one
 * queue. Each source calls scheduleJob, which appends the job and, unless the queue is already
 * being worked off, runs it on the spot through runQueued. Exceptions end in runQueued, where they
 * go to the logger if there is one. A maintenance job may call triggerSync itself, which here
 * counts the run and returns the default result.
 */
#include "cloud/sync_scheduler.h"

#include "cloud/sync_connectivity_service.h"
#include "cloud/sync_logger.h"
#include "cloud/sync_status_service.h"

#include <typeinfo>

SyncScheduler::SyncScheduler(SyncStatusService& status, SyncConnectivityService& connectivity, SyncLogger* logger,
                             int syncIntervalMs, int maintenanceIntervalMs, QObject* parent)
    : QObject(parent), _status(status), _connectivity(connectivity), _logger(logger) {
    _syncTimer.setInterval(syncIntervalMs);
    _maintenanceTimer.setInterval(maintenanceIntervalMs);
    // The timeouts go through the queue and do not call the work directly, so an exception from a
    // job is caught in runQueued and does not escape into Qt's event loop.
    connect(&_syncTimer, &QTimer::timeout, this, [this]() { scheduleJob([this]() { triggerSync(); }, QStringLiteral("sync")); });
    connect(&_maintenanceTimer, &QTimer::timeout, this,
            [this]() { scheduleJob([this]() { maintenance(); }, QStringLiteral("maintenance")); });
}

void SyncScheduler::start() {
    // A second start would connect onlineChanged again, and each return of the link would then
    // schedule two syncs.
    if (_started) {
        return;
    }
    _started = true;
    _connectivity.start();
    connect(&_connectivity, &SyncConnectivityService::onlineChanged, this, [this](bool online) {
        if (online) {
            scheduleJob([this]() { triggerSync(); }, QStringLiteral("sync"));
        } else {
            _status.notifyListeners();
        }
    });
    _syncTimer.start();
    _maintenanceTimer.start();
    // The first sync runs now; the timer alone would bring it only after a full interval.
    scheduleJob([this]() { triggerSync(); }, QStringLiteral("sync"));
}

SyncScheduler::RunResult SyncScheduler::triggerSync() {
    ++_syncRuns;
    return RunResult{};
}

void SyncScheduler::maintenance() {
    ++_maintenanceRuns;
    _status.recoverStaleOutboxClaims();
    // Only whether anything waits matters here: the outbox keeps every row
    // it was given while the exchange is off, so counting them would read
    // the whole history on the interface thread every tick.
    const bool pending = _status.hasPending();
    const bool failed = _status.hasFailed();
    const int deferred = _status.countDeferredPullActive();
    if (pending || failed || deferred > 0) {
        // Called directly and not queued: the sync is part of this maintenance job and ends before
        // the next queued job begins.
        triggerSync();
    }
}

void SyncScheduler::scheduleJob(Job job, const QString& name) {
    _queue.append({name, std::move(job)});
    // A job that schedules another finds _running set, so the new job is only appended and the
    // loop already at work picks it up. Otherwise the job has run by the time this returns.
    if (!_running) {
        runQueued();
    }
}

void SyncScheduler::runQueued() {
    _running = true;
    while (!_queue.isEmpty()) {
        // The entry leaves the list before it runs, so the job can append to the queue while it
        // works.
        const auto [name, job] = _queue.takeFirst();
        try {
            job();
        } catch (const std::exception& e) {
            if (_logger) {
                // typeid on the reference gives the type actually thrown, not std::exception; how
                // the name reads depends on the compiler.
                _logger->logError(QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what()),
                                  QStringLiteral("job: ") + name);
            }
        } catch (...) {
            if (_logger) {
                _logger->logError(QStringLiteral("unknown"), QStringLiteral("unknown failure"), QStringLiteral("job: ") + name);
            }
        }
    }
    // Reached because both handlers above keep a job's exception inside the loop. If _running
    // stayed true, later jobs would be queued and never started.
    _running = false;
}
