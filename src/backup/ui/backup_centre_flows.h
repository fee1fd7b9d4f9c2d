#pragma once

#include "backup/backup_preferences.h"
#include "backup/backup_task_runner.h"
#include "foundation/outcome.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

class AccountingService;
class BackupFilePicker;
class QWidget;
class UrlOpener;

// The home screen's backup operations: the backup centre and each of its
// actions, the quick backup with its destination choice, the upload to the
// cloud account's server, the backup reminder and the automatic backup
// before an update. Every flow checks the backup permission where the user
// starts it, asks before a restore, runs backups and restores on the worker
// with a progress dialog, and reports its outcome in a dialog or a snack
// bar; a failure never reads as success. The home screen creates one per
// screen and calls these entry points; a flow whose screen has gone stops
// silently.
class BackupCentreFlows : public QObject {
    Q_OBJECT
public:
    BackupCentreFlows(AccountingService& accounting, QWidget* screen, BackupFilePicker& picker, UrlOpener& opener,
                      QObject* parent = nullptr);
    ~BackupCentreFlows() override;

    // ---- Hooks of the home screen and the cloud account ----
    // Where the store preferences come from (default: the settings file).
    void setPreferencesSource(std::function<BackupPreferences()> source) { _preferences = std::move(source); }
    // Opens the cloud account's server backups screen and returns when it
    // has closed. Installed by the cloud account; until then the server card
    // asks the user to sign in first.
    void setServerBackupsScreen(std::function<void(QWidget*)> open) { _openServerBackups = std::move(open); }
    // Writes a backup, compresses and uploads it; the requests belong to
    // owner; fails with VoucherOfflineException, VoucherApiException or
    // another error.
    using ServerUpload = std::function<void(QObject* owner, Reply<Done> reply)>;
    void setServerBackupUploader(ServerUpload upload) { _uploadToServer = std::move(upload); }
    // After a restore: reload the settings file and the home figures.
    void setAfterRestore(std::function<void()> reload) { _afterRestore = std::move(reload); }
    // Reloads the home figures (after a backup made from the reminder).
    void setReloadFigures(std::function<void()> reload) { _reloadFigures = std::move(reload); }

    // ---- State shared with the home figures ----
    std::optional<QDateTime> lastBackupAuditAt() const { return _lastBackupAuditAt; }
    bool lastBackupAuditLoaded() const { return _lastBackupAuditLoaded; }
    // What the home figures' loading found.
    void setLastBackupAudit(const std::optional<QDateTime>& when);
    bool backupReminderShown() const { return _backupReminderShown; }
    // The home figures have loaded with this last backup time: stores it
    // and, when the reminder is due and was not shown yet, shows it once the
    // current event has been handled (after the dashboard is drawn).
    void onFiguresLoaded(const std::optional<QDateTime>& lastBackupAt);

    // ---- Backup centre ----
    void showBackupCenter();
    void refreshLastBackupAuditTime();
    void backupDirectlyToDevice();
    void restoreBackupFromPickedFile(const std::optional<QString>& path = std::nullopt);
    void openSubscriberCloudBackups();
    void backupToGoogleDriveFromCenter();
    void restoreBackupFromGoogleDrive();
    std::optional<QString> pickGoogleDriveBackupForRestore();
    void showBackupCreatedDialog(const QString& path);
    // True exactly when a backup was written through the dialog.
    bool showGoogleDriveNotFoundDialog(const QString& stamp);

    // ---- Quick backup, server upload, reminder, before an update ----
    bool interactiveBackup();
    // Starts the upload: true when it started; its outcome follows in a
    // dialog or a snack bar, the window responsive meanwhile.
    bool uploadBackupToServer();
    void showBackupUploadedDialog();
    bool backupReminderDue() const;
    void maybeShowBackupReminderDialog();
    bool autoBackupBeforeUpdate();

    // ---- The system dialogs with the backup filters ----
    std::optional<QString> pickSavePath(const QString& stamp, const std::optional<QString>& initialDirectory);
    std::optional<QString> pickRestorePath(const std::optional<QString>& configuredFolder);
    std::optional<QString> pickRestorePathFromGoogleDrive();

    // The error's text without a leading "Exception: ".
    static QString friendlyError(const QString& error);
    static QString friendlyError(const std::exception& error);
    // Now as yyyyMMdd_HHmmss (program clock).
    static QString timeStamp();
    // The cloud drive's public pages: its home page (named in the not-found
    // text) and the user's own files (opened by the browser button).
    static QUrl googleDriveWebUrl();
    static QUrl googleDriveMyFilesUrl();

    // Backup and restore on the worker with the progress dialog. Throw
    // ServiceException with the failure's message.
    QString runBackup(const QString& path);
    BackupRestoreReport runRestore(const QString& path);
    // What follows every finished restore, the server's too: the settings
    // and figures reload and the last backup time is read again.
    void settleAfterRestore();

    // The snack bar text shown last by these flows (empty before any).
    QString lastNotice() const { return _lastNotice; }
    bool lastNoticeWasError() const { return _lastNoticeError; }

Q_SIGNALS:
    void noticeShown(const QString& text, bool isError);
    void backupWritten(const QString& path);
    void restoreCompleted();

private:
    bool screenShown() const { return !_screen.isNull(); }
    QWidget* dialogParent() const;
    BackupPreferences preferences() const;
    bool serverAvailable() const;
    void errorNotice(const QString& text);
    void successNotice(const QString& text);
    bool confirmRestore();
    void showDriveRestoreNeedSync();

    AccountingService& _accounting;
    QPointer<QWidget> _screen;
    BackupFilePicker& _picker;
    UrlOpener& _opener;
    BackupTaskRunner _runner;
    std::function<BackupPreferences()> _preferences;
    std::function<void(QWidget*)> _openServerBackups;
    ServerUpload _uploadToServer;
    std::function<void()> _afterRestore;
    std::function<void()> _reloadFigures;
    std::optional<QDateTime> _lastBackupAuditAt;
    bool _lastBackupAuditLoaded = false;
    bool _backupReminderShown = false;
    QString _lastNotice;
    bool _lastNoticeError = false;
};
