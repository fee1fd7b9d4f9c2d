/*
 * Moves backups between the working data and the account's server through files in a temporary
 * folder. Both operations are chains of callbacks: each step starts from the answer of the one
 * before, and a failure ends the chain and goes to the reply. The owner is watched through a
 * QPointer, because it may be destroyed while a step is running; the files are then still removed,
 * but no answer is given by the steps that test it.
 */
#include "backup/server_backup_transfer.h"

#include "backup/backup_file_names.h"
#include "catalog/product_image_storage.h"
#include "cloud/account_request.h"
#include "cloud/voucher_api_exception.h"
#include "foundation/maybe_gunzip_bytes.h"
#include "platform/app_data_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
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

void ServerBackupTransfer::createAndUpload(QObject* owner, const SubscriberBackupApi& api,
                                           const WriteBackup& writeBackup, Reply<SubscriberBackupRecord> reply) {
    const QDir folder(temporaryFolder());
    const QString json = folder.filePath(BackupFileNames::serverBackup(QDateTime::currentDateTime()));
    const QString gz = json + QStringLiteral(".gz");
    // Worked out before the write, because both the success path and the failure path below have
    // to remove this folder.
    const QString images = ProductImageStorage::siblingImagesFolderPath(json);
    QPointer<QObject> guard(owner);
    writeBackup(json, [guard, api, json, gz, images, reply](const Outcome<Done>& written) {
        bool gzWritten = false;
        try {
            // Throws when the backup itself failed, so that case shares the clean-up below with
            // read and compression errors.
            written.value();
            QFile in(json);
            if (!in.open(QIODevice::ReadOnly)) {
                throw std::runtime_error(in.errorString().toStdString());
            }
            const QByteArray packed = gzipBytes(in.readAll());
            in.close();
            if (packed.isEmpty()) {
                throw VoucherApiException(QStringLiteral("invalid_backup"), QStringLiteral("compression gave nothing"));
            }
            // QSaveFile writes to a temporary file and puts it in place at commit(), so a short
            // write leaves no partial .gz behind.
            QSaveFile out(gz);
            if (!out.open(QIODevice::WriteOnly) || out.write(packed) != packed.size() || !out.commit()) {
                throw std::runtime_error(out.errorString().toStdString());
            }
            gzWritten = true;
            removeQuietly(json);
            // Server backups carry no product photos.
            QDir(images).removeRecursively();
        } catch (...) {
            removeQuietly(json);
            QDir(images).removeRecursively();
            if (gzWritten) {
                removeQuietly(gz);
            }
            if (guard) {
                // Outcome::current() picks up the exception being handled, so it has to be called
                // inside this catch block.
                answerLater(guard.data(), reply, Outcome<SubscriberBackupRecord>::current());
            }
            return;
        }
        if (!guard) {
            removeQuietly(gz);
            return;
        }
        // The compressed file goes when the upload ends, and also when its
        // owner went first and the answer is dropped.
        auto* cleanup = new QObject(guard.data());
        // The cleanup object is a child of the owner. It is destroyed either after the answer or
        // together with the owner, and both ways this signal removes the file.
        QObject::connect(cleanup, &QObject::destroyed, [gz]() { QFile::remove(gz); });
        api.uploadGzipFile(cleanup, gz, SubscriberBackupApi::deviceLabel(), {},
                           [cleanup, reply](const Outcome<SubscriberBackupRecord>& outcome) {
                               // Deferred, because this callback belongs to a request that was
                               // started with the cleanup object as its owner.
                               cleanup->deleteLater();
                               reply(outcome);
                           });
    });
}

void ServerBackupTransfer::downloadAndRestore(QObject* owner, const SubscriberBackupApi& api,
                                              const SubscriberBackupRecord& record, SafetyCopy safety,
                                              Restore restore, Reply<QString> reply) {
    // Read now, since the callback below does not capture api.
    const qint64 limit = api.limits().maxUnpackedBytes;
    QPointer<QObject> guard(owner);
    api.downloadBytes(owner, record.id, [guard, record, limit, safety, restore, reply](const Outcome<QByteArray>& bytes) {
        // A fresh UUID keeps two restores from sharing a file. The name is made before the try
        // block so that the catch can remove what was unpacked.
        const QString text = QDir(temporaryFolder())
                                 .filePath(QStringLiteral("restore_") + QUuid::createUuid().toString(QUuid::Id128) +
                                           QStringLiteral(".json"));
        try {
            SubscriberBackupApi::unpackBackup(bytes.value(), record.sha256, text, limit);
        } catch (...) {
            removeQuietly(text);
            reply(Outcome<QString>::current());
            return;
        }
        // The downloaded text stays until the restore has answered.
        safety([guard, text, restore, reply](const Outcome<QString>& kept) {
            // Without a safety copy the restore is never started, so the working data stays as it
            // was.
            if (!kept.ok()) {
                removeQuietly(text);
                if (guard) {
                    reply(Outcome<QString>::failure(kept.error()));
                }
                return;
            }
            const QString keptPath = kept.value();
            restore(text, [guard, text, keptPath, reply](const Outcome<Done>& restored) {
                // Removed before the owner is tested, so the file also goes when nobody is left to
                // answer.
                removeQuietly(text);
                if (guard) {
                    reply(Outcome<QString>::of([&] {
                        // A failed restore throws here, so the path of the safety copy is answered
                        // only after a successful one.
                        restored.value();
                        return keptPath;
                    }));
                }
            });
        });
    });
}
