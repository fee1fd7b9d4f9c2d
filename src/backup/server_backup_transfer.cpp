#include "backup/server_backup_transfer.h"

#include "backup/backup_file_names.h"
#include "catalog/product_image_storage.h"
#include "cloud/voucher_api_exception.h"
#include "foundation/maybe_gunzip_bytes.h"
#include "platform/app_data_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>
#include <stdexcept>

namespace {

void removeQuietly(const QString& path) {
    if (!path.isEmpty()) {
        QFile::remove(path);
    }
}

} // namespace

QString ServerBackupTransfer::temporaryFolder() {
    const QString folder = AppDataPaths::appDataFilePath(QStringLiteral("tmp_server_backups"));
    QDir().mkpath(folder);
    return folder;
}

QString ServerBackupTransfer::safetyBackupPath() {
    const QString folder = AppDataPaths::appBackupsDirectoryPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(BackupFileNames::beforeServerRestore(QDateTime::currentDateTime()));
}

SubscriberBackupRecord ServerBackupTransfer::createAndUpload(const SubscriberBackupApi& api,
                                                             const WriteBackup& writeBackup) {
    const QDir folder(temporaryFolder());
    const QString json = folder.filePath(BackupFileNames::serverBackup(QDateTime::currentDateTime()));
    const QString gz = json + QStringLiteral(".gz");
    const QString images = ProductImageStorage::siblingImagesFolderPath(json);
    bool gzWritten = false;
    try {
        writeBackup(json);
        QFile in(json);
        if (!in.open(QIODevice::ReadOnly)) {
            throw std::runtime_error(in.errorString().toStdString());
        }
        const QByteArray packed = gzipBytes(in.readAll());
        in.close();
        if (packed.isEmpty()) {
            throw VoucherApiException(QStringLiteral("invalid_backup"), QStringLiteral("compression gave nothing"));
        }
        QSaveFile out(gz);
        if (!out.open(QIODevice::WriteOnly) || out.write(packed) != packed.size() || !out.commit()) {
            throw std::runtime_error(out.errorString().toStdString());
        }
        gzWritten = true;
        removeQuietly(json);
        // Server backups carry no product photos.
        QDir(images).removeRecursively();
        const SubscriberBackupRecord created = api.uploadGzipFile(gz, SubscriberBackupApi::deviceLabel());
        removeQuietly(gz);
        return created;
    } catch (...) {
        removeQuietly(json);
        QDir(images).removeRecursively();
        if (gzWritten) {
            removeQuietly(gz);
        }
        throw;
    }
}

QString ServerBackupTransfer::downloadAndRestore(const SubscriberBackupApi& api, const SubscriberBackupRecord& record,
                                                 const std::function<QString()>& safety, const Restore& restore) {
    const QByteArray bytes = api.downloadBytes(record.id);
    const QString text = QDir(temporaryFolder())
                             .filePath(QStringLiteral("restore_") + QUuid::createUuid().toString(QUuid::Id128) +
                                       QStringLiteral(".json"));
    try {
        SubscriberBackupApi::unpackBackup(bytes, record.sha256, text, api.limits().maxUnpackedBytes);
        const QString kept = safety();
        restore(text);
        removeQuietly(text);
        return kept;
    } catch (...) {
        removeQuietly(text);
        throw;
    }
}
