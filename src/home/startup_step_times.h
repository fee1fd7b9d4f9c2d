#pragma once

#include <QString>

// The times of the start-up steps, written to the debug console as
// "[startup] <step>: <ms> ms since start (+<ms> since the previous step)",
// so that a slow start can be taken apart. The clock starts at the first
// mark (the top of main).
class StartupStepTimes {
public:
    static void mark(const QString& step);
    // Milliseconds since the first mark (0 before it).
    static qint64 sinceStart();
};
