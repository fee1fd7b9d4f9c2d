#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>

#include "home/ui/home_screen.h"
#include "storage/database_open_report.h"

class AccountingService;
class QStackedLayout;
class StartupSplashScreen;
class ThankYouExitDialog;

// The root of the screen tree: shows the splash until the database is
// ready (and at least 600 ms have passed), then the home screen. It applies
// the language's direction and the text scale to every screen, records
// pointer presses anywhere in the program for the idle lock, and asks
// before the window's close button ends the program.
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
    QString storeDisplayName() const { return _storeDisplayName; }
    bool closeDialogOpen() const { return _closeDialogOpen; }
    HomeScreen* home() const { return _homeScreen; }
    StartupSplashScreen* splash() const { return _splash; }
    // How the home screen is set up when it is created (before start-up ends).
    HomeScreen::Options& homeOptions() { return _homeOptions; }
    // Milliseconds from the start of the wait until the home screen replaced
    // the splash.
    qint64 splashShownMs() const { return _splashShownMs; }

    // The window's close button: asks once, then exits.
    void onWindowClose();
    ThankYouExitDialog* closeDialog() const;

    // The store's name from the settings file, or the placeholder.
    QString readStoreDisplayNameFromSettings();

Q_SIGNALS:
    void startupFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _runStartup();
    void _onDatabasePrepared();
    void _finishStartup();
    void _applyDirection();
    void _showCloseConfirmation();
    void _exitDesktopApp();

    AccountingService& _service;
    HomeScreen::Options _homeOptions;
    QStackedLayout* _stack = nullptr;
    StartupSplashScreen* _splash = nullptr;
    QWidget* _home = nullptr;
    HomeScreen* _homeScreen = nullptr;
    QElapsedTimer _sinceStart;
    QFutureWatcher<DatabaseOpenReport> _prepareWatcher;
    bool _started = false;
    bool _databaseDone = false;
    bool _closeDialogOpen = false;
    QPointer<ThankYouExitDialog> _closeDialog;
    QString _startupProblem;
    QString _storeDisplayName = QStringLiteral("RuziDov");
    qint64 _splashShownMs = 0;
};
