#pragma once

class QWidget;

// The one way out of the program: stop the reminders, close the database,
// destroy the window, exit with code 0.
class AppShutdown {
public:
    static void prepare();
    static void exitApplication(QWidget* window);
    static bool isPrepared();
    static void resetForTesting();
};
