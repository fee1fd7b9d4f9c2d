/*
 * Appends diagnostic lines to a file that is opened and closed again for each message, so nothing
 * is held between calls.
 */
#include "shell/bootstrap_diag_log.h"

#include "platform/platform_environment.h"
#include "foundation/local_timestamp.h"

#include <QDir>
#include <QFile>

QString BootstrapDiagLog::filePath() {
    QString base;
    // A variable that is set but empty counts as unset.
    if (const auto local = PlatformEnvironment::variable("LOCALAPPDATA"); local && !local->isEmpty()) {
        base = *local;
    } else {
        base = PlatformEnvironment::tempFolder();
    }
    return PlatformEnvironment::join(PlatformEnvironment::join(base, QStringLiteral("RuziDov")),
                                     QStringLiteral("bootstrap_diag.log"));
}

bool BootstrapDiagLog::write(const QString& message) {
    try {
        const QString path = filePath();
        // The result is not checked: if the folder could not be made, the open below fails and
        // gives false.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return false;
        }
        const QByteArray line = (LocalTimestamp::now() + QLatin1Char(' ') + message + QLatin1Char('\n')).toUtf8();
        // Compares bytes, not characters, since the text is already UTF-8; a partial write gives
        // false.
        return file.write(line) == line.size();
    } catch (...) {
        return false;
    }
}

// A null error prints "err=null", while an empty but non-null one prints "err=" with nothing after
// it.
QString BootstrapDiagLog::doneLine(bool guestOk, const QString& error) {
    return QStringLiteral("done guestOk=") + (guestOk ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(" err=") + (error.isNull() ? QStringLiteral("null") : error);
}
