#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class SyncConnectivityService;
class SyncLogger;
class SyncStatusService;

// The cloud runtime's background rhythm: a sync every 60 s (and at start,
// and when the link comes back), upkeep every 15 s (claims left hanging go
// back to pending; when work waits, a sync). When the link goes away the
// status service tells its listeners. Jobs run one at a time in the
// order they were asked for; a job that fails is written to the sync log
// and the next one runs. The exchange with the server is switched off: a
// sync does nothing and says "cloud_service_frozen".
class SyncScheduler : public QObject {
    Q_OBJECT
public:
    struct RunResult {
        QString status = QStringLiteral("skippedNoContext");
        int pushed = 0, pulled = 0, failed = 0, deferred = 0;
        QString message = QStringLiteral("cloud_service_frozen");
    };
    using Job = std::function<void()>;

    SyncScheduler(SyncStatusService& status, SyncConnectivityService& connectivity, SyncLogger* logger,
                  int syncIntervalMs = 60000, int maintenanceIntervalMs = 15000, QObject* parent = nullptr);

    void start();
    bool isStarted() const { return _started; }
    RunResult triggerSync();
    void scheduleJob(Job job, const QString& name);
    void maintenance();
    int syncRuns() const { return _syncRuns; }
    int maintenanceRuns() const { return _maintenanceRuns; }

private:
    void runQueued();

    SyncStatusService& _status;
    SyncConnectivityService& _connectivity;
    SyncLogger* _logger;
    QTimer _syncTimer;
    QTimer _maintenanceTimer;
    QList<QPair<QString, Job>> _queue;
    bool _running = false;
    bool _started = false;
    int _syncRuns = 0;
    int _maintenanceRuns = 0;
};
