#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class DatabaseService;

// Runs the outbox upkeep (OutboxUpkeep) at start and once a day, on a pool
// thread with a connection of its own, so the interface thread never waits
// for it. Whether an account is linked is asked on the interface thread
// before each run; while the answer is not known yet (the credential store
// has not answered), the run is tried again a minute later. A run that fails
// is written to the log and the next day's run tries again.
class OutboxUpkeepSchedule : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 24 * 60 * 60 * 1000;
    static constexpr int kRetryMs = 60 * 1000;
    using LinkedReader = std::function<std::optional<bool>()>;

    OutboxUpkeepSchedule(DatabaseService& database, LinkedReader linked, QObject* parent = nullptr);
    // A run under way stops after its batch; this waits for that batch.
    ~OutboxUpkeepSchedule() override;

    // A run now, then one a day.
    void start();
    // Starts a run unless one is under way.
    void runNow();
    bool running() const { return _watcher.isRunning(); }

Q_SIGNALS:
    // Rows removed by the run that ended (-1: it failed).
    void finished(int removed);

private:
    DatabaseService& _database;
    LinkedReader _linked;
    QTimer _daily;
    QTimer _retry;
    QFutureWatcher<int> _watcher;
    std::shared_ptr<std::atomic<bool>> _stop = std::make_shared<std::atomic<bool>>(false);
};
