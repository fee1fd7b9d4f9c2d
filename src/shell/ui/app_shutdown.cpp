/*
 * Ends the program in a fixed order: reminders, database, window, event loop. prepare does its
 * work once, guarded by g_prepared, while exitApplication repeats the window and exit steps on
 * each call.
 */
#include "shell/ui/app_shutdown.h"

#include "desk/calendar_appointment_reminders.h"
#include "foundation/swallowed_failure.h"
#include "storage/database_service.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QWidget>

namespace {
bool g_prepared = false;
std::function<void(int)> g_exit;
} // namespace

void AppShutdown::prepare() {
    if (g_prepared) {
        return;
    }
    // Set before the work, so a call that arrives during the shut-down returns at once and a
    // failed step is not tried again.
    g_prepared = true;
    try {
        CalendarAppointmentReminders::instance().stop();
    } catch (...) {
        SwallowedFailure::log("stopping the reminders at shut-down");
    }
    try {
        // Closing a SQLite connection is immediate; WAL content is
        // checkpointed by the engine on the last close.
        QElapsedTimer timer;
        timer.start();
        DatabaseService::instance().closeDatabase();
        if (timer.elapsed() > kDatabaseCloseLimitMs) {
            qWarning() << "AppShutdown close database took" << timer.elapsed() << "ms";
        }
    } catch (const std::exception& e) {
        qWarning() << "AppShutdown close database:" << e.what();
    }
}

void AppShutdown::exitApplication(QWidget* window) {
    prepare();
    if (window) {
        window->hide();
        // Deferred deletion keeps the window alive while one of its own handlers may still be
        // running further up the stack.
        window->deleteLater();
    }
    if (g_exit) {
        g_exit(0);
    } else {
        QCoreApplication::exit(0);
    }
}

bool AppShutdown::isPrepared() { return g_prepared; }

void AppShutdown::resetForTesting() { g_prepared = false; }

void AppShutdown::setExitForTesting(std::function<void(int)> exit) { g_exit = std::move(exit); }
