#pragma once

#include "home/ui/home_bootstrap.h"

#include <QDateTime>
#include <functional>
#include <memory>

class ExitBackupWriter;
class QWidget;
class StartupRegistration;

// The time limits of the home screen's start and its ticks.
struct HomeScreenTimings {
    int bootstrapDefaultsMs = 30000;
    int loadStoreSettingsMs = 8000;
    int startupRegistrationMs = 5000;
    int ensureWorkingSessionMs = 8000;
    int reconcileScopeMs = 10000;
    int watchdogMs = 45000;
    int idleTickMs = 30000;
    int clockTickMs = 1000;
};

// What the home screen is built with: the root's and the tests' choices.
struct HomeScreenOptions {
    HomeScreenTimings timings;
    // Replacements of the bootstrap steps (for hanging or failing steps
    // in tests); empty means the service's own.
    HomeBootstrap::AsyncStep bootstrapDefaults;
    HomeBootstrap::AsyncStep loadStoreSettings;
    HomeBootstrap::AsyncStep ensureWorkingSession;
    std::shared_ptr<StartupRegistration> startupRegistration;
    std::shared_ptr<ExitBackupWriter> exitBackupWriter;
    // Ends the program (AppShutdown::exitApplication by default).
    std::function<void(QWidget* window)> exitApplication;
    // The clock of the home figures (their "today" and cache age).
    std::function<QDateTime()> figuresClock;
    // Built ahead, out of sight: the start (bootstrap and its watchdog)
    // waits for start().
    bool startWhenShown = false;
};
