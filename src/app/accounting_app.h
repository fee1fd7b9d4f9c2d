#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QWidget>

#include "services/database_open_report.h"

class AccountingService;
class QStackedLayout;
class QLabel;

// The root of the screen tree: shows the splash until the database is
// ready (and at least 600 ms have passed), then the home frame.
class AccountingApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinSplashMs = 600;
    static constexpr int kDatabaseWaitLimitMs = 90000;

    explicit AccountingApp(AccountingService& service, QWidget* parent = nullptr);
    ~AccountingApp() override;

    AccountingService& service() { return _service; }
    bool started() const { return _started; }
    // The text of the start-up problem shown to the user, if any.
    QString startupProblem() const { return _startupProblem; }

Q_SIGNALS:
    void startupFinished();

private:
    void _runStartup();
    void _onDatabasePrepared();
    void _finishStartup();
    void _applyDirection();

    AccountingService& _service;
    QStackedLayout* _stack = nullptr;
    QWidget* _splash = nullptr;
    QWidget* _home = nullptr;
    QElapsedTimer _sinceStart;
    QFutureWatcher<DatabaseOpenReport> _prepareWatcher;
    bool _started = false;
    bool _databaseDone = false;
    QString _startupProblem;
};
