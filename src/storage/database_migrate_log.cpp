/*
 * Appends time-stamped lines to a log in the local state folder and echoes them to the debug
 * output, opening the file anew for each entry and dropping the entry when it cannot be opened.
 */
#include "storage/database_migrate_log.h"

#include "storage/database_runtime_config.h"
#include "platform/platform_environment.h"
#include "foundation/local_timestamp.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutex>

std::optional<QString> DatabaseMigrateLog::path() {
    auto folder = DatabaseRuntimeConfig::localStateFolder();
    if (!folder) {
        return std::nullopt;
    }
    return PlatformEnvironment::join(*folder, QStringLiteral("db_migrate.log"));
}

void DatabaseMigrateLog::write(const QString& message) {
    static QMutex mutex;
    qDebug().noquote() << "[db]" << message;
    auto p = path();
    if (!p) {
        return;
    }
    // One lock for the whole process keeps entries from different threads from mixing. The echo
    // above needs neither the lock nor a folder.
    QMutexLocker lock(&mutex);
    QDir().mkpath(QFileInfo(*p).absolutePath());
    QFile f(*p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    const QByteArray line = (LocalTimestamp::now() + QLatin1Char(' ') + message + QLatin1Char('\n')).toUtf8();
    f.write(line);
    f.flush();
}
