#pragma once

#include "foundation/ordered_json.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpSocket>
#include <optional>

// A local stand-in for the cloud account's server, on 127.0.0.1 only. It
// speaks the account endpoints (health, signup, login, me, register,
// forgot-password), the backup endpoints (list with the quota, multipart
// upload, download, delete; the digest is SHA-256 of the stored bytes) and
// the report snapshot, with accounts and tokens of its own, and can be switched
// into a failure mode: refuse (connection refused), hang (accept and never
// answer), HTML 502, gzip body without Content-Encoding, JSON inside noise,
// bad types ("error" and "token" as numbers), and per-endpoint answers.
// Three modes do the work of a request and then fail its answer: cut (the
// answer stops after 40 bytes and the connection closes), stall (no answer
// ever) and garbage (bytes that are no HTTP, then the connection closes).
// Every request is recorded so a test can say what was, and was not, sent.
class CloudPeerServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    enum class Mode { up, refuse, hang, html502, gzip, jsonInNoise, badTypes, cut, stall, garbage };
    Q_ENUM(Mode)

    struct Part {
        QString name, fileName, contentType;
        QByteArray data;
    };
    struct Request {
        QString method, path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        std::optional<OrderedJson> json;
        QList<Part> parts;
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };
    struct Account {
        QString email, password, organizationId, fullName, phone, dialCode;
    };
    struct Override {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool hang = false;
    };

    struct StoredBackup {
        OrderedJson record; // id, createdAt, sizeBytes, sha256, label, devicePlatform, deviceLabel
        QByteArray data;
    };
    struct BackupQuota {
        qint64 maxCount = 20;
        qint64 maxBytes = qint64(500) << 20;
        qint64 maxFileBytes = qint64(200) << 20;
    };

    explicit CloudPeerServer(QObject* parent = nullptr);
    ~CloudPeerServer() override;

    // Listens on 127.0.0.1 (a free port when 0); false when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const { return _port; }
    QString baseUrl() const;

    void setMode(Mode mode);
    Mode mode() const { return _mode; }
    static std::optional<Mode> modeFromName(const QString& name);
    // An answer for one path ("/api/auth/login"), whatever the mode.
    void setOverride(const QString& path, const Override& answer);
    void clearOverrides() { _overrides.clear(); }
    void setMailSent(bool sent) { _mailSent = sent; }
    // Prints each request line on the console as it arrives.
    void setEcho(bool echo) { _echo = echo; }

    void addAccount(const Account& account);
    std::optional<Account> account(const QString& email) const;
    // Refuses every token given so far (the next profile call gets 401).
    void revokeTokens() { _tokens.clear(); }
    void setProfileChange(const QString& key, const QString& value) { _profileChanges[key] = value; }

    // Backups kept (in upload order); a test may put one in as it likes.
    QList<StoredBackup> backups() const { return _backups; }
    void addBackup(const OrderedJson& record, const QByteArray& data) { _backups << StoredBackup{record, data}; }
    void setBackupQuota(const BackupQuota& quota) { _quota = quota; }
    // The report snapshots received (their JSON bodies).
    QList<OrderedJson> snapshots() const { return _snapshots; }

    QList<Request> requests() const { return _requests; }
    static QList<Part> parseMultipart(const QByteArray& contentType, const QByteArray& body);
    QStringList requestLines() const; // "POST /api/auth/login"
    int count(const QString& path) const;
    void clearRequests() { _requests.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Answer {
        int status = 200;
        OrderedJson json{};
        std::optional<QByteArray> raw{}; // sent as is (a download)
    };
    std::optional<Answer> routeSubscriber(const Request& r);
    Answer route(const Request& r);
    QString issueToken(const QString& email);
    OrderedJson sessionJson(const Account& a, const QString& token) const;
    // The answer of a cut, stall or garbage mode.
    void failAnswer(const Answer& a, QTcpSocket* socket);

    Mode _mode = Mode::up;
    quint16 _port = 0;
    QHash<QString, Override> _overrides;
    QHash<QString, Account> _accounts;      // by lower-case e-mail
    QHash<QString, QString> _tokens;        // token -> e-mail
    QHash<QString, QString> _profileChanges;
    QList<Request> _requests;
    QList<QPointer<QTcpSocket>> _held;
    QList<StoredBackup> _backups;
    BackupQuota _quota;
    QList<OrderedJson> _snapshots;
    bool _mailSent = true;
    bool _echo = false;
};
