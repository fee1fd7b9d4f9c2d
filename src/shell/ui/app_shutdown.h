#pragma once

#include <functional>

class QWidget;

// The one way out of the program: stop the reminders, close the database
// (at most 2 seconds), destroy the window, exit with code 0. Every exit
// path ends here; the shut-down work runs once per process.
class AppShutdown {
public:
    static constexpr int kDatabaseCloseLimitMs = 2000;

    static void prepare();
    static void exitApplication(QWidget* window);
    static bool isPrepared();
    static void resetForTesting();
    // Replaces the final process exit (tests); an empty function restores it.
    static void setExitForTesting(std::function<void(int)> exit);
};
