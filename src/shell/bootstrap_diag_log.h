#pragma once

#include <QString>

// The home bootstrap's diagnostic log, bootstrap_diag.log: "RuziDov" inside
// the folder that LOCALAPPDATA names, or inside the system's temporary
// folder when it is unset (not the application-data folder). One line per
// message: local ISO time with milliseconds, a blank, the message. Writing
// never fails the caller.
class BootstrapDiagLog {
public:
    static QString filePath();
    // Appends one line; returns whether it was written.
    static bool write(const QString& message);
    // The final line of a bootstrap: "done guestOk=<bool> err=<error|null>".
    static QString doneLine(bool guestOk, const QString& error);
};
