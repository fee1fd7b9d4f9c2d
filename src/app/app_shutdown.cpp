/*
 * Stops the reminders and closes the database once per process, then hides the window and ends the
 * event loop. The flag is set before the work, so a repeated or nested prepare() returns at once.
 */
#include "app/app_shutdown.h"

#include "services/calendar_appointment_reminders.h"
#include "services/database_service.h"

#include <QApplication>
#include <QDebug>
#include <QWidget>

namespace {
bool g_prepared = false;
}

void AppShutdown::prepare() {
    if (g_prepared) {
        return;
    }
    g_prepared = true;
    try {
        CalendarAppointmentReminders::instance().stop();
    } catch (...) {
    }
    try {
        // Closing a SQLite connection is immediate; WAL content is
        // checkpointed by the engine on the last close.
        DatabaseService::instance().closeDatabase();
    } catch (const std::exception& e) {
        qWarning() << "AppShutdown close database:" << e.what();
    }
}

void AppShutdown::exitApplication(QWidget* window) {
    prepare();
    if (window) {
        window->hide();
        // Deletion is deferred because the caller may itself be running inside this window, as
        // AccountingApp::_finishStartup is.
        window->deleteLater();
    }
    QCoreApplication::exit(0);
}

bool AppShutdown::isPrepared() { return g_prepared; }

void AppShutdown::resetForTesting() { g_prepared = false; }
