/*
 * Wipes the program's local data in a fixed order: cloud session, single files, folder contents,
 * preferences. The two name lists drive the middle steps, and a step's failure is added to one
 * shared list while the next step still runs. The cloud session is cleared through a callback
 * installed from outside and guarded by a mutex.
 */
#include "backup/app_local_data_wiper.h"

#include "platform/app_data_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>

namespace {
// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialization.
QMutex& clearerMutex() {
    static QMutex m;
    return m;
}
std::function<void()>& cloudClearer() {
    static std::function<void()> f;
    return f;
}

// Deletes every entry of folder, keeping the folder itself.
void emptyFolder(const QString& folder, QStringList& failures) {
    QDir dir(folder);
    // A folder that was never created counts as already empty, not as a failure.
    if (!dir.exists()) {
        return;
    }
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        bool ok = false;
        // A link to a folder is removed as a link; going into it would delete files that lie
        // outside the wiped folder.
        if (entry.isDir() && !entry.isSymLink()) {
            ok = QDir(entry.absoluteFilePath()).removeRecursively();
        } else {
            ok = QFile::remove(entry.absoluteFilePath());
        }
        if (!ok) {
            failures << entry.absoluteFilePath();
        }
    }
}
} // namespace

const QStringList& AppLocalDataWiper::wipedFileNames() {
    static const QStringList names = {
        QStringLiteral("store_settings.json"),
        QStringLiteral("store_settings.json.last-good"),
        QStringLiteral("broadcast_notice_dismissed.json"),
        QStringLiteral("ruzidov_voucher_session.json"),
        QStringLiteral("ruzidov_voucher_status.json"),
        QStringLiteral("ruzidov_voucher_offline_auth.json"),
        QStringLiteral("ruzidov_voucher_remembered_email.txt"),
        QStringLiteral("ruzidov_voucher_remember_login.txt"),
    };
    return names;
}

const QStringList& AppLocalDataWiper::emptiedFolderNames() {
    static const QStringList names = {
        QStringLiteral("backups"),        QStringLiteral("exports"),     QStringLiteral("product_images"),
        QStringLiteral("cheque_images"),  QStringLiteral("user_avatars"), QStringLiteral("tmp_server_backups"),
    };
    return names;
}

// Replaces the callback installed before; an empty function leaves wipeAll with no session to
// clear.
void AppLocalDataWiper::setCloudSessionClearer(std::function<void()> clearer) {
    QMutexLocker lock(&clearerMutex());
    cloudClearer() = std::move(clearer);
}

QStringList AppLocalDataWiper::wipeAll() {
    QStringList failures;
    std::function<void()> clearer;
    {
        QMutexLocker lock(&clearerMutex());
        // Copied under the lock but called after its release: the mutex is not recursive, so a
        // callback that installs another one would otherwise deadlock.
        clearer = cloudClearer();
    }
    if (clearer) {
        try {
            clearer();
        } catch (const std::exception& e) {
            qWarning().noquote() << "factory reset: clearing the cloud session failed:" << e.what();
            failures << QStringLiteral("cloud session");
        } catch (...) {
            failures << QStringLiteral("cloud session");
        }
    }
    for (const QString& name : wipedFileNames()) {
        const QString path = AppDataPaths::appDataFilePath(name);
        // Only a file that exists and resists removal is a failure, so a second wipe straight
        // after a complete one reports none of these.
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            failures << path;
        }
    }
    // "Everything on this device" includes the pictures the data points to
    // (product photos, cheque scans, staff avatars) and the server backups
    // being downloaded or uploaded, besides the local backups and exports.
    for (const QString& name : emptiedFolderNames()) {
        emptyFolder(AppDataPaths::appDataFilePath(name), failures);
    }

    QSettings settings;
    // The file is checked besides the keys because it can exist without holding any.
    if (!settings.allKeys().isEmpty() || QFileInfo::exists(settings.fileName())) {
        settings.clear();
        // Writes the cleared state out now, so that status() below already tells of a write that
        // failed.
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            qWarning().noquote() << "factory reset: clearing the preferences failed:" << settings.fileName();
            failures << settings.fileName();
        }
    }
    return failures;
}
