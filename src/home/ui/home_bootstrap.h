#pragma once

#include "settings/shell_store_settings.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>

class AccountingService;
class HomeView;
class QTimer;

// The home screen's start: the default rows and the store settings side by
// side, then the start-with-the-system entry and the working session, each
// step with its time limit, and a watchdog that opens the interface even
// when a step hangs; then the interface opens, the figures load and the
// chosen startup screen follows the sign-in. It also reads the store
// settings again when they change. It drives the home screen through its
// HomeView and lives as long as it.
class HomeBootstrap : public QObject {
    Q_OBJECT
public:
    // A bootstrap step that reports once through `done` (with the error, or
    // null on success). Steps run on the UI thread.
    using Done = std::function<void(std::exception_ptr)>;
    using AsyncStep = std::function<void(Done)>;

    HomeBootstrap(AccountingService& service, HomeView& view);
    ~HomeBootstrap() override;

    // Starts the bootstrap and its watchdog; once.
    void start();

    bool loading() const { return _loading; }
    bool bootstrapUiOpened() const { return _bootstrapUiOpened; }
    bool watchdogFired() const { return _watchdogFired; }
    QString openedStartupScreen() const { return _openedStartupScreen; }

    void bootstrap();
    void openBootstrapUi(bool loadFigures = true);
    void finishBootstrap();
    void tryStartupScreenAfterLogin();
    void loadStoreSettings();

private:
    void runWithLimit(const AsyncStep& step, int limitMs, const QString& what,
                      std::function<void(std::exception_ptr)> then);
    void afterDefaultsAndSettings();
    // Brings the start-with-the-system entry in line with the preference on
    // a worker; only its message is logged.
    void syncStartupRegistrationInBackground();
    void afterSession(bool guestOk);
    void applyLoadedSettings(const ShellStoreSettings::Values& values);

    AccountingService& _service;
    HomeView& _view;
    bool _startAsked = false;
    bool _loading = true;
    bool _bootstrapUiOpened = false;
    bool _startupScreenDone = false;
    bool _watchdogFired = false;
    QString _openedStartupScreen;
    // The start-up counts on a pool thread with a connection of their own;
    // waited for before the screen (and the database under it) goes.
    QFuture<void> _diagnostics;

    // bootstrap progress
    bool _defaultsDone = false;
    bool _settingsDone = false;
    bool _sessionStepStarted = false;
    QString _defaultsError; // null when none

    QTimer* _watchdog = nullptr;
};
