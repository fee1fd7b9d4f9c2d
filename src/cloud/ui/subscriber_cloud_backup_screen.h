#pragma once

#include "cloud/subscriber_backup_api.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class CloudRequestProgress;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SubscriberSessionManager;

// "Server backups": the quota, the backups kept on the cloud account's
// server in the order it lists them, and the upload, restore and delete of
// one. One operation at a time; while it runs every button is disabled and
// the working line says what is going on, with a Cancel that drops the
// server's answer. The window stays responsive meanwhile; closing it drops
// every answer still to come. Failures read in the interface
// language and never as success. A restore first writes a safety copy of
// the working data (see ServerBackupTransfer) and says where it went.
class SubscriberCloudBackupScreen : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        // Writes, compresses and uploads a backup of the working data; the
        // requests belong to owner.
        std::function<void(QObject* owner, Reply<SubscriberBackupRecord>)> upload;
        // Restores the working data from the record; answers the path of the
        // safety copy written before.
        std::function<void(QObject* owner, const SubscriberBackupRecord&, Reply<QString>)> restore;
        // After a restore (the home reloads its settings and figures).
        std::function<void()> afterRestore;
    };
    // The answer to a confirmation, given by a test instead of a dialog.
    using Confirm = std::function<bool(const QString& title, const QString& body)>;

    SubscriberCloudBackupScreen(SubscriberSessionManager& manager, std::optional<SubscriberBackupApi> api,
                                Actions actions, QWidget* parent = nullptr);

    void reload();
    void uploadBackup();
    void restoreBackup(int row);
    void deleteBackup(int row);
    // Presses Cancel of the running operation.
    void cancelRunning();
    void setConfirm(Confirm confirm) { _confirm = std::move(confirm); }
    // The upload-done dialog is shown unless a test turns it off.
    void setShowUploadDialog(bool show) { _showUploadDialog = show; }

    // What the body shows now.
    enum class Body { noSession, noServer, loading, error, empty, list };
    Body body() const { return _bodyKind; }
    QString errorText() const { return _error; }
    const QList<SubscriberBackupRecord>& backups() const { return _backups; }
    std::optional<SubscriberBackupQuota> quota() const { return _quota; }
    bool isBusy() const { return _busy; }
    QString lastNotice() const { return _lastNotice; }
    bool lastNoticeWasError() const { return _lastNoticeError; }

    static QString formatBytes(qint64 bytes);
    static QString platformLabel(const QString& devicePlatform);
    static bool isMobilePlatform(const QString& devicePlatform);
    // The failure's text in the interface language.
    static QString friendlyError(const std::exception& error);

private:
    bool hasSession() const;
    void rebuild();
    QWidget* infoCard(const QString& icon, const QString& text, const char* name);
    QWidget* quotaCard();
    QWidget* backupTile(int row);
    QProgressBar* quotaBar(qint64 used, qint64 maximum, const char* name);
    void setBusy(bool busy, const QString& what = {});
    QObject* beginCall(const QString& what);
    void endCall();
    void notice(const QString& text, bool error);
    // Asks over this screen and returns at once; `yes` runs once the user
    // confirmed.
    void runRestore(const SubscriberBackupRecord& record);
    void runDelete(const QString& id);
    void confirm(const QString& title, const QString& body, const QString& action, bool destructive,
                 std::function<void()> yes);

    SubscriberSessionManager& _manager;
    std::optional<SubscriberBackupApi> _api;
    Actions _actions;
    Confirm _confirm;
    bool _showUploadDialog = true;
    QVBoxLayout* _bodyLayout = nullptr;
    QWidget* _bodyHost = nullptr;
    QPushButton* _upload = nullptr;
    QToolButton* _refresh = nullptr;
    QLabel* _working = nullptr;
    CloudRequestProgress* _progress = nullptr;
    QPointer<QObject> _listCall;
    bool _loading = true;
    bool _busy = false;
    Body _bodyKind = Body::loading;
    QString _error;
    QList<SubscriberBackupRecord> _backups;
    std::optional<SubscriberBackupQuota> _quota;
    QString _lastNotice;
    bool _lastNoticeError = false;
};
