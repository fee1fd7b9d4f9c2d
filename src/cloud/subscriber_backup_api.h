#pragma once

#include "cloud/subscriber_backup_quota.h"
#include "cloud/subscriber_backup_record.h"
#include "foundation/outcome.h"
#include "net/http_exchange.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class SubscriberSessionManager;

// The client of the account server's backup endpoints: list (with the
// quota), upload a compressed backup, download one, delete one. Every
// failure is a VoucherApiException with its code ("unauthorized",
// "forbidden", "backup_not_found", "backup_too_large", "invalid_backup",
// "backup_quota", "invalid_response", "auth_err_remote_server",
// "activation_server_disabled", "invalid_api_url") or a
// VoucherOfflineException (the server could not be reached). Nothing is
// sent without a token. A backup id is used only when it is made of safe
// characters, and it is percent-encoded in the path. Every request is
// asynchronous and answers through its reply, never once its owner has
// gone (see AccountRequest). The upload streams the file from disk in a
// body the network layer cannot send twice: one upload stores at most one
// copy, whatever the connection does.
class SubscriberBackupApi {
public:
    struct Limits {
        int requestMs = 35000;   // list and delete, whole exchange
        int transferMs = 180000; // upload and download
        qint64 maxDownloadBytes = qint64(1) << 30;  // 1 GiB as stored on the server
        qint64 maxUnpackedBytes = qint64(8) << 30;  // 8 GiB of backup text once unpacked
    };
    struct ListResult {
        QList<SubscriberBackupRecord> backups;
        SubscriberBackupQuota quota;
    };

    // token: the current cloud-account token, read at every request.
    SubscriberBackupApi(QString baseUrl, QString sharedSecret, std::function<QString()> token, Limits limits);
    SubscriberBackupApi(QString baseUrl, QString sharedSecret, std::function<QString()> token);
    // None when no account server is configured. Uses the manager's session.
    static std::optional<SubscriberBackupApi> fromConfig(const SubscriberSessionManager& manager);

    void listBackups(QObject* owner, Reply<ListResult> reply) const;
    void uploadGzipFile(QObject* owner, const QString& gzipPath, const QString& deviceLabel, const QString& label,
                        Reply<SubscriberBackupRecord> reply) const;
    void downloadBytes(QObject* owner, const QString& id, Reply<QByteArray> reply) const;
    void deleteBackup(QObject* owner, const QString& id, Reply<Done> reply) const;

    // Checks downloaded bytes and writes the backup text they hold to
    // targetPath: the digest (when the record has one, either case), gzip
    // (or plain text), strict UTF-8 and a leading "{", and at most
    // maxUnpackedBytes. Throws VoucherApiException("invalid_backup") and
    // leaves no file at targetPath on any failure.
    static void unpackBackup(const QByteArray& bytes, const QString& sha256, const QString& targetPath,
                             qint64 maxUnpackedBytes);
    // COMPUTERNAME, else the host name, else "Computer".
    static QString deviceLabel();
    const Limits& limits() const { return _limits; }

private:
    HttpExchange::Headers headers(const QString& token, bool jsonAccept) const;
    QString requireToken() const;
    // Sends one request with the token; failures before anything is sent
    // (an unusable id or address, no token) answer through reply too.
    template <class T, class Handle>
    void exchange(QObject* owner, const std::function<QString()>& pathOf, bool jsonAccept,
                  HttpExchange::Request request, Reply<T> reply, Handle handle) const;
    static QString idPath(const QString& id, const char* tail);

    QString _baseUrl;
    QString _secret;
    std::function<QString()> _token;
    Limits _limits;
};
