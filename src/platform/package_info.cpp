/*
 * Gathers the program's identity from the application object and build-time macros, and describes
 * the operating system through QSysInfo.
 */
#include "platform/package_info.h"

#include <QCoreApplication>
#include <QSysInfo>

PackageInfo PackageInfo::current() {
    PackageInfo p;
    p.packageName = QStringLiteral("com.ruzidov.desktop");
    QString version = QCoreApplication::instance() ? QCoreApplication::applicationVersion() : QString();
    // A blank version, like a missing application object, falls back to the compiled-in text; a
    // usable one is kept untrimmed.
    if (version.trimmed().isEmpty()) {
        version = QStringLiteral(RUZIDOV_VERSION_TEXT);
    }
    p.version = version;
#ifdef RUZIDOV_BUILD_NUMBER
    p.buildNumber = QStringLiteral(RUZIDOV_BUILD_NUMBER);
#endif
    return p;
}

QString PackageInfo::platformText() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("windows");
#else
    const QString name = QSysInfo::kernelType();
#endif
    return name + QStringLiteral(" (") + QSysInfo::productVersion() + QLatin1Char(')');
}
