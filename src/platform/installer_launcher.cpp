/*
 * Starts a setup program as a detached process on Windows and refuses on other systems.
 */
#include "platform/installer_launcher.h"

#include <QProcess>

bool SystemInstallerLauncher::canRunInstallers() const {
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

bool SystemInstallerLauncher::startDetached(const QString& program, const QStringList& arguments) {
    // Repeated here so that a caller who did not ask first gets false and nothing starts.
    if (!canRunInstallers()) {
        return false;
    }
    return QProcess::startDetached(program, arguments);
}

SystemInstallerLauncher& SystemInstallerLauncher::instance() {
    static SystemInstallerLauncher launcher;
    return launcher;
}
