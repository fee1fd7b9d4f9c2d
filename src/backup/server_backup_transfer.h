#pragma once

#include "cloud/subscriber_backup_api.h"

#include <QString>
#include <functional>

// The local half of a backup on the cloud account's server. An upload
// writes the JSON backup in "tmp_server_backups", compresses it, drops the
// product photos written beside it and sends the compressed file. A
// restore downloads and checks the backup into that folder, then has a
// safety copy of the working data written, then restores. The temporary
// files never outlive the operation; their names come from the time of
// the upload or from a local UUID, never from the server.
class ServerBackupTransfer {
public:
    // Writes the program's JSON backup of the working data to the path and
    // answers once it is written (or has failed).
    using WriteBackup = std::function<void(const QString& path, Reply<Done> written)>;
    // Restores the working data from the JSON backup at the path and
    // answers once it is restored (or has failed).
    using Restore = std::function<void(const QString& path, Reply<Done> restored)>;
    // Writes the safety copy of the working data and answers its path.
    using SafetyCopy = std::function<void(Reply<QString> kept)>;

    static QString temporaryFolder();
    // Where the safety copy before a server restore goes.
    static QString safetyBackupPath();

    // The backup is written first, then compressed and sent; the answer
    // comes through reply on a later turn (never once owner has gone, and
    // then the temporary files go all the same).
    static void createAndUpload(QObject* owner, const SubscriberBackupApi& api, const WriteBackup& writeBackup,
                                Reply<SubscriberBackupRecord> reply);
    // safety: writes the working data's copy (see safetyBackupPath) and
    // answers its path; it runs only once the download checked out, and a
    // failure there stops the restore before anything changes. Answers the
    // safety copy's path (never once owner has gone).
    static void downloadAndRestore(QObject* owner, const SubscriberBackupApi& api, const SubscriberBackupRecord& record,
                                   SafetyCopy safety, Restore restore, Reply<QString> reply);
};
