/*
 * Chooses the sign-in registration for the platform and supplies the helpers for quoting commands
 * and finding the executable's path. The path comes from Qt unless an override is set. That
 * override is shared by the whole process and stays until it is replaced or cleared.
 */
#include "platform/startup_registration.h"

#include "platform/windows_run_key.h"
#include "platform/xdg_autostart_entry.h"

#include <QCoreApplication>

namespace {
std::optional<QString>& executableOverride() {
    static std::optional<QString> value;
    return value;
}
} // namespace

std::unique_ptr<StartupRegistration> StartupRegistration::createDefault() {
#ifdef Q_OS_WIN
    return std::make_unique<WindowsRunKey>();
#else
    return std::make_unique<XdgAutostartEntry>();
#endif
}

QString StartupRegistration::quoteCommand(const QString& text) {
    const QString t = text.trimmed();
    // The length test matters for a lone quote character, which both starts and ends with a quote
    // but is no pair.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) {
        return t;
    }
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString StartupRegistration::unquoteCommand(const QString& text) {
    QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) {
        t = t.mid(1, t.size() - 2);
    }
    return t.trimmed();
}

QString StartupRegistration::runningExecutablePath() {
    // An override holding empty text still counts, so a test can imitate an unknown path.
    if (executableOverride()) {
        return executableOverride()->trimmed();
    }
    return QCoreApplication::applicationFilePath().trimmed();
}

void StartupRegistration::setExecutablePathForTesting(std::optional<QString> path) { executableOverride() = std::move(path); }
